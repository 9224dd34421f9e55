// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The sheet against the screen: one survey-like map of 10^5 instructions
// over the survey of 10^4 points, drawn in the same run
//   - on the screen: DrawMap through QtWindowSystem over a Form2 on the
//     offscreen platform, on a 28800 x 16200 twips screen (1920 x 1080);
//   - as a sheet: ExportSheet of an A3 landscape sheet at the largest
//     scale that fits, to PDF and to PNG at 300 dpi, file written whole.
// The screen run is the floor of both; the PDF aims at 3x. The PDF's size
// per instruction is a counter of its benchmark and a line at the end.

#include <QApplication>
#include <QLabel>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/fixedscreen.h"
#include "bench/ratioreporter.h"
#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "tests/support/tempfolder.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/qtwindowsystem.h"
#include "ui/sheetrender.h"

namespace fs = std::filesystem;
using namespace chartis;

namespace {

constexpr int64_t Instructions = 100000;

struct Bench
{
    Session session;
    QLabel scaleLabel; // the main window's Label7
    std::unique_ptr<Form2> form;
    std::unique_ptr<QtWindowSystem> windows;
    std::unique_ptr<bench::FixedScreen> screen;
    fs::path database, map, folder;
    SheetRequest request;
    double pdfBytes = 0;
};

void Sheet(benchmark::State &state, Bench &b, SheetFormat format, const char *ending)
{
    auto output = b.folder / (std::string("sheet") + ending);
    for (auto _ : state) {
        try {
            ExportSheet(b.session, b.request, output, format);
        } catch (const std::exception &failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Instructions);
    double bytes = static_cast<double>(fs::file_size(output));
    state.counters["bytes"] = bytes;
    state.counters["bytes_per_instruction"] = bytes / Instructions;
    if (format == SheetFormat::Pdf)
        b.pdfBytes = bytes;
}

} // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    bench::BenchmarkArguments arguments(argc, argv);
    if (!arguments.Ok)
        return 1;
    QApplication application(arguments.Count, arguments.Values.data());

    test::TempFolder folder("chartis-bench");
    Bench b;
    b.folder = folder.Path();
    auto list = folder.Path() / "survey.txt";
    b.database = folder.Path() / "survey.raf";
    b.map = folder.Path() / "survey-1e5.img";
    bench::WriteSurveyList(list);
    bench::WriteMapFile(b.map, Instructions, bench::MapKind::Survey);
    BuildDatabase(b.session, list, b.database);
    b.form = std::make_unique<Form2>();
    b.windows = std::make_unique<QtWindowSystem>(*b.form, b.scaleLabel);
    b.form->show();
    b.screen = std::make_unique<bench::FixedScreen>(*b.windows, bench::FullHd);
    b.request.Database = b.database;
    b.request.MapFile = b.map;
    b.request.PaperSize = Paper::A3;
    b.request.Landscape = true;
    b.request.Title = QStringLiteral("survey");

    benchmark::RegisterBenchmark("Sheet/survey/1e5/Screen", [&b](benchmark::State &state) {
        ImageCanvas &canvas = *b.form->MapCanvas();
        for (auto _ : state) {
            try {
                DrawMap(b.session, *b.screen, b.database, b.map);
            } catch (const std::exception &failure) {
                state.SkipWithError(failure.what());
                return;
            }
            benchmark::DoNotOptimize(canvas.Image().constBits()); // painting is done
        }
        state.SetItemsProcessed(state.iterations() * Instructions);
    })->Apply(bench::Repeated);
    benchmark::RegisterBenchmark("Sheet/survey/1e5/Pdf", [&b](benchmark::State &state) {
        Sheet(state, b, SheetFormat::Pdf, ".pdf");
    })->Apply(bench::Repeated);
    benchmark::RegisterBenchmark("Sheet/survey/1e5/Png", [&b](benchmark::State &state) {
        Sheet(state, b, SheetFormat::Png, ".png");
    })->Apply(bench::Repeated);

    bench::RatioReporter reporter;
    reporter.Compare("sheet-pdf-1e5", "Sheet/survey/1e5/Pdf", "Sheet/survey/1e5/Screen", 3, Instructions);
    reporter.Compare("sheet-png-1e5", "Sheet/survey/1e5/Png", "Sheet/survey/1e5/Screen", 0, Instructions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (b.pdfBytes > 0)
        std::printf("PDF %.0f bytes, %.1f bytes per instruction\n", b.pdfBytes, b.pdfBytes / Instructions);
    return 0;
}
