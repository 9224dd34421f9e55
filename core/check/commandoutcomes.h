// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the commands that draw a map will do with a database's points,
// worked out as they do it (core/map/refusals.h): the frame of the
// screen's drawing run (which the DXF export shares) and the printed
// sheet's, whether each can be laid out at all, and which records each
// cannot place. The file check asks this for the database that the build
// will make of the coordinate list, or for the database as it is; it
// says then where each command will stop.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/export/sheet.h"
#include "core/map/mapframe.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"

namespace chartis {

// The sheet as chartis sheet makes it without options: A4 upright, the
// largest listed scale that fits, the grid of that scale.
inline constexpr Paper CheckedSheetPaper = Paper::A4;
inline constexpr bool CheckedSheetLandscape = false;

class CommandOutcomes
{
public:
    // From the header's extents (MinX, MaxX, MinY, MaxY of `extents`), on
    // the DXF export's screen under the scale option.
    CommandOutcomes(const MapFrame &extents, bool uniformScale);

    // Why the drawing run (and the DXF export) will not start; the sheet
    // lays out its own frame.
    const std::optional<Failure> &DrawingRefused() const { return drawingRefused_; }
    // Why the DXF export will not start where the drawing does: a number
    // that it states on this frame is none (RefuseDxfFrame).
    const std::optional<Failure> &DxfRefused() const { return dxfRefused_; }
    // Why the sheet is refused before it is drawn; else the scale it takes.
    const std::optional<Failure> &SheetRefused() const { return sheetRefused_; }
    int32_t SheetScale() const { return sheetScale_; }

    // Record `record` holds `point`: notes whether each command can place it.
    // Records are given in increasing order.
    void Add(int32_t record, const PointRecord &point);

    // The first record from `first` to `last` that the screen's frame
    // cannot place (overflow), that the sheet's cannot, or whose elevation
    // the DXF cannot hold; none where there is none.
    std::optional<int32_t> FirstUnplaced(int32_t first, int32_t last) const { return FirstIn(unplaced_, first, last); }
    std::optional<int32_t> FirstOffSheet(int32_t first, int32_t last) const { return FirstIn(offSheet_, first, last); }
    std::optional<int32_t> FirstWithoutDxfElevation(int32_t first, int32_t last) const
    {
        return FirstIn(noElevation_, first, last);
    }

    const MapFrame &Screen() const { return screen_; }
    const MapFrame &Sheet() const { return sheet_; }

private:
    // Most maps have none of them: that is asked first, for every point.
    static std::optional<int32_t> FirstIn(const std::vector<int32_t> &records, int32_t first, int32_t last)
    {
        if (records.empty() || records.back() < first)
            return std::nullopt;
        return FirstOf(records, first, last);
    }
    static std::optional<int32_t> FirstOf(const std::vector<int32_t> &records, int32_t first, int32_t last);

    MapFrame screen_, sheet_;
    std::optional<Failure> drawingRefused_, dxfRefused_, sheetRefused_;
    int32_t sheetScale_ = 0;
    std::vector<int32_t> unplaced_, offSheet_, noElevation_;
};

} // namespace chartis
