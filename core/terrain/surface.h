// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The triangulated surface of a survey (TIN): the constrained Delaunay
// triangulation of its points, with the map's breaklines as edges that no
// triangle crosses, and without the triangles whose longest edge exceeds
// the outline's maximum length. Coordinates and lengths are map units
// (metres); elevations are the points' own.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/text/failure.h"

namespace chartis {

struct SurfaceVertex
{
    int32_t Number = 0; // the point's number
    double X = 0;
    double Y = 0;
    double Elevation = 0;
};

// A segment of the map that the surface must keep as an edge: the indices
// of its two points in the list given to BuildSurface, and the instruction
// that drew it (from 1) with where its code stood in the map file.
struct Breakline
{
    uint32_t First = 0;
    uint32_t Second = 0;
    int64_t Instruction = 0;
    TextPlace Place;
};

struct SurfaceSettings
{
    double MaxEdge = 0; // metres; 0: no limit, the surface fills the convex hull
};

struct Surface
{
    std::vector<SurfaceVertex> Vertices; // each X, Y once, in the order of the points
    // Indices into Vertices, counter-clockwise; the edge opposite corner k
    // joins corners k + 1 and k + 2.
    std::vector<std::array<int32_t, 3>> Triangles;
    // The triangle across the edge opposite corner k; -1 where there is
    // none (the hull, the outline, a triangle left out).
    std::vector<std::array<int32_t, 3>> Neighbours;
    // Bit k: the edge opposite corner k is a breakline.
    std::vector<uint8_t> BreaklineEdges;
    // Pairs of breaklines (indices into the list given) that cross without
    // a common point; the later of each pair was left out of the surface.
    std::vector<std::array<uint32_t, 2>> Crossings;
    std::vector<uint32_t> LeftOutBreaklines;
    int64_t TrianglesBeyondMaxEdge = 0;
    double MinElevation = 0;
    double MaxElevation = 0;
};

// Whether this build has the triangulation at all.
bool SurfaceInThisBuild() noexcept;

// Builds the surface of `points` (points with a NaN or infinite value are
// left out; of points with the same X and Y the first counts). Throws
// surface for fewer than three points in distinct places, for points all
// on one line, for a maximum edge that leaves no triangle, and in a build
// without the triangulation.
Surface BuildSurface(std::span<const SurfaceVertex> points, std::span<const Breakline> breaklines,
                     const SurfaceSettings &settings);

// The pairs of breaklines that cross without a common point, as
// BuildSurface finds them (empty in a build without the triangulation).
std::vector<std::array<uint32_t, 2>> CrossingBreaklines(std::span<const SurfaceVertex> points,
                                                        std::span<const Breakline> breaklines);

// The triangle that holds (x, y), found through a grid of the triangles'
// boxes; a point on an edge belongs to one of its triangles.
class SurfaceLocator
{
public:
    explicit SurfaceLocator(const Surface &surface);
    std::optional<int32_t> TriangleAt(double x, double y) const;

private:
    const Surface &surface_;
    double minX_ = 0, minY_ = 0, cell_ = 1;
    int32_t columns_ = 0, rows_ = 0;
    std::vector<uint32_t> start_; // the cell's first entry in entries_
    std::vector<int32_t> entries_;
};

// The elevation of the surface at (x, y) inside `triangle`: the plane
// through its three points.
double ElevationIn(const Surface &surface, int32_t triangle, double x, double y);

} // namespace chartis
