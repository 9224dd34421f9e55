// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The triangulated surface and its contours at a 1 m interval on synthetic
// hills of 10^4, 10^5 and 10^6 points (bench/terrainhill.h), beside the
// floor: CGAL's bare Delaunay triangulation and a plain contour pass that
// joins its pieces through a std::unordered_map. Target: within 0.7x of
// the floor. chartis_bench_terrain_run runs one of them as a whole process
// for bench/run.sh's peak memory and matplotlib's time beside them.

#include <array>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/ratioreporter.h"
#include "bench/terrain/terrainhill.h"
#include "core/terrain/contours.h"
#include "core/terrain/surface.h"

using namespace chartis;

namespace {

struct Size
{
    int64_t Points;
    const char *Name;
};
constexpr std::array<Size, 3> Sizes{{{10000, "1e4"}, {100000, "1e5"}, {1000000, "1e6"}}};

} // namespace

int main(int argc, char **argv)
{
    bench::BenchmarkArguments arguments(argc, argv);
    if (!arguments.Ok)
        return 1;
    bench::RatioReporter reporter;
    const ContourSettings settings{*ReadContourInterval("1"), 5};
    for (const auto &size : Sizes) {
        auto points = std::make_shared<std::vector<SurfaceVertex>>(bench::TerrainHill(size.Points));
        {
            // Both do the same work: as many lines' points, give or take
            // the points that chartis drops where a line runs through a
            // vertex at its level.
            const auto contours = TraceContours(BuildSurface(*points, {}, {}), settings);
            const auto floor = bench::FloorTerrain(*points, 1);
            std::cout << "TERRAIN " << size.Name << " chartis " << contours.Lines.size() << " lines "
                      << contours.Points.size() << " points, floor " << floor.Lines << " lines " << floor.Points
                      << " points\n";
        }
        auto name = std::string("Terrain/") + size.Name + "/SurfaceAndContours";
        auto floor = std::string("Terrain/") + size.Name + "/Floor";
        benchmark::RegisterBenchmark(name.c_str(), [points, settings](benchmark::State &state) {
            for (auto _ : state) {
                const auto contours = TraceContours(BuildSurface(*points, {}, {}), settings);
                benchmark::DoNotOptimize(contours.Points.data());
            }
            state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points->size()));
        })->Apply(bench::Repeated);
        benchmark::RegisterBenchmark(floor.c_str(), [points](benchmark::State &state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(bench::FloorTerrain(*points, 1));
            state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points->size()));
        })->Apply(bench::Repeated);
        reporter.Compare(std::string("terrain-") + size.Name, name, floor, size.Points >= 100000 ? 0.7 : 0,
                         size.Points);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.AllMet() ? 0 : 1;
}
