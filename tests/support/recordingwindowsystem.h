// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A window system that writes down every operation the core asks for, one
// line each ("line map 1878 12300 400 400 250 0 0"; TRACE-FORMAT.md beside
// this file), and may pass each one on to a real window system.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/windowsystem.h"

namespace chartis::test {

// A text as a JSON string: quotes, \" and \\, control characters as \uXXXX.
std::string TraceText(std::string_view text);
// The shortest form that reads back to the same double.
std::string TraceNumber(double value);
std::string_view TraceTargetName(Target target);

class RecordingWindowSystem : public WindowSystem
{
public:
    // `screen` is what GetScreenSize answers (twips); `forward`, when given,
    // carries out every operation but GetScreenSize as well.
    explicit RecordingWindowSystem(ScreenSize screen = {28800, 16200}, WindowSystem *forward = nullptr);

    // Each line as it is recorded; by default they are kept in Lines().
    void OnLine(std::function<void(const std::string &)> sink) { sink_ = std::move(sink); }
    const std::vector<std::string> &Lines() const { return lines_; }
    void ClearLines() { lines_.clear(); }
    void SetScreen(ScreenSize screen) { screen_ = screen; }
    // A quiet recorder makes no lines at all, not even their strings; the
    // operations are still passed on. For whole runs whose drawing is
    // measured rather than read.
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    bool Quiet() const { return quiet_; }

    ScreenSize GetScreenSize() override;
    void SetWidth(Target target, int16_t twips) override;
    void SetHeight(Target target, int16_t twips) override;
    void SetTop(Target target, int16_t twips) override;
    void SetLeft(Target target, int16_t twips) override;
    void ClearCanvas(Target canvas) override;
    void SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override;
    void DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<Colour> colour) override;
    void DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override;
    void PrintLine(Target canvas, std::string_view text) override;
    void SetPenWidth(Target canvas, int32_t pixels) override;
    void SetMousePointer(Pointer pointer) override;
    void SetLabelText(Label label, std::string_view text) override;

private:
    void Record(std::string line);

    ScreenSize screen_;
    WindowSystem *forward_;
    std::function<void(const std::string &)> sink_;
    std::vector<std::string> lines_;
    bool quiet_ = false;
};

} // namespace chartis::test
