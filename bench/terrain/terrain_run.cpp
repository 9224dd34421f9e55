// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// chartis_bench_terrain_run chartis|floor|write POINTS [FILE]: one run of
// the surface and contours of a synthetic hill at 1 m, or of the floor, as
// a whole process, ending in "ok terrain" (bench/run.sh measures its peak
// memory); `write` writes the hill's points to FILE for matplotlib and GDAL.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/terrain/terrainhill.h"
#include "core/terrain/contours.h"
#include "core/terrain/surface.h"

using namespace chartis;

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const std::string what = argv[1];
    const auto points = bench::TerrainHill(std::atoll(argv[2]));
    if (what == "write" && argc == 4) {
        bench::WriteTerrainHill(argv[3], points);
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    if (what == "chartis") {
        const auto contours = TraceContours(BuildSurface(points, {}, {}), {*ReadContourInterval("1"), 5});
        std::printf("lines %zu\n", contours.Lines.size());
    } else if (what == "floor") {
        std::printf("lines %lld\n", static_cast<long long>(bench::FloorTerrain(points, 1).Lines));
    } else {
        return 2;
    }
    std::printf("seconds %.3f\nok terrain\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
