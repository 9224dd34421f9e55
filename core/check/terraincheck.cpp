// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/check/terraincheck.h"

#include <algorithm>
#include <cmath>

namespace chartis {

// Examines the ground under a map for two things: breaklines that cross, each with its crossing
// point and which line of the pair is dropped, and overlong triangles on the surface's outline.
// The crossings need only the points and the lines, while the long edges are measured on a surface
// built for the purpose. Both work on local copies and leave their input as it was. Breaklines
// index into the points, so the two spans must belong together.
std::vector<BreaklineCrossing> FindBreaklineCrossings(std::span<const SurfaceVertex> points,
                                                      std::span<const Breakline> breaklines)
{
    auto pairs = CrossingBreaklines(points, breaklines);
    // The same rule as the surface's: by the later line, which goes unless
    // the earlier has gone already.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto &l, const auto &r) { return l[1] != r[1] ? l[1] < r[1] : l[0] < r[0]; });
    std::vector<bool> leftOut(breaklines.size(), false);
    std::vector<BreaklineCrossing> crossings;
    crossings.reserve(pairs.size());
    for (const auto &[earlier, later] : pairs) {
        if (!leftOut[earlier])
            leftOut[later] = true;
        const auto &a = points[breaklines[earlier].First], &b = points[breaklines[earlier].Second];
        const auto &c = points[breaklines[later].First], &d = points[breaklines[later].Second];
        // A proper crossing: the two segments are not parallel.
        const double ux = b.X - a.X, uy = b.Y - a.Y, vx = d.X - c.X, vy = d.Y - c.Y;
        // The share of the way from a to b where the lines meet. For a (0,0), b (10,0), c (4,-5),
        // d (4,5) it is 40 / 100 = 0.4, which gives the point (4,0).
        const double t = ((c.X - a.X) * vy - (c.Y - a.Y) * vx) / (ux * vy - uy * vx);
        crossings.push_back({earlier, later, true, a.X + t * ux, a.Y + t * uy});
    }
    for (auto &crossing : crossings)
        crossing.LaterLeftOut = leftOut[crossing.Later];
    return crossings;
}

namespace {

// The smallest of 1, 2, 2.5 and 5 times a power of ten at or above `value`.
double RoundUp(double value)
{
    // The value must be above zero for the logarithm. 36 starts at power 10 and passes 10, 20 and
    // 25 to give 50; 60 passes 50 too and gets 100 from the next round.
    double power = std::pow(10.0, std::floor(std::log10(value)));
    for (;;) {
        for (const double step : {1.0, 2.0, 2.5, 5.0}) {
            if (step * power >= value)
                return step * power;
        }
        power *= 10;
    }
}

} // namespace

std::optional<LongOutlineEdges> FindLongOutlineEdges(std::span<const SurfaceVertex> points,
                                                     std::span<const Breakline> breaklines)
{
    if (!SurfaceInThisBuild())
        return std::nullopt;
    Surface surface;
    try {
        surface = BuildSurface(points, breaklines, {});
    } catch (const Failure &) {
        return std::nullopt; // too few points or on one line: told where the surface is asked for
    }
    // Edge k is the one opposite corner k, between the other two corners.
    auto length = [&](const std::array<int32_t, 3> &c, size_t k) {
        const auto &a = surface.Vertices[static_cast<size_t>(c[(k + 1) % 3])];
        const auto &b = surface.Vertices[static_cast<size_t>(c[(k + 2) % 3])];
        return std::hypot(a.X - b.X, a.Y - b.Y);
    };
    std::vector<double> lengths;
    lengths.reserve(surface.Triangles.size() * 3);
    for (const auto &c : surface.Triangles)
        for (size_t k = 0; k < 3; ++k)
            lengths.push_back(length(c, k));
    if (lengths.empty())
        return std::nullopt;
    const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    // Puts just the median in its place, which is cheaper than a full sort. An edge shared by two
    // triangles counts twice, and an even count takes the upper of the two middle values.
    std::nth_element(lengths.begin(), middle, lengths.end());
    LongOutlineEdges found;
    found.UsualSpacing = *middle;
    // Written as a negation so that NaN is turned away along with zero; RoundUp could use neither.
    if (!(found.UsualSpacing > 0))
        return std::nullopt;
    found.Suggested = RoundUp(3 * found.UsualSpacing);
    for (size_t t = 0; t < surface.Triangles.size(); ++t) {
        const auto &c = surface.Triangles[t];
        const auto &across = surface.Neighbours[t];
        // A negative neighbour means that nothing lies across that edge, so the triangle is on the
        // outline. Its longest edge counts even if that edge is an inner one.
        if (std::none_of(across.begin(), across.end(), [](int32_t n) { return n < 0; }))
            continue;
        double longest = 0;
        for (size_t k = 0; k < 3; ++k)
            longest = std::max(longest, length(c, k));
        if (longest > found.Suggested) {
            ++found.Triangles;
            found.Longest = std::max(found.Longest, longest);
        }
    }
    if (found.Triangles == 0)
        return std::nullopt;
    return found;
}

} // namespace chartis
