// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A drawing run written down once, so that it can be shown step by step:
// every canvas operation as a small record, each under the instruction
// that made it, with the points that the instruction placed. Replaying
// the operations up to the end of instruction k onto a window system gives
// the canvases as a run of the map file cut after k would leave them.
//
// The recorder is the run's window system and its observer at once; it
// passes every operation on to the real window system while it records,
// or keeps the canvas operations to itself (a trial run whose drawing is
// shown only if it succeeds). Positions are map-canvas twips.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/drawmap.h"
#include "core/map/windowsystem.h"
#include "core/text/failure.h"

namespace chartis {

struct RecordedOperation
{
    enum class Kind : uint8_t { Clear, Point, Line, LineTo, Text, PenWidth };
    Kind What = Kind::Clear;
    uint8_t CanvasCode = 0; // the Target, in a byte
    bool HasColour = false;
    bool FromKnown = false; // LineTo and Text: X1, Y1 hold the current position
    chartis::Colour Colour{};
    // Point: X2, Y2. Line: from X1, Y1 to X2, Y2. LineTo: to X2, Y2 (from
    // X1, Y1 where known). Text: at X1, Y1 (where known); its bytes are
    // Y2 bytes from X2 on in the run's text store. PenWidth: X2.
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

    Target Canvas() const { return static_cast<Target>(CanvasCode); }
    std::optional<chartis::Colour> ColourOrNone() const
    {
        return HasColour ? std::optional<chartis::Colour>(Colour) : std::nullopt;
    }
};

// A point that an instruction placed: read, then put on the canvas.
struct PlacedPoint
{
    int32_t Number = 0; // the point number of the record
    int32_t Record = 0;
    CanvasPoint Position;
    MapPoint Map; // its coordinates, map units
};

struct RecordedInstruction
{
    TextPlace Place; // where its code stands in the map file
    int32_t Mode = 0;
    int32_t FirstPoint = 0;
    int32_t SecondPoint = 0;
    uint32_t CodeStart = 0, CodeLength = 0; // in the text store
    size_t FirstOperation = 0;
    size_t FirstPlaced = 0;
};

class RecordedRun : public WindowSystem, public DrawObserver
{
public:
    // `forward`: the real window system, or null for a run that only
    // records. With `drawOnForward` false, the canvas operations are only
    // recorded and everything else (screen size, layout, pointer, labels)
    // is still passed on.
    explicit RecordedRun(WindowSystem *forward = nullptr, bool drawOnForward = true);

    // --- The run's window system: every canvas operation is recorded.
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

    // --- The run's observer.
    void InstructionBegins(int64_t number, TextPlace place, const MapInstruction &instruction) override;
    void PointPlaced(int32_t record, const PointRecord &point, CanvasPoint position) override;
    void InstructionsEnded(int64_t instructions) override;

    // The run stopped on `failure` (the caller catches it and tells).
    void Failed(const chartis::Failure &failure);

    // --- What was recorded.
    // Instructions carried out, or begun when the run failed in one.
    size_t InstructionCount() const { return instructions_.size(); }
    // Instruction `number` counts from 1.
    const RecordedInstruction &Instruction(size_t number) const { return instructions_[number - 1]; }
    std::string_view Code(size_t number) const;
    std::span<const RecordedOperation> Operations(size_t number) const;
    std::span<const PlacedPoint> Placed(size_t number) const;
    std::span<const RecordedOperation> AllOperations() const { return operations_; }
    std::string_view Text(const RecordedOperation &operation) const;

    bool Started() const { return started_; } // the canvases were cleared
    bool Ended() const { return ended_; }     // the end marker was reached
    bool HasFailed() const { return failure_.has_value(); }
    const std::optional<chartis::Failure> &RunFailure() const { return failure_; }
    // The instruction the run failed in: one of the recorded ones, or the
    // one after them when the file failed to give its values (a value that
    // is no number, the file ending before its end marker). 0: none, also
    // when the run failed before its first instruction.
    size_t FailingInstruction() const;
    // The last step: the recorded instructions, and the unreadable one
    // after them where there is one.
    size_t StepCount() const;

    // The operations on the canvases up to the end of instruction k
    // (0: only the clearing at the start): [0, OperationsEnd(k)).
    size_t OperationsEnd(size_t k) const;
    // After step k the legend is drawn, unless the run fails within the
    // first k steps: a file cut after k with its end marker draws it.
    bool LegendAfter(size_t k) const;

    // Carries out the operations [from, to) on `windows`.
    void Replay(WindowSystem &windows, size_t from, size_t to) const;
    // The canvases after step k, from scratch: as a run of the map file cut
    // after instruction k (with an end marker) leaves them; for the failing
    // step, as the failed run left them.
    void ReplayTo(WindowSystem &windows, size_t k) const;

    // Bytes held for the recording.
    size_t MemoryBytes() const;
    // The most bytes of text (instruction codes, printed lines) a recording
    // keeps: its offsets are 32 bits wide. Past it the run fails with
    // Failure::RecordingTooLarge. A test may set a smaller limit.
    static constexpr size_t MostTextBytes = 2147483647;
    void LimitTexts(size_t bytes) { textLimit_ = std::min(bytes, MostTextBytes); }

private:
    RecordedOperation &Add(RecordedOperation::Kind what, Target canvas, std::optional<Colour> colour);
    uint32_t Store(std::string_view text);
    // Gives back what the vectors hold beyond their size, once the
    // instructions are over.
    void ShrinkToFit();
    bool Draws() const { return forward_ && drawOnForward_; }

    WindowSystem *forward_;
    bool drawOnForward_;
    std::vector<RecordedOperation> operations_;
    std::vector<RecordedInstruction> instructions_;
    std::vector<PlacedPoint> placed_;
    std::string texts_;
    size_t textLimit_ = MostTextBytes;
    size_t instructionsEnd_ = 0; // operations before the legend, once ended
    bool started_ = false;
    bool ended_ = false;
    std::optional<chartis::Failure> failure_;
    // The current position of each canvas as the run leaves it, where known.
    struct Position
    {
        int32_t X = 0, Y = 0;
        bool Known = true;
    };
    Position map_, legend_;
    Position &PositionOf(Target canvas) { return canvas == Target::LegendCanvas ? legend_ : map_; }
};

// What instruction `number` is, in Greek: "ευθεία, στυλ 3 (κόκκινο), από 12
// σε 15", "αλυσίδα στυλ 2 από το 40 ως το 55: σημεία 40, 41, …", "σύμβολο Σ
// (σπίτι) στο 7", "υψόμετρο στο 9", "ευθεία, στυλ 9: δεν σχεδιάζεται".
std::string InstructionDescription(const RecordedRun &run, size_t number);
// What stands in the row of an instruction that the map file did not give
// whole (the run's failure says why).
std::string UnreadInstructionDescription(const chartis::Failure &failure);

} // namespace chartis
