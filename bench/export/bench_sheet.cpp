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
// The PNG against the PDF of the same map, within 2x: the survey-like map,
// and 200 chains through all 10^4 points (each a line across the whole
// sheet, and back, a hundred times); lofos for information, where the
// PNG's time is that of its 17 million pixels (filled, compressed) more
// than that of its map.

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
constexpr int64_t Chains = 200;
constexpr int64_t LofosInstructions = 95; // examples/lofos.img

struct Bench
{
    Session session;
    QLabel scaleLabel; // the main window's Label7
    std::unique_ptr<Form2> form;
    std::unique_ptr<QtWindowSystem> windows;
    std::unique_ptr<bench::FixedScreen> screen;
    fs::path database, map, folder;
    SheetRequest request, chains, lofos;
    double pdfBytes = 0;
};

void Sheet(benchmark::State &state, Bench &b, SheetFormat format, const char *ending,
           const SheetRequest *request = nullptr, int64_t instructions = Instructions)
{
    auto output = b.folder / (std::string("sheet") + ending);
    for (auto _ : state) {
        try {
            ExportSheet(b.session, request ? *request : b.request, output, format);
        } catch (const std::exception &failure) {
            state.SkipWithError(failure.what());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * instructions);
    double bytes = static_cast<double>(fs::file_size(output));
    state.counters["bytes"] = bytes;
    state.counters["bytes_per_instruction"] = bytes / static_cast<double>(instructions);
    if (format == SheetFormat::Pdf && request == nullptr)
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
    b.chains = b.request;
    b.chains.MapFile = folder.Path() / "chains.img";
    {
        std::string map;
        for (int64_t chain = 0; chain < Chains; ++chain)
            map += "D, " + std::to_string(1 + chain % 8) + ", 1, " + std::to_string(bench::SurveyPoints) + "\n";
        test::WriteFileBytes(b.chains.MapFile, map + "L, 0, 0, 0\n");
    }
    b.lofos = b.request;
    b.lofos.Database = folder.Path() / "lofos.raf";
    b.lofos.MapFile = fs::path(CHARTIS_EXAMPLES) / "lofos.img";
    b.lofos.Title = QStringLiteral("lofos");
    {
        Session scratch;
        BuildDatabase(scratch, fs::path(CHARTIS_EXAMPLES) / "lofos.txt", b.lofos.Database);
    }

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

    benchmark::RegisterBenchmark("Sheet/chains/200x1e4/Pdf", [&b](benchmark::State &state) {
        Sheet(state, b, SheetFormat::Pdf, ".pdf", &b.chains, Chains);
    })->Apply(bench::Repeated);
    benchmark::RegisterBenchmark("Sheet/chains/200x1e4/Png", [&b](benchmark::State &state) {
        Sheet(state, b, SheetFormat::Png, ".png", &b.chains, Chains);
    })->Apply(bench::Repeated);
    benchmark::RegisterBenchmark("Sheet/lofos/Pdf", [&b](benchmark::State &state) {
        Sheet(state, b, SheetFormat::Pdf, ".pdf", &b.lofos, LofosInstructions);
    })->Apply(bench::Repeated);
    benchmark::RegisterBenchmark("Sheet/lofos/Png", [&b](benchmark::State &state) {
        Sheet(state, b, SheetFormat::Png, ".png", &b.lofos, LofosInstructions);
    })->Apply(bench::Repeated);

    bench::RatioReporter reporter;
    reporter.Compare("sheet-pdf-1e5", "Sheet/survey/1e5/Pdf", "Sheet/survey/1e5/Screen", 3, Instructions);
    reporter.Compare("sheet-png-1e5", "Sheet/survey/1e5/Png", "Sheet/survey/1e5/Screen", 0, Instructions);
    reporter.Compare("sheet-png-pdf-1e5", "Sheet/survey/1e5/Png", "Sheet/survey/1e5/Pdf", 2, Instructions);
    reporter.Compare("sheet-png-pdf-chains", "Sheet/chains/200x1e4/Png", "Sheet/chains/200x1e4/Pdf", 2, Chains);
    reporter.Compare("sheet-png-pdf-lofos", "Sheet/lofos/Png", "Sheet/lofos/Pdf", 0, LofosInstructions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (b.pdfBytes > 0)
        std::printf("PDF %.0f bytes, %.1f bytes per instruction\n", b.pdfBytes, b.pdfBytes / Instructions);
    return 0;
}
