// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The synthetic hills of the terrain benchmarks: `points` points at random
// over a square of one point a square metre (10^6 points: 1 km x 1 km) on
// the Greek grid: one hill a quarter of the square's side high with a
// rolling slope over it and knolls and hollows of a few metres every few
// tens of metres, so that a 1 m interval gives long winding lines and
// many small closed ones (10^6 points: some 300 levels).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/terrain/surface.h"

namespace chartis::bench {

std::vector<SurfaceVertex> TerrainHill(int64_t points);
// The same points as "X Y Z" lines, for matplotlib and GDAL.
void WriteTerrainHill(const std::filesystem::path &path, const std::vector<SurfaceVertex> &points);

// The floor: CGAL's bare Delaunay triangulation of the points (range
// insert, elevation as the vertex's info), then a plain pass over its
// faces that cuts each by every level it spans (a vertex at the level
// counting as above, as chartis does) and joins the pieces into lines
// through a std::unordered_map from each piece's ends. Returns the
// number of lines and of their points.
struct FloorCount
{
    int64_t Lines = 0;
    int64_t Points = 0;
};
FloorCount FloorTerrain(const std::vector<SurfaceVertex> &points, double interval);

} // namespace chartis::bench
