// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The map as a drawing exchange file (DXF) that CAD programs open: in map
// coordinates (the database's X and Y, the elevation as Z), not canvas
// positions. It holds exactly what the drawing run draws:
//   - a segment as a LINE, a chain as one 3D POLYLINE through its points
//     (so that the road's and the stream's elevations stay with them), on
//     the layer of its line style, CHARTIS_STYLE_1 to CHARTIS_STYLE_8, in
//     the style's colour;
//   - a point symbol as a reference to the block of its code, its text
//     and dot, with the point's number and elevation as attributes, on the
//     layer of the symbol, CHARTIS_SYMBOL_1 ...; an elevation label as a
//     TEXT with its value, on CHARTIS_SYMBOL_25;
//   - every point that these place, once, as a POINT on the layer POINTS.
// Names are ASCII so that they read the same in every CAD program, on any
// keyboard and after any conversion to an older version; texts are Greek,
// in a DXF of AutoCAD 2007 (AC1021) or later, whose strings are UTF-8.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/export/dxfwriter.h"
#include "core/map/mapframe.h"
#include "core/map/windowsystem.h"

namespace chartis {

class DrawObserver;

struct MapTerrain;
struct Session;

std::string LineStyleLayer(int32_t style); // "CHARTIS_STYLE_3"
std::string SymbolLayer(int32_t code);     // "CHARTIS_SYMBOL_11", also the block's name
inline constexpr std::string_view PointsLayer = "POINTS";

// The screen the export lays its drawing run out on where it is given
// none: 1920 x 1080 pixels at 96 dpi. The layout decides nothing in the
// file but the height of its texts, which are as tall against the map as
// on that screen; and it fails where the screen's drawing run would.
inline constexpr ScreenSize DxfExportScreen{28800, 16200};

// Runs the drawing run of the database and map file on a copy of `session`
// (the session itself keeps what it holds) with a window system that draws
// nothing and whose screen is `screen`, and writes what it draws to `dxf`,
// whole or not at all: a failing run writes no file, and an old file stays
// as it was. The database is only read: a missing one is refused. The
// file is written as the run draws, never held in memory; the run is made
// twice, the first time only to measure what the file's header says.
// Throws same-file for a DXF file that is one of the inputs and open for
// one that cannot be made there, before the run; then what the drawing run
// throws; then io, also where the database or the map file changed between
// the two runs.
// `watcher`, when given, is told what both runs do, as a drawing run's
// observer is (a progress bar); what it throws abandons the export, and
// no file is written. With `terrain`, its contours and triangles follow
// the map's entities (core/export/terraindxf.h).
// Throws overflow where a number that the file states whatever the map
// holds would be no finite number on this frame (the screen's, laid out by
// the export's drawing run): the texts' height (DxfTextHeight), and the
// extents of the drawing, which lie within the frame's corners and the
// reach of a text at them. The export refuses such a frame before it draws.
void RefuseDxfFrame(const MapFrame &frame);

void ExportDxf(const Session &session, const std::filesystem::path &database, const std::filesystem::path &mapFile,
               const std::filesystem::path &dxf, ScreenSize screen = DxfExportScreen, DrawObserver *watcher = nullptr,
               const MapTerrain *terrain = nullptr);

} // namespace chartis
