// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/check/commandoutcomes.h"

#include <algorithm>

#include "core/export/dxf.h"
#include "core/map/maplayout.h"
#include "core/map/nodrawing.h"
#include "core/map/refusals.h"
#include "core/map/session.h"

namespace chartis {

// Works out in advance, by running the real layout code, what the drawing run, the DXF export and
// the sheet would do with one map. The constructor takes the three in turn and keeps each refusal
// as a Failure instead of letting it out, so one refused command does not hide the others. Add
// then sorts each record's number into a list per kind of trouble, and FirstOf searches these
// lists. A refused frame is not asked about points, as its scales were never finished.
CommandOutcomes::CommandOutcomes(const MapFrame &extents, bool uniformScale)
{
    // The screen's layout and scales, as the DXF export makes them.
    Session session;
    session.UniformScale = uniformScale;
    session.Frame.MinX = extents.MinX;
    session.Frame.MaxX = extents.MaxX;
    session.Frame.MinY = extents.MinY;
    session.Frame.MaxY = extents.MaxY;
    try {
        NoDrawing screen(DxfExportScreen);
        LayoutMapWindow(session, screen);
        ComputeScales(session);
        screen_ = session.Frame;
    } catch (const Failure &failure) {
        drawingRefused_ = failure;
    }
    if (!drawingRefused_) {
        try {
            RefuseDxfFrame(screen_);
        } catch (const Failure &failure) {
            dxfRefused_ = failure;
        }
    }

    // The sheet: its scale from the header's extents, its corners on the
    // paper, its grid; then its own frame.
    try {
        const SheetLayout layout = LayoutSheet(CheckedSheetPaper, CheckedSheetLandscape);
        const SheetPlacement placement = PlaceMap(layout, extents, 0);
        GridLinesOf(layout, placement, GridInterval(placement.Scale));
        SetSheetFrame(sheet_, placement);
        sheetScale_ = placement.Scale;
    } catch (const Failure &failure) {
        sheetRefused_ = failure;
    }
}

void CommandOutcomes::Add(int32_t record, const PointRecord &point)
{
    // A DXF refusal alone does not stop these two tests: screen_ is complete once the drawing was
    // laid out.
    if (!drawingRefused_ && !PlacesOnCanvas(screen_, point))
        unplaced_.push_back(record);
    if (!drawingRefused_ && !HasDxfElevation(point))
        noElevation_.push_back(record);
    if (!sheetRefused_ && !PlacesOnCanvas(sheet_, point))
        offSheet_.push_back(record);
}

std::optional<int32_t> CommandOutcomes::FirstOf(const std::vector<int32_t> &records, int32_t first, int32_t last)
{
    // The search needs the lists in increasing order, which Add keeps as long as its caller does.
    // With records 3, 7 and 12, the range 4 to 9 gives 7, and 4 to 6 gives none.
    auto at = std::lower_bound(records.begin(), records.end(), first);
    if (at == records.end() || *at > last)
        return std::nullopt;
    return *at;
}

} // namespace chartis
