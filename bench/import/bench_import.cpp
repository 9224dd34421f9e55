// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The import of a Greek spreadsheet's export of 10^5 and 10^6 points
// (semicolons, decimal commas, a header, names that must be numbered, a
// field code on every point, a map file made of them), with its progress
// told as the window tells it, beside the build of the same points from
// the list it writes: within 2x of the build at 10^6 points.

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/ratioreporter.h"
#include "core/build/databasebuild.h"
#include "core/import/importpoints.h"
#include "core/map/session.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;
using namespace chartis;

namespace {

struct Size
{
    int64_t Points;
    const char *Name;
};
constexpr std::array<Size, 2> Sizes{{{100000, "1e5"}, {1000000, "1e6"}}};

} // namespace

int main(int argc, char **argv)
{
    bench::BenchmarkArguments arguments(argc, argv);
    if (!arguments.Ok)
        return 1;

    test::TempFolder folder("chartis-bench");
    bench::RatioReporter reporter;
    for (const auto &size : Sizes) {
        ImportRequest request;
        request.Input = folder.Path() / (std::string("field-") + size.Name + ".csv");
        request.List = folder.Path() / (std::string("list-") + size.Name + ".txt");
        request.MapFile = folder.Path() / (std::string("map-") + size.Name + ".img");
        request.Replace = true;
        bench::WriteSpreadsheetExport(request.Input, size.Points);
        auto result = ImportPoints(request);
        if (result.Points != size.Points) {
            std::cerr << "the import of " << size.Name << " points wrote " << result.Points << "\n";
            return 1;
        }
        auto database = folder.Path() / (std::string("build-") + size.Name + ".raf");

        auto name = std::string("Import/") + size.Name + "/ImportPoints";
        auto build = std::string("Import/") + size.Name + "/BuildDatabase";
        auto points = size.Points;
        benchmark::RegisterBenchmark(name.c_str(), [request, points](benchmark::State &state) {
            int64_t told = 0;
            for (auto _ : state)
                ImportPoints(request, [&](const ImportProgressReport &report) {
                    told = report.Rows;
                    return true;
                });
            benchmark::DoNotOptimize(told);
            state.SetItemsProcessed(state.iterations() * points);
        })->Apply(bench::Repeated);
        benchmark::RegisterBenchmark(build.c_str(), [list = request.List, database, points](benchmark::State &state) {
            Session session;
            for (auto _ : state)
                BuildDatabase(session, list, database);
            state.SetItemsProcessed(state.iterations() * points);
        })->Apply(bench::Repeated);
        reporter.Compare(std::string("import-") + size.Name, name, build, size.Points == 1000000 ? 2.0 : 0,
                         size.Points);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
