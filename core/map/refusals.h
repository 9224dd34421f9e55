// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the commands that draw a map refuse, each condition stated once,
// and the one order in which a map instruction looks up and places its
// points. The commands throw from here; the file check asks the same
// questions beforehand, so that what it says a command will do is what
// the command does.
//
// The commands and what stops each of them:
//   the drawing run (the map window's «Σχεδίασε», chartis-trace's draw):
//     its database's header and index (core/map/session.h), a zero
//     extent (RefuseZeroExtent), then, instruction by instruction, a point
//     that cannot be looked up (LookupInstructionPoint) and a record whose
//     place does not fit the canvas (PlaceOnCanvas);
//   the DXF export (chartis dxf): the same run on a screen of its own
//   (DxfExportScreen), and a number that the file cannot hold: a placed
//   point's elevation (RefuseDxfElevation) and the texts' height, which
//   comes from the frame's scale (DxfTextHeight);
//   the printed sheet (chartis sheet): the same run on a frame of its
//   own, laid out from the header's extents (PlaceMap, core/export/sheet.h:
//   a map that fits no scale, or whose corners cannot be placed on paper),
//   so a zero extent does not stop it: a map of one point is drawn; then
//   the run's lookups and placements on that frame.

#include <cstdint>

#include "core/map/drawmap.h"
#include "core/map/mapframe.h"
#include "core/store/pointdatabase.h"

namespace chartis {

// Drawing run, DXF: throws division-by-zero where MaxX equals MinX or MaxY
// equals MinY, before the scales are made from them.
void RefuseZeroExtent(const MapFrame &frame);

// Every run: the canvas position of `point` (read as `record`) on `frame`;
// throws overflow naming the point and the record where it does not fit
// 32 bits.
CanvasPoint PlaceOnCanvas(const MapFrame &frame, const PointRecord &point, int32_t record);
// Whether PlaceOnCanvas places the point rather than throwing.
bool PlacesOnCanvas(const MapFrame &frame, const PointRecord &point);

// DXF: the height of its texts in map units, as tall against the map as
// the screen's text (from the frame's ScaleY); throws overflow where it is
// no finite number, for the file states it whatever the map holds.
double DxfTextHeight(const MapFrame &frame);
// DXF: throws bad-value, naming the point and record, for a placed point
// whose elevation is no finite number.
void RefuseDxfElevation(const PointRecord &point, int32_t record);
// Whether RefuseDxfElevation takes the point.
bool HasDxfElevation(const PointRecord &point);

// The steps of one instruction, carried out by a drawing run or retraced
// by the check. CarryOutInstruction calls them in this order:
//   L (segment):  FirstPoint looked up and placed, then SecondPoint; Segment.
//   D (chain):    FirstPoint looked up and placed; ChainStart (its dot);
//                 SecondPoint looked up as the chain's bound, which may
//                 have no entry (0: the chain ends at its dot); FirstPoint + 1
//                 looked up; ChainRecords from its entry to the bound.
//   any other:    FirstPoint looked up and placed; Symbol. SecondPoint is
//                 never looked at.
class InstructionSteps
{
public:
    virtual ~InstructionSteps() = default;
    // A point is about to be looked up (before its range is checked).
    virtual void LookingUp(int64_t point) { (void)point; }
    // The point index's entry of a point from 0 to 10000; 0 where it has none.
    virtual int32_t IndexEntry(int32_t point) = 0;
    // The place of `record`, which the instruction names as `point`
    // (ThroughChain for the records a chain runs through).
    static constexpr int32_t ThroughChain = -1;
    virtual CanvasPoint Place(int32_t record, int32_t point) = 0;
    virtual void Segment(const MapInstruction &instruction, CanvasPoint from, CanvasPoint to) = 0;
    virtual void ChainStart(const MapInstruction &instruction, CanvasPoint at) = 0;
    // The records from `first` to `last` (none where first > last), each
    // placed in turn and given to ChainStep; a run that knows a faster way
    // to the same outcome may take it.
    virtual void ChainRecords(const MapInstruction &instruction, int32_t first, int32_t last);
    virtual void ChainStep(const MapInstruction &instruction, CanvasPoint at) { (void)instruction, (void)at; }
    virtual void Symbol(const MapInstruction &instruction, CanvasPoint at) = 0;
};

// The record of a point that an instruction names: throws point-range
// outside 0 to 10000 and, except for a chain's bound, no-record (naming
// the point) where the index has no entry.
int32_t LookupInstructionPoint(InstructionSteps &steps, int64_t point, bool bound = false);

// One instruction (not the end marker), its steps in the order above;
// what a step throws abandons it there.
void CarryOutInstruction(const MapInstruction &instruction, InstructionSteps &steps);

} // namespace chartis
