// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// chartis_terrain_dump POINTS INTERVAL: the surface and contours of the
// points ("X Y Z" a line) for the comparison with matplotlib's contouring
// (compare_matplotlib.py), one item a line:
//   V x y z            each vertex, in the order the triangles count them
//   T a b c            each triangle's vertices
//   L level closed n   a contour line, then its n points as "P x y"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "core/terrain/contours.h"
#include "core/terrain/surface.h"

using namespace chartis;

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    std::ifstream in(argv[1]);
    std::vector<SurfaceVertex> points;
    double x = 0, y = 0, z = 0;
    while (in >> x >> y >> z)
        points.push_back({static_cast<int32_t>(points.size() + 1), x, y, z});
    const auto interval = ReadContourInterval(argv[2]);
    if (!interval)
        return 2;
    try {
        const auto surface = BuildSurface(points, {}, {});
        const auto contours = TraceContours(surface, {*interval, 5});
        for (const auto &v : surface.Vertices)
            std::printf("V %.17g %.17g %.17g\n", v.X, v.Y, v.Elevation);
        for (const auto &t : surface.Triangles)
            std::printf("T %d %d %d\n", t[0], t[1], t[2]);
        for (const auto &line : contours.Lines) {
            std::printf("L %.17g %d %zu\n", line.Level, line.Closed ? 1 : 0, line.Count);
            for (const auto &p : contours.PointsOf(line))
                std::printf("P %.17g %.17g\n", p.X, p.Y);
        }
    } catch (const Failure &failure) {
        std::cerr << failure.Text() << "\n";
        return 1;
    }
    return 0;
}
