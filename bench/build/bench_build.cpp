// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// BuildDatabase on coordinate lists of 10^3, 10^5 and 10^6 points, beside
// its floor: the least a build can do, one pass that parses the same list
// with std::from_chars and writes the same 28-byte records through one
// large stdio buffer. Both leave the same bytes in their database.

#include <array>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/floorbuild.h"
#include "bench/ratioreporter.h"
#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;
using namespace chartis;

namespace {

// --------------------------------------------------------------- the runs

struct Size
{
    int64_t Points;
    const char *Name;
};
constexpr std::array<Size, 3> Sizes{{{1000, "1e3"}, {100000, "1e5"}, {1000000, "1e6"}}};

} // namespace

int main(int argc, char **argv)
{
    bench::BenchmarkArguments arguments(argc, argv);
    if (!arguments.Ok)
        return 1;

    test::TempFolder folder("chartis-bench");
    bench::RatioReporter reporter;
    for (const auto &size : Sizes) {
        auto list = folder.Path() / (std::string("list-") + size.Name + ".txt");
        auto database = folder.Path() / (std::string("build-") + size.Name + ".raf");
        auto floorDatabase = folder.Path() / (std::string("floor-") + size.Name + ".raf");
        bench::WriteCoordinateList(list, size.Points);

        // The floor must do the same work: the same bytes come out.
        Session checked;
        BuildDatabase(checked, list, database);
        bench::FloorBuild(list, floorDatabase);
        if (test::ReadFileBytes(database) != test::ReadFileBytes(floorDatabase)) {
            std::cerr << "the floor and BuildDatabase wrote different databases for " << size.Name << " points\n";
            return 1;
        }

        auto name = std::string("Build/") + size.Name + "/BuildDatabase";
        auto floor = std::string("Build/") + size.Name + "/Floor";
        auto points = size.Points;
        benchmark::RegisterBenchmark(name.c_str(), [list, database, points](benchmark::State &state) {
            Session session;
            for (auto _ : state)
                BuildDatabase(session, list, database);
            state.SetItemsProcessed(state.iterations() * points);
        })->Apply(bench::Repeated);
        benchmark::RegisterBenchmark(floor.c_str(), [list, floorDatabase, points](benchmark::State &state) {
            for (auto _ : state)
                bench::FloorBuild(list, floorDatabase);
            state.SetItemsProcessed(state.iterations() * points);
        })->Apply(bench::Repeated);
        reporter.Compare(std::string("build-") + size.Name, name, floor, size.Points == 1000000 ? 1.0 : 0, size.Points);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
