// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/refusals.h"

#include <cmath>

#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/numbers.h"

namespace chartis {

namespace {

// What the screen's 9-point text is tall, from its baseline to the top of
// its capitals, twips.
constexpr double CapitalHeightTwips = 130;

} // namespace

void RefuseZeroExtent(const MapFrame &frame)
{
    // Equal extents, also two equal infinities, leave nothing to divide by.
    if (frame.MaxX == frame.MinX)
        throw Failure::ZeroExtent('X', frame.MinX);
    if (frame.MaxY == frame.MinY)
        throw Failure::ZeroExtent('Y', frame.MinY);
}

CanvasPoint PlaceOnCanvas(const MapFrame &frame, const PointRecord &point, int32_t record)
{
    try {
        return CanvasPosition(frame, {point.X, point.Y});
    } catch (const Failure &) {
        throw Failure::CanvasOverflow(point.Number, record);
    }
}

bool PlacesOnCanvas(const MapFrame &frame, const PointRecord &point)
{
    ExactCanvasPoint exact = ExactCanvasPosition(frame, {point.X, point.Y});
    return RoundsToInt<int32_t>(exact.X) && RoundsToInt<int32_t>(exact.Y);
}

double DxfTextHeight(const MapFrame &frame)
{
    double height = CapitalHeightTwips / std::fabs(frame.ScaleY);
    if (!std::isfinite(height))
        throw Failure::NoFiniteDxfNumber();
    return height;
}

void RefuseDxfElevation(const PointRecord &point, int32_t record)
{
    if (!HasDxfElevation(point))
        throw Failure::NoDxfNumber(point.Number, record);
}

void InstructionSteps::ChainRecords(const MapInstruction &instruction, int32_t first, int32_t last)
{
    for (int32_t record = first; record <= last; ++record)
        ChainStep(instruction, Place(record, ThroughChain));
}

bool HasDxfElevation(const PointRecord &point) { return std::isfinite(point.Elevation); }

int32_t LookupInstructionPoint(InstructionSteps &steps, int64_t point, bool bound)
{
    steps.LookingUp(point);
    if (point < 0 || point > HighestPointNumber)
        throw Failure::PointOutOfRange(point);
    int32_t record = steps.IndexEntry(static_cast<int32_t>(point));
    if (record <= 0 && !bound)
        throw Failure::NoSuchPoint(static_cast<int32_t>(point));
    return record;
}

void CarryOutInstruction(const MapInstruction &instruction, InstructionSteps &steps)
{
    auto place = [&steps](int32_t point) { return steps.Place(LookupInstructionPoint(steps, point), point); };
    auto code = CodeCharacter(instruction);
    if (code == "L") {
        CanvasPoint from = place(instruction.FirstPoint);
        CanvasPoint to = place(instruction.SecondPoint);
        steps.Segment(instruction, from, to);
    } else if (code == "D") {
        steps.ChainStart(instruction, place(instruction.FirstPoint));
        // The end is only a bound: where SecondPoint has no entry it is 0
        // and the chain draws nothing. Where FirstPoint + 1 has none, its
        // lookup fails.
        int32_t last = LookupInstructionPoint(steps, instruction.SecondPoint, true);
        int32_t first = LookupInstructionPoint(steps, int64_t{instruction.FirstPoint} + 1);
        steps.ChainRecords(instruction, first, last);
    } else {
        // The record is read before the code is looked at.
        steps.Symbol(instruction, place(instruction.FirstPoint));
    }
}

} // namespace chartis
