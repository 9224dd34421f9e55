// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Surfaces made by hand for the contour tests, and what the tests look
// for in any set of contours.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/terrain/contours.h"
#include "core/terrain/surface.h"

namespace chartis::test {

// Fills Neighbours from Triangles (counter-clockwise), the elevation range
// and no breaklines.
inline void Connect(Surface &surface)
{
    std::map<std::pair<int32_t, int32_t>, std::pair<size_t, size_t>> edges;
    surface.Neighbours.assign(surface.Triangles.size(), {-1, -1, -1});
    surface.BreaklineEdges.assign(surface.Triangles.size(), 0);
    for (size_t t = 0; t < surface.Triangles.size(); ++t) {
        const auto &c = surface.Triangles[t];
        for (size_t k = 0; k < 3; ++k) {
            const int32_t a = c[(k + 1) % 3], b = c[(k + 2) % 3];
            auto other = edges.find({b, a});
            if (other != edges.end()) {
                surface.Neighbours[t][k] = static_cast<int32_t>(other->second.first);
                surface.Neighbours[other->second.first][other->second.second] = static_cast<int32_t>(t);
            } else {
                edges[{a, b}] = {t, k};
            }
        }
    }
    surface.MinElevation = surface.MaxElevation = surface.Vertices.front().Elevation;
    for (const auto &v : surface.Vertices) {
        surface.MinElevation = std::min(surface.MinElevation, v.Elevation);
        surface.MaxElevation = std::max(surface.MaxElevation, v.Elevation);
    }
}

// A grid of columns x rows points `spacing` apart from (0, 0), each square
// cut along the diagonal that `rising` (or, alternating, the other) says.
inline Surface GridSurface(int32_t columns, int32_t rows, double spacing,
                           const std::function<double(double, double)> &z, bool alternate = false)
{
    Surface surface;
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i)
            surface.Vertices.push_back({j * columns + i + 1, i * spacing, j * spacing, z(i * spacing, j * spacing)});
    for (int32_t j = 0; j + 1 < rows; ++j) {
        for (int32_t i = 0; i + 1 < columns; ++i) {
            const int32_t a = j * columns + i, b = a + 1, c = a + columns, d = c + 1;
            if (alternate && (i + j) % 2 == 1) {
                surface.Triangles.push_back({a, b, c});
                surface.Triangles.push_back({b, d, c});
            } else {
                surface.Triangles.push_back({a, b, d});
                surface.Triangles.push_back({a, d, c});
            }
        }
    }
    Connect(surface);
    return surface;
}

struct Segment
{
    ContourPoint A, B;
    double Level;
};

inline std::vector<Segment> SegmentsOf(const Contours &contours)
{
    std::vector<Segment> segments;
    for (const auto &line : contours.Lines) {
        const auto points = contours.PointsOf(line);
        for (size_t i = 0; i + 1 < points.size(); ++i)
            segments.push_back({points[i], points[i + 1], line.Level});
        if (line.Closed)
            segments.push_back({points.back(), points.front(), line.Level});
    }
    return segments;
}

} // namespace chartis::test
