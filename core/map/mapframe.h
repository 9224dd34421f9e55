// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The map frame: where the map window and its canvases lie, and how map
// coordinates (map units, Y upwards) relate to positions on the map canvas
// (twips, y downwards). The transform here is pure; the screen's layout is
// core/map/maplayout.h, the session's records on the canvas and the press
// readout core/map/mapcanvas.h.

#include <cstdint>

namespace chartis {

struct MapFrame
{
    // Layout, in twips.
    int16_t ScreenWidth = 0;
    int16_t ScreenHeight = 0;
    int16_t UsableWidth = 0;  // 90 % of the screen width
    int16_t UsableHeight = 0; // 80 % of the screen height
    int16_t MarginX = 0;      // 1 % of UsableWidth
    int16_t MarginY = 0;      // 1 % of UsableHeight
    int16_t LegendWidth = 0;  // 20 % of UsableWidth
    int16_t MapWidth = 0;
    int16_t MapHeight = 0; // of the legend canvas; the map canvas is 20 twips taller
    // Extents of the points, map units: the database header's values.
    double MinX = 0;
    double MaxX = 0;
    double MinY = 0;
    double MaxY = 0;
    // Canvas twips per map unit.
    double ScaleX = 0;
    double ScaleY = 0;
};

// A place in map coordinates: map units, Y upwards.
struct MapPoint
{
    double X = 0;
    double Y = 0;
    friend bool operator==(const MapPoint &, const MapPoint &) = default;
};

// A place on a canvas: twips from its top-left corner, y downwards.
struct CanvasPoint
{
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const CanvasPoint &, const CanvasPoint &) = default;
};

// Between the top and left edges of the map canvas and the points, twips.
inline constexpr int32_t CanvasMargin = 400;

// Where a map point lands on the canvas of a frame: its extents and scales,
// nothing else. The screen's frame is laid out by LayoutMapWindow and
// ComputeScales; a drawing at another scale (a printed sheet) sets its
// own. Throws overflow when a position does not fit 32 bits.
CanvasPoint CanvasPosition(const MapFrame &frame, MapPoint point);
// The same before it is rounded to whole twips: x, then y, in doubles.
struct ExactCanvasPoint
{
    double X = 0;
    double Y = 0;
};
ExactCanvasPoint ExactCanvasPosition(const MapFrame &frame, MapPoint point);
// Map coordinates of a canvas position, cut down to hundredths. Throws
// division-by-zero while a scale is zero.
MapPoint CanvasToMap(const MapFrame &frame, float canvasX, float canvasY);

} // namespace chartis
