// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The DXF export of a map of 10^5 instructions (survey-like and worst-case,
// over the drawing benchmarks' survey of 10^4 points) beside the screen's
// drawing run of the same map: DrawMap through QtWindowSystem over a Form2
// on the offscreen platform, on a 1920 x 1080 screen, the one the export
// is laid out on too. The export runs the same drawing run, draws nothing
// and writes the file whole; the ratio says what the file costs against
// the screen. Also reported: the file's bytes per instruction.

#include <QApplication>
#include <QLabel>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/fixedscreen.h"
#include "bench/ratioreporter.h"
#include "core/build/databasebuild.h"
#include "core/export/dxf.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "tests/support/tempfolder.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/qtwindowsystem.h"

namespace fs = std::filesystem;
using namespace chartis;

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    bench::BenchmarkArguments arguments(argc, argv);
    if (!arguments.Ok)
        return 1;
    QApplication application(arguments.Count, arguments.Values.data());

    test::TempFolder folder("chartis-bench");
    Session session;
    auto list = folder.Path() / "survey.txt";
    auto database = folder.Path() / "survey.raf";
    bench::WriteSurveyList(list);
    BuildDatabase(session, list, database);
    QLabel scaleLabel;
    Form2 form;
    QtWindowSystem windows(form, scaleLabel);
    form.show();
    bench::FixedScreen screen(windows, bench::FullHd);

    constexpr int64_t Instructions = 100000;
    struct Sizes
    {
        std::string Label;
        fs::path Dxf;
    };
    std::vector<Sizes> sizes;
    bench::RatioReporter reporter;
    for (auto kind : {bench::MapKind::Survey, bench::MapKind::WorstCase}) {
        auto label = "dxf-" + bench::MapKindName(kind) + "-1e5";
        auto map = folder.Path() / (label + ".img");
        auto dxf = folder.Path() / (label + ".dxf");
        bench::WriteMapFile(map, Instructions, kind);
        auto name = "Dxf/" + bench::MapKindName(kind) + "/1e5/ExportDxf";
        auto screenName = "Dxf/" + bench::MapKindName(kind) + "/1e5/ScreenDrawMap";
        benchmark::RegisterBenchmark(name.c_str(), [&session, database, map, dxf](benchmark::State &state) {
            for (auto _ : state) {
                try {
                    ExportDxf(session, database, map, dxf, bench::FullHd);
                } catch (const std::exception &failure) {
                    state.SkipWithError(failure.what());
                    break;
                }
            }
            state.SetItemsProcessed(state.iterations() * Instructions);
            std::error_code error;
            auto bytes = fs::file_size(dxf, error);
            state.counters["bytes_per_instruction"] = error ? 0.0 : static_cast<double>(bytes) / Instructions;
        })->Apply(bench::Repeated);
        benchmark::RegisterBenchmark(screenName.c_str(), [&session, &screen, &form, database,
                                                          map](benchmark::State &state) {
            for (auto _ : state) {
                try {
                    DrawMap(session, screen, database, map);
                } catch (const std::exception &failure) {
                    state.SkipWithError(failure.what());
                    break;
                }
                benchmark::DoNotOptimize(form.MapCanvas()->Image().constBits()); // painting is done
            }
            state.SetItemsProcessed(state.iterations() * Instructions);
        })->Apply(bench::Repeated);
        // For information: no target.
        reporter.Compare(label, name, screenName, 0, Instructions);
        sizes.push_back({label, dxf});
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // One line per map for bench/run.sh's summary.
    for (const auto &size : sizes) {
        std::error_code error;
        auto bytes = fs::file_size(size.Dxf, error);
        if (!error)
            std::cout << "DXFSIZE " << size.Label << " " << bytes << " " << Instructions << "\n";
    }
    return 0;
}
