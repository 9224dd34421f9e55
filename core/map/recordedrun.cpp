// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/recordedrun.h"

#include <algorithm>

#include "core/map/mapstyle.h"

namespace chartis {

using Kind = RecordedOperation::Kind;

// Drawing calls are appended to one list of operations, each drawn on forward_ too when Draws()
// holds, while InstructionBegins and PointPlaced mark which stretch of the lists belongs to which
// instruction. An instruction stores only where its stretch starts; it ends where the next one
// starts, so the calls must arrive in the run's order. ReplayTo and the descriptions then read
// these lists.
RecordedRun::RecordedRun(WindowSystem *forward, bool drawOnForward) : forward_(forward), drawOnForward_(drawOnForward)
{
}

ScreenSize RecordedRun::GetScreenSize() { return forward_ ? forward_->GetScreenSize() : ScreenSize{}; }

// Layout, pointer and label calls go on whenever there is a forward_, whether or not it is drawn
// on. They leave no operation, so a replay does not repeat them.
void RecordedRun::SetWidth(Target target, int16_t twips)
{
    if (forward_)
        forward_->SetWidth(target, twips);
}

void RecordedRun::SetHeight(Target target, int16_t twips)
{
    if (forward_)
        forward_->SetHeight(target, twips);
}

void RecordedRun::SetTop(Target target, int16_t twips)
{
    if (forward_)
        forward_->SetTop(target, twips);
}

void RecordedRun::SetLeft(Target target, int16_t twips)
{
    if (forward_)
        forward_->SetLeft(target, twips);
}

void RecordedRun::SetMousePointer(Pointer pointer)
{
    if (forward_)
        forward_->SetMousePointer(pointer);
}

void RecordedRun::SetLabelText(Label label, std::string_view text)
{
    if (forward_)
        forward_->SetLabelText(label, text);
}

uint32_t RecordedRun::Store(std::string_view text)
{
    // Compared as room left, so the sum cannot overflow. With a limit of 100 and 90 bytes held, 10
    // more fit and 11 throw, before anything is appended.
    if (text.size() > textLimit_ - texts_.size())
        throw Failure::RecordingTooLarge(static_cast<int64_t>(textLimit_));
    // An offset stays right when texts_ grows and moves its bytes; a pointer or view kept in the
    // record would not.
    auto start = static_cast<uint32_t>(texts_.size());
    texts_.append(text);
    return start;
}

// The reference holds only until the next Add, which may move the vector's elements; callers fill
// in their fields at once.
RecordedOperation &RecordedRun::Add(Kind what, Target canvas, std::optional<Colour> colour)
{
    RecordedOperation &operation = operations_.emplace_back();
    operation.What = what;
    operation.CanvasCode = static_cast<uint8_t>(canvas);
    operation.HasColour = colour.has_value();
    if (colour)
        operation.Colour = *colour;
    return operation;
}

void RecordedRun::ClearCanvas(Target canvas)
{
    // Until a canvas is cleared the run counts as not started: ReplayTo draws nothing and
    // FailingInstruction gives 0.
    started_ = true;
    Add(Kind::Clear, canvas, std::nullopt);
    PositionOf(canvas) = {};
    if (Draws())
        forward_->ClearCanvas(canvas);
}

void RecordedRun::SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour)
{
    RecordedOperation &operation = Add(Kind::Point, canvas, colour);
    operation.X2 = x;
    operation.Y2 = y;
    PositionOf(canvas) = {x, y, true};
    if (Draws())
        forward_->SetPoint(canvas, x, y, colour);
}

void RecordedRun::DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<Colour> colour)
{
    RecordedOperation &operation = Add(Kind::Line, canvas, colour);
    operation.X1 = x1;
    operation.Y1 = y1;
    operation.X2 = x2;
    operation.Y2 = y2;
    operation.FromKnown = true;
    PositionOf(canvas) = {x2, y2, true};
    if (Draws())
        forward_->DrawLine(canvas, x1, y1, x2, y2, colour);
}

void RecordedRun::DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour)
{
    RecordedOperation &operation = Add(Kind::LineTo, canvas, colour);
    Position &position = PositionOf(canvas);
    // The start is copied before position, a reference to the canvas's own state, is overwritten
    // below. After SetPoint at (100, 200), a line to (300, 400) records both ends and leaves the
    // position at (300, 400).
    operation.X1 = position.X;
    operation.Y1 = position.Y;
    operation.FromKnown = position.Known;
    operation.X2 = x;
    operation.Y2 = y;
    position = {x, y, true};
    if (Draws())
        forward_->DrawLineTo(canvas, x, y, colour);
}

void RecordedRun::PrintLine(Target canvas, std::string_view text)
{
    RecordedOperation &operation = Add(Kind::Text, canvas, std::nullopt);
    Position &position = PositionOf(canvas);
    operation.X1 = position.X;
    operation.Y1 = position.Y;
    operation.FromKnown = position.Known;
    // A text has no end point, so X2 and Y2 carry its offset and its length in bytes: "Λ" stored
    // after 5 bytes gives 5 and 2 in UTF-8. Text() reads them back.
    operation.X2 = static_cast<int32_t>(Store(text));
    operation.Y2 = static_cast<int32_t>(text.size());
    // The next text line's height is the canvas's font's.
    position.Known = false;
    if (Draws())
        forward_->PrintLine(canvas, text);
}

void RecordedRun::SetPenWidth(Target canvas, int32_t pixels)
{
    // X2 carries the width; Replay takes it from there.
    Add(Kind::PenWidth, canvas, std::nullopt).X2 = pixels;
    if (Draws())
        forward_->SetPenWidth(canvas, pixels);
}

void RecordedRun::InstructionBegins(int64_t, TextPlace place, const MapInstruction &instruction)
{
    RecordedInstruction &recorded = instructions_.emplace_back();
    recorded.Place = place;
    recorded.Mode = instruction.Mode;
    recorded.FirstPoint = instruction.FirstPoint;
    recorded.SecondPoint = instruction.SecondPoint;
    recorded.CodeStart = Store(instruction.Code);
    recorded.CodeLength = static_cast<uint32_t>(instruction.Code.size());
    // The present sizes are the first indices this instruction will fill, so this must run before
    // it draws or places anything. Operations recorded before the first instruction belong to step
    // 0.
    recorded.FirstOperation = operations_.size();
    recorded.FirstPlaced = placed_.size();
}

void RecordedRun::PointPlaced(int32_t record, const PointRecord &point, CanvasPoint position)
{
    placed_.push_back({point.Number, record, position, {point.X, point.Y}});
}

void RecordedRun::InstructionsEnded(int64_t)
{
    ended_ = true;
    // Keeps what is drawn later, such as the legend, out of the last instruction's operations.
    instructionsEnd_ = operations_.size();
    ShrinkToFit();
}

void RecordedRun::ShrinkToFit()
{
    // Room for the legend's lines, which follow the end marker.
    constexpr size_t legendLines = 16;
    // A fresh vector of chosen capacity, because shrink_to_fit could leave no spare room and the
    // first legend line would then make the whole list grow again. Both copies exist until the
    // function returns.
    std::vector<RecordedOperation> operations;
    operations.reserve(operations_.size() + legendLines);
    operations.assign(operations_.begin(), operations_.end());
    operations_.swap(operations);
    instructions_.shrink_to_fit();
    placed_.shrink_to_fit();
    texts_.shrink_to_fit();
}

void RecordedRun::Failed(const chartis::Failure &failure)
{
    ShrinkToFit();
    failure_ = failure;
}

// The number, from 1, of the step that failed, or 0 for none. After 7 recorded instructions, a
// failure with a line gives 8, the one that could not be read; a failure without a line gives 7,
// the one being carried out.
size_t RecordedRun::FailingInstruction() const
{
    if (!failure_ || !started_)
        return 0;
    // A failure with a line: the map file gave no complete instruction.
    return failure_->Line() != 0 ? instructions_.size() + 1 : instructions_.size();
}

// An instruction that could not be read has no record but still counts as a step: 7 recorded and a
// failure at 8 make 8 steps.
size_t RecordedRun::StepCount() const { return std::max(FailingInstruction(), instructions_.size()); }

std::string_view RecordedRun::Code(size_t number) const
{
    const RecordedInstruction &recorded = Instruction(number);
    return std::string_view(texts_).substr(recorded.CodeStart, recorded.CodeLength);
}

// Only for operations of kind Text; in the others X2 and Y2 are coordinates or a pen width.
std::string_view RecordedRun::Text(const RecordedOperation &operation) const
{
    return std::string_view(texts_).substr(static_cast<size_t>(operation.X2), static_cast<size_t>(operation.Y2));
}

// The index just past step k's operations. As numbers count from 1, instructions_[k] is the
// instruction after step k. With first operations 2, 5 and 9 and the end marker at 12, k = 0 gives
// 2, k = 1 gives 5 and k = 3 gives 12.
size_t RecordedRun::OperationsEnd(size_t k) const
{
    if (k < instructions_.size())
        return instructions_[k].FirstOperation;
    // A run that stopped early has no end marker, so its last step takes everything recorded,
    // including what a failing instruction drew before it stopped.
    return ended_ ? instructionsEnd_ : operations_.size();
}

std::span<const RecordedOperation> RecordedRun::Operations(size_t number) const
{
    size_t from = Instruction(number).FirstOperation;
    return std::span(operations_).subspan(from, OperationsEnd(number) - from);
}

std::span<const PlacedPoint> RecordedRun::Placed(size_t number) const
{
    size_t from = Instruction(number).FirstPlaced;
    // The last instruction takes all the remaining points; unlike the operations, they need no end
    // marker.
    size_t to = number < instructions_.size() ? instructions_[number].FirstPlaced : placed_.size();
    return std::span(placed_).subspan(from, to - from);
}

bool RecordedRun::LegendAfter(size_t k) const
{
    const size_t failing = FailingInstruction();
    // With a failure at step 8 the legend shows after steps 0 to 7 but not after 8.
    return started_ && (failing == 0 || k < failing);
}

void RecordedRun::Replay(WindowSystem &windows, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i) {
        const RecordedOperation &operation = operations_[i];
        switch (operation.What) {
        case Kind::Clear: windows.ClearCanvas(operation.Canvas()); break;
        case Kind::Point:
            windows.SetPoint(operation.Canvas(), operation.X2, operation.Y2, operation.ColourOrNone());
            break;
        case Kind::Line:
            windows.DrawLine(operation.Canvas(), operation.X1, operation.Y1, operation.X2, operation.Y2,
                             operation.ColourOrNone());
            break;
        // Only the end is passed on: the line starts at the target's own current position. A
        // replay from the middle therefore needs a target that has already had the earlier
        // operations.
        case Kind::LineTo:
            windows.DrawLineTo(operation.Canvas(), operation.X2, operation.Y2, operation.ColourOrNone());
            break;
        case Kind::Text: windows.PrintLine(operation.Canvas(), Text(operation)); break;
        case Kind::PenWidth: windows.SetPenWidth(operation.Canvas(), operation.X2); break;
        }
    }
}

void RecordedRun::ReplayTo(WindowSystem &windows, size_t k) const
{
    if (!started_)
        return;
    // Starts from the first operation, since pen width and position carry over from one step to
    // the next. The legend is drawn anew below, because its recorded lines lie past the end
    // marker.
    Replay(windows, 0, OperationsEnd(k));
    if (LegendAfter(k))
        DrawLegend(windows);
}

size_t RecordedRun::MemoryBytes() const
{
    // Counts capacities, so reserved but unused room is included.
    return sizeof(*this) + operations_.capacity() * sizeof(RecordedOperation)
           + instructions_.capacity() * sizeof(RecordedInstruction) + placed_.capacity() * sizeof(PlacedPoint)
           + texts_.capacity();
}

// ------------------------------------------------------------ descriptions

namespace {

// A chain of up to so many points names them all; a longer one names its
// first ChainPointsBeforeMore and says how many more there are.
constexpr size_t NamedChainPoints = 20;
// Smaller than NamedChainPoints, so the shortened form leaves out at least 5 points: 20 points are
// all named, 21 give 16 names and "5 more".
constexpr size_t ChainPointsBeforeMore = 16;

} // namespace

std::string UnreadInstructionDescription(const chartis::Failure &failure)
{
    if (failure.Kind() == FailureKind::EndOfFile)
        return "το αρχείο τελειώνει χωρίς εντολή τέλους";
    return "η εντολή δεν διαβάζεται";
}

// Needs a recorded instruction; for one that could not be read there is
// UnreadInstructionDescription. Mode is a line style for L and D and a symbol code for any other
// code.
std::string InstructionDescription(const RecordedRun &run, size_t number)
{
    const RecordedInstruction &instruction = run.Instruction(number);
    const std::string_view code = CodeCharacter(run.Code(number));
    const std::string style = "στυλ " + std::to_string(instruction.Mode);
    // The view outlives the temporary LineStyle because it refers to a string literal. An empty
    // name marks a style that draws nothing.
    const std::string_view colour = LineStyleOf(instruction.Mode).ColourName;
    if (code == "L") {
        if (colour.empty())
            return "ευθεία, " + style + ": δεν σχεδιάζεται";
        return "ευθεία, " + style + " (" + std::string(colour) + "), από " + std::to_string(instruction.FirstPoint)
               + " σε " + std::to_string(instruction.SecondPoint);
    }
    if (code == "D") {
        std::string text = "αλυσίδα " + style + " από το " + std::to_string(instruction.FirstPoint) + " ως το "
                           + std::to_string(instruction.SecondPoint);
        if (colour.empty())
            return text + ": δεν σχεδιάζεται, μόνο η κουκκίδα της αρχής";
        auto placed = run.Placed(number);
        text += ": σημεία ";
        const size_t named = placed.size() <= NamedChainPoints ? placed.size() : ChainPointsBeforeMore;
        for (size_t i = 0; i < named; ++i) {
            if (i > 0)
                text += ", ";
            text += std::to_string(placed[i].Number);
        }
        if (named < placed.size())
            text += " και " + std::to_string(placed.size() - named) + " ακόμη";
        return text;
    }
    // Must come before the symbol test: SymbolMeaning knows this code too, and SymbolText would
    // then print the placeholder elevation 0 passed there.
    if (instruction.Mode == ElevationCode)
        return "υψόμετρο στο " + std::to_string(instruction.FirstPoint);
    if (auto meaning = SymbolMeaning(instruction.Mode); !meaning.empty())
        return "σύμβολο " + SymbolText(instruction.Mode, 0) + " (" + std::string(meaning) + ") στο "
               + std::to_string(instruction.FirstPoint);
    return "σύμβολο " + std::to_string(instruction.Mode) + ": δεν σχεδιάζεται";
}

} // namespace chartis
