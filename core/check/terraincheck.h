// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the file check finds of the ground the map's points make: the
// breaklines that cross one another without a common point, and the
// triangles on the surface's outline whose edges are far longer than the
// survey's usual spacing. Both are empty in a build without the surface.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/terrain/surface.h"

namespace chartis {

struct BreaklineCrossing
{
    uint32_t Earlier = 0; // indices into the breaklines given
    uint32_t Later = 0;
    bool LaterLeftOut = true; // else the earlier one was, for a crossing before
    double X = 0;             // where they cross
    double Y = 0;
};

// Every pair that crosses, ordered by the later one, as the surface finds
// them and leaves out the later of each (unless the earlier is out already).
std::vector<BreaklineCrossing> FindBreaklineCrossings(std::span<const SurfaceVertex> points,
                                                      std::span<const Breakline> breaklines);

struct LongOutlineEdges
{
    int64_t Triangles = 0;   // on the outline, with an edge longer than Suggested
    double UsualSpacing = 0; // the median edge of the surface
    double Longest = 0;      // the longest edge of those triangles
    double Suggested = 0;    // a round maximum edge length (metres) that leaves them out
};

// Nothing where no outline triangle has an edge longer than the round
// value at or above three times the usual spacing, and where the points
// make no surface (too few, on one line).
std::optional<LongOutlineEdges> FindLongOutlineEdges(std::span<const SurfaceVertex> points,
                                                     std::span<const Breakline> breaklines);

} // namespace chartis
