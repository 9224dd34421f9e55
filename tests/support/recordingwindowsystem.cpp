// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/support/recordingwindowsystem.h"

#include <charconv>
#include <cstdio>

namespace chartis::test {

namespace {

// An absent colour adds nothing at all, so the line ends after its coordinates. A present one
// brings its own leading blank: red comes out as " 250 0 0".
std::string ColourText(std::optional<Colour> colour)
{
    if (!colour)
        return {};
    return " " + std::to_string(colour->Red) + " " + std::to_string(colour->Green) + " " + std::to_string(colour->Blue);
}

// Puts a blank before each value, so {400, 12300} gives " 400 12300" and can follow a target name
// directly. The list holds int64_t so that int16_t and int32_t arguments both widen without a
// cast.
std::string Numbers(std::initializer_list<int64_t> values)
{
    std::string text;
    for (auto value : values)
        text += " " + std::to_string(value);
    return text;
}

} // namespace

std::string TraceText(std::string_view text)
{
    std::string out = "\"";
    auto escape = [&out](unsigned code) {
        // A backslash, the u, four digits and the closing zero take seven characters. The codes
        // passed in are at most 0x9F, so four digits suffice.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
        out += escaped;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        auto byte = static_cast<unsigned char>(c);
        // Zero stands for "no next byte", so a 0xC2 at the very end fails the range test below and
        // is copied as it is.
        auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            escape(byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) { // C1 controls, U+0080 to U+009F
            // In UTF-8 the second byte of these characters equals the code point (U+0085 is C2
            // 85), so it can be escaped directly. The extra ++i then skips it.
            escape(next);
            ++i;
        } else {
            // Bytes of other UTF-8 sequences pass unchanged, which keeps Greek text readable in a
            // trace.
            out += c;
        }
    }
    return out + "\"";
}

std::string TraceNumber(double value)
{
    char text[64];
    // to_chars writes no closing zero, so the string is made from the two pointers.
    auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

std::string_view TraceTargetName(Target target)
{
    switch (target) {
    case Target::MapWindow: return "mapwindow";
    case Target::MapCanvas: return "map";
    case Target::LegendCanvas: return "legend";
    }
    // Reached only by a value outside the enumerators.
    return "map";
}

RecordingWindowSystem::RecordingWindowSystem(ScreenSize screen, WindowSystem *forward)
    : screen_(screen), forward_(forward)
{
}

// With a sink set the line goes there alone and lines_ does not grow, so Lines() then holds just
// what was recorded before.
void RecordingWindowSystem::Record(std::string line)
{
    if (sink_)
        sink_(line);
    else
        lines_.push_back(std::move(line));
}

// Leaves no line in the trace and does not ask forward_, so a layout depends on screen_ alone.
ScreenSize RecordingWindowSystem::GetScreenSize() { return screen_; }

void RecordingWindowSystem::SetWidth(Target target, int16_t twips)
{
    // The test stands here, not in Record, because the argument would be built before the call.
    // Recording comes before forwarding, so the line is kept even if the forwarded call throws.
    // The operations below follow the same pattern.
    if (!quiet_)
        Record("width " + std::string(TraceTargetName(target)) + Numbers({twips}));
    if (forward_)
        forward_->SetWidth(target, twips);
}

void RecordingWindowSystem::SetHeight(Target target, int16_t twips)
{
    if (!quiet_)
        Record("height " + std::string(TraceTargetName(target)) + Numbers({twips}));
    if (forward_)
        forward_->SetHeight(target, twips);
}

void RecordingWindowSystem::SetTop(Target target, int16_t twips)
{
    if (!quiet_)
        Record("top " + std::string(TraceTargetName(target)) + Numbers({twips}));
    if (forward_)
        forward_->SetTop(target, twips);
}

void RecordingWindowSystem::SetLeft(Target target, int16_t twips)
{
    if (!quiet_)
        Record("left " + std::string(TraceTargetName(target)) + Numbers({twips}));
    if (forward_)
        forward_->SetLeft(target, twips);
}

void RecordingWindowSystem::ClearCanvas(Target canvas)
{
    if (!quiet_)
        Record("clear " + std::string(TraceTargetName(canvas)));
    if (forward_)
        forward_->ClearCanvas(canvas);
}

void RecordingWindowSystem::SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour)
{
    if (!quiet_)
        Record("point " + std::string(TraceTargetName(canvas)) + Numbers({x, y}) + ColourText(colour));
    if (forward_)
        forward_->SetPoint(canvas, x, y, colour);
}

void RecordingWindowSystem::DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                     std::optional<Colour> colour)
{
    if (!quiet_)
        Record("line " + std::string(TraceTargetName(canvas)) + Numbers({x1, y1, x2, y2}) + ColourText(colour));
    if (forward_)
        forward_->DrawLine(canvas, x1, y1, x2, y2, colour);
}

void RecordingWindowSystem::DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour)
{
    if (!quiet_)
        Record("lineto " + std::string(TraceTargetName(canvas)) + Numbers({x, y}) + ColourText(colour));
    if (forward_)
        forward_->DrawLineTo(canvas, x, y, colour);
}

void RecordingWindowSystem::PrintLine(Target canvas, std::string_view text)
{
    // The text is escaped so that a line break or a quote in it cannot split or end the trace
    // line.
    if (!quiet_)
        Record("print " + std::string(TraceTargetName(canvas)) + " " + TraceText(text));
    if (forward_)
        forward_->PrintLine(canvas, text);
}

void RecordingWindowSystem::SetPenWidth(Target canvas, int32_t pixels)
{
    if (!quiet_)
        Record("pen " + std::string(TraceTargetName(canvas)) + Numbers({pixels}));
    if (forward_)
        forward_->SetPenWidth(canvas, pixels);
}

void RecordingWindowSystem::SetMousePointer(Pointer pointer)
{
    if (!quiet_)
        Record(pointer == Pointer::Crosshair ? "pointer crosshair" : "pointer default");
    if (forward_)
        forward_->SetMousePointer(pointer);
}

void RecordingWindowSystem::SetLabelText(Label label, std::string_view text)
{
    if (!quiet_)
        Record(std::string("label ") + (label == Label::Readout ? "readout " : "scale ") + TraceText(text));
    if (forward_)
        forward_->SetLabelText(label, text);
}

} // namespace chartis::test
