// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The surface and contours of a map: every point of its database, and as
// breaklines the segments and chains that its drawing run draws in the
// chosen line styles. What the windows, the sheet, the DXF and the GIS
// exports show of the ground.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/map/windowsystem.h"
#include "core/terrain/contours.h"
#include "core/terrain/surface.h"

namespace chartis {

struct Session;

// What to show of the ground, and how to make it.
struct TerrainOptions
{
    bool Contours = false;
    std::optional<ContourInterval> Interval; // none: the round one for the elevations (DefaultContourInterval)
    int32_t IndexEvery = 5;                  // 0: no index contours
    bool Triangles = false;
    double MaxEdge = 0; // metres; 0: none, the convex hull
    // The line styles (1 to 8) whose segments and chains are breaklines;
    // none given: every style that draws.
    std::optional<std::vector<int32_t>> BreaklineStyles;

    bool Any() const { return Contours || Triangles; }
    bool IsBreakline(int32_t style) const;
};

// "1,2,5" or "none" as BreaklineStyles; empty where the text is neither
// (a style outside 1 to 8, a blank list).
std::optional<std::vector<int32_t>> ReadBreaklineStyles(std::string_view text);
std::string BreaklineStylesText(const std::optional<std::vector<int32_t>> &styles); // "1,2,5", "none", "all"

struct MapTerrain
{
    TerrainOptions Options;
    std::vector<SurfaceVertex> Points; // every point of the database, record by record
    std::vector<Breakline> Breaklines; // into Points
    chartis::Surface Surface;
    ContourSettings Settings; // the interval in use
    chartis::Contours Contours;
};

// How far a build of the ground has come, told now and then: the drawing
// run's instructions (of a number not known before), the points read of
// all, the surface made, the contours' levels of all. It may throw to stop
// the build (the windows' Failure::Cancelled), which BuildMapTerrain
// throws on.
enum class TerrainStage { Drawing, Points, Surface, Contours };
using TerrainProgress = std::function<void(TerrainStage stage, int64_t done, int64_t total)>;

// Runs the map's drawing run on a copy of `session` (the session keeps
// what it holds) with a window system that draws nothing on `screen`,
// reads every point of the database and builds the surface and, where
// asked, the contours. Throws what the drawing run throws, then surface.
MapTerrain BuildMapTerrain(const Session &session, const std::filesystem::path &database,
                           const std::filesystem::path &mapFile, const TerrainOptions &options, ScreenSize screen,
                           const TerrainProgress &progress = {});

// The contours' colour on the map and the sheet: the conventional brown;
// the triangles' thin grey.
inline constexpr Colour ContourColour{168, 84, 0};
inline constexpr Colour TriangleColour{150, 150, 150};

} // namespace chartis
