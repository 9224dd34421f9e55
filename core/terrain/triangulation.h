// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The one door to the triangulation library (CGAL's 2D constrained
// Delaunay triangulation, exact predicates): nothing else of the program
// includes it. It stands in the optional target chartis_terrain, which
// depends on nothing of the program; where a build has no CGAL, the
// program says that the surface is not in this build.
//
// Coordinates are map units. Points are given by their index in the
// view; a point whose X and Y repeat an earlier one's is the same vertex,
// and the first of them stands for it. A point with a NaN or infinite X,
// Y or Z is no vertex.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace chartis::terrain {

// Points where they lie in the caller's records: point i's X is
// X[i * Stride], its Y and Z YOffset and ZOffset doubles after it.
struct PointsView
{
    const double *X = nullptr;
    size_t Count = 0;
    size_t Stride = 3;
    size_t YOffset = 1;
    size_t ZOffset = 2;
    double XOf(size_t i) const { return X[i * Stride]; }
    double YOf(size_t i) const { return X[i * Stride + YOffset]; }
    double ZOf(size_t i) const { return X[i * Stride + ZOffset]; }
};

// Two point indices joined by an edge that the surface may not cross.
using Constraint = std::array<uint32_t, 2>;

struct Triangulation
{
    // Each vertex once, by the index of the point (the first of equal
    // X and Y) that stands for it.
    std::vector<uint32_t> Vertices;
    // Indices into Vertices, counter-clockwise.
    std::vector<std::array<int32_t, 3>> Triangles;
    // The triangle across the edge opposite corner k; -1 outside the hull.
    std::vector<std::array<int32_t, 3>> Neighbours;
    // Bit k set: the edge opposite corner k is a constraint.
    std::vector<uint8_t> ConstrainedEdges;
    // For every point, the index into Vertices of the vertex it became;
    // -1 for a point that is none.
    std::vector<int32_t> VertexOfPoint;
};

enum class TriangulationOutcome { Done, TooFewPoints, Collinear };

// The constrained Delaunay triangulation of the points with the
// constraints as edges. The constraints must not cross one another
// without a common point (ProperCrossings finds those that do); one that
// passes through a point is split there. X and Y must be finite.
TriangulationOutcome Triangulate(const PointsView &points, std::span<const Constraint> constraints,
                                 Triangulation &result);

// The pairs (i, j), i < j, of segments that cross at a point inside both,
// decided with exact predicates; segments that meet at an end, touch at
// an end or overlap along a line have a common point and are not told.
std::vector<std::array<uint32_t, 2>> ProperCrossings(const PointsView &points, std::span<const Constraint> segments);

} // namespace chartis::terrain
