// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The file check of a coordinate list of 10^6 points with a map file of
// 10^6 instructions, beside the build of the same list: the check reads
// both files with the build's and the drawing run's readers and keeps a
// few tables, so it should take a few times the build's time.

#include <array>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/ratioreporter.h"
#include "core/build/databasebuild.h"
#include "core/check/check.h"
#include "core/map/session.h"
#include "tests/support/tempfolder.h"

using namespace chartis;

namespace {

struct Size
{
    int64_t Items;
    const char *Name;
};
constexpr std::array<Size, 2> Sizes{{{100000, "1e5"}, {1000000, "1e6"}}};

// The ratio that the 10^6 comparison must keep to: a few builds.
constexpr double Target = 4.0;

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
        auto map = folder.Path() / (std::string("survey-") + size.Name + ".img");
        auto database = folder.Path() / (std::string("build-") + size.Name + ".raf");
        bench::WriteCoordinateList(list, size.Items);
        bench::WriteMapFile(map, size.Items, bench::MapKind::Survey);

        // The list's point numbers run 1 to 10000 over and over: every
        // number is there many times, which the check reports once each.
        auto findings = CheckFiles({list, {}, map});
        if (HasErrors(findings)) {
            std::cerr << "the check of " << size.Name << " found an error:\n" << FindingsText(findings).substr(0, 2000);
            return 1;
        }
        std::cout << "check " << size.Name << ": " << FindingsSummary(findings) << "\n";

        auto name = std::string("Check/") + size.Name + "/CheckFiles";
        auto build = std::string("Check/") + size.Name + "/BuildDatabase";
        benchmark::RegisterBenchmark(name.c_str(), [list, map, items = size.Items](benchmark::State &state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(CheckFiles({list, {}, map}));
            state.SetItemsProcessed(state.iterations() * items);
        })->Apply(bench::Repeated);
        benchmark::RegisterBenchmark(build.c_str(), [list, database, items = size.Items](benchmark::State &state) {
            Session session;
            for (auto _ : state)
                BuildDatabase(session, list, database);
            state.SetItemsProcessed(state.iterations() * items);
        })->Apply(bench::Repeated);
        reporter.Compare(std::string("check-vs-build-") + size.Name, name, build, size.Items == 1000000 ? Target : 0,
                         size.Items);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
