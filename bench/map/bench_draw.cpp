// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// DrawMap on the real raster canvas: a survey of 10^4 points drawn from map
// files of 10^4, 10^5 and 10^6 instructions, survey-like ones (short lines
// between neighbours, a few symbols and elevation labels) and worst-case
// ones (segments between random points across the whole map), through
// QtWindowSystem over a Form2 on the offscreen platform, whose screen is set
// to 28800 x 16200 twips (1920 x 1080 pixels at 96 dpi), so that the runs
// meet no window system but the program's own.
//
// Beside each, its floor: QPainter drawing the same lines, dots and texts,
// already resolved to pixels in memory, with the same pens and font, on an
// image of the map canvas's size. The floor's image is checked against the
// canvas's, pixel for pixel, before anything is timed.
//
// The survey-like 10^6 also with the windows' progress bar watching, which
// costs at most 2 % of the run.
//
// And 10^5 survey segments drawn from a database of 10^6 records through
// which the survey's points lie spread, beside the same drawing from the
// survey's own compact database: the same image, checked pixel for pixel.

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/fixedscreen.h"
#include "bench/ratioreporter.h"
#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/map/windowsystem.h"
#include "tests/support/tempfolder.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/progress.h"
#include "ui/qtwindowsystem.h"
#include "ui/twips.h"

namespace fs = std::filesystem;
using namespace chartis;
using chartis::bench::FixedScreen;
using chartis::bench::FullHd;

namespace {

// --------------------------------------------------------------- the floor

// One drawing operation of the map canvas, in pixels.
struct Operation
{
    enum Kind : uint8_t { Line, Dot, Text };
    Kind What;
    uint8_t Width; // pixels
    QRgb Colour;
    QPoint From, To;
    int32_t TextIndex; // into FloorDrawing::Texts
};

struct FloorDrawing
{
    std::vector<Operation> Operations;
    std::vector<QString> Texts;
    std::vector<QPointF> Baselines; // where each text is drawn, pixels
    QSize Size;
    int DotsPerMetreX = 0, DotsPerMetreY = 0;
    QColor Background, Foreground;
    QFont Font;
};

// Writes down what the drawing run draws on the map canvas while passing
// every operation on, as the canvas will place it in pixels.
class Resolver : public FixedScreen
{
public:
    Resolver(WindowSystem &windows, ScreenSize screen, ImageCanvas &canvas, FloorDrawing &drawing)
        : FixedScreen(windows, screen), canvas_(canvas), drawing_(drawing)
    {
    }

    void ClearCanvas(Target canvas) override
    {
        FixedScreen::ClearCanvas(canvas);
        if (canvas == Target::MapCanvas)
            drawing_.Operations.clear(), drawing_.Texts.clear(), drawing_.Baselines.clear();
    }
    void SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override
    {
        FixedScreen::SetPoint(canvas, x, y, colour);
        if (canvas == Target::MapCanvas)
            Add(Operation::Dot, x, y, x, y, colour);
    }
    void DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<Colour> colour) override
    {
        FixedScreen::DrawLine(canvas, x1, y1, x2, y2, colour);
        if (canvas == Target::MapCanvas)
            Add(Operation::Line, x1, y1, x2, y2, colour);
    }
    void DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override
    {
        if (canvas == Target::MapCanvas) {
            // The drawing run always starts a chain with a dot.
            QPointF from = canvas_.CurrentPosition();
            Add(Operation::Line, static_cast<int32_t>(from.x()), static_cast<int32_t>(from.y()), x, y, colour);
        }
        FixedScreen::DrawLineTo(canvas, x, y, colour);
    }
    void PrintLine(Target canvas, std::string_view text) override
    {
        if (canvas == Target::MapCanvas && !text.empty()) {
            QPointF at = canvas_.CurrentPosition();
            QFontMetricsF metrics(drawing_.Font, &canvas_.Image());
            drawing_.Baselines.push_back(QPointF(TwipsToPixels(at.x()), TwipsToPixels(at.y()))
                                         + QPointF(0, metrics.ascent()));
            drawing_.Texts.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            Operation operation{};
            operation.What = Operation::Text;
            operation.TextIndex = static_cast<int32_t>(drawing_.Texts.size() - 1);
            drawing_.Operations.push_back(operation);
        }
        FixedScreen::PrintLine(canvas, text);
    }
    void SetPenWidth(Target canvas, int32_t pixels) override
    {
        FixedScreen::SetPenWidth(canvas, pixels);
        if (canvas == Target::MapCanvas)
            penWidth_ = pixels;
    }

private:
    void Add(Operation::Kind what, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<Colour> colour)
    {
        Operation operation{};
        operation.What = what;
        operation.Width = static_cast<uint8_t>(penWidth_);
        operation.Colour = colour ? qRgb(colour->Red, colour->Green, colour->Blue) : drawing_.Foreground.rgb();
        operation.From = {TwipsToPixels(x1), TwipsToPixels(y1)};
        operation.To = {TwipsToPixels(x2), TwipsToPixels(y2)};
        drawing_.Operations.push_back(operation);
    }

    ImageCanvas &canvas_;
    FloorDrawing &drawing_;
    int32_t penWidth_ = 1;
};

// The pen of ImageCanvas::UsePen: when the canvas changes its pen, the
// pixel check below fails until this one follows.
QPen LinePen(QRgb colour, int width)
{
    return QPen(QColor(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void DrawFloor(const FloorDrawing &drawing, QImage &image)
{
    image.fill(drawing.Background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(drawing.Font);
    QRgb colour = 0;
    int width = 0; // 0: no line pen set
    for (const auto &operation : drawing.Operations) {
        if (operation.What == Operation::Text) {
            painter.setPen(drawing.Foreground);
            width = 0;
            painter.drawText(drawing.Baselines[static_cast<size_t>(operation.TextIndex)],
                             drawing.Texts[static_cast<size_t>(operation.TextIndex)]);
            continue;
        }
        if (operation.Width != width || operation.Colour != colour) {
            width = operation.Width;
            colour = operation.Colour;
            painter.setPen(LinePen(colour, width));
        }
        if (operation.What == Operation::Line)
            painter.drawLine(operation.From, operation.To);
        else
            painter.drawPoint(operation.From);
    }
}

QImage FloorImage(const FloorDrawing &drawing)
{
    QImage image(drawing.Size, QImage::Format_RGB32);
    image.setDotsPerMeterX(drawing.DotsPerMetreX);
    image.setDotsPerMeterY(drawing.DotsPerMetreY);
    return image;
}

int64_t DifferentPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int64_t different = 0;
    for (int y = 0; y < a.height(); ++y) {
        auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            different += (rowA[x] & 0xFFFFFF) != (rowB[x] & 0xFFFFFF);
    }
    return different;
}

// --------------------------------------------------------------- the runs

struct Bench
{
    Session session;
    QLabel scaleLabel; // the main window's Label7
    std::unique_ptr<Form2> form;
    std::unique_ptr<QtWindowSystem> windows;
    fs::path database;
};

struct MapSet
{
    bench::MapKind Kind;
    int64_t Instructions;
    const char *Size;
    fs::path File;
};

bool Resolve(Bench &b, const MapSet &set, FloorDrawing &resolved, std::string &error)
{
    ImageCanvas &canvas = *b.form->MapCanvas();
    FloorDrawing drawing;
    drawing.Font = QFont(QStringLiteral("DejaVu Sans"), 9); // as the canvas prints
    drawing.Foreground = canvas.ForegroundColour();
    drawing.Background = canvas.BackgroundColour();
    Resolver resolver(*b.windows, FullHd, canvas, drawing);
    try {
        DrawMap(b.session, resolver, b.database, set.File);
    } catch (const std::exception &failure) {
        error = failure.what();
        return false;
    }
    const QImage &reference = canvas.Image();
    drawing.Size = reference.size();
    drawing.DotsPerMetreX = reference.dotsPerMeterX();
    drawing.DotsPerMetreY = reference.dotsPerMeterY();
    QImage floor = FloorImage(drawing);
    DrawFloor(drawing, floor);
    int64_t different = DifferentPixels(reference, floor);
    if (different != 0) {
        error = "the floor's image differs from the canvas's in " + std::to_string(different)
                + " pixels: the floor must draw with the canvas's pen and font";
        return false;
    }
    resolved = std::move(drawing);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // A full HD screen of the offscreen platform, so that the drawing runs
    // go through the program's own window system alone, as on a screen.
    const std::string platform = std::string("offscreen:configfile=") + CHARTIS_BENCH_DIR + "/fullhd-screen.json";
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    bench::BenchmarkArguments arguments(argc, argv);
    if (!arguments.Ok)
        return 1;
    QApplication application(arguments.Count, arguments.Values.data());

    test::TempFolder folder("chartis-bench");
    Bench b;
    auto list = folder.Path() / "survey.txt";
    b.database = folder.Path() / "survey.raf";
    bench::WriteSurveyList(list);
    BuildDatabase(b.session, list, b.database);
    b.form = std::make_unique<Form2>();
    b.windows = std::make_unique<QtWindowSystem>(*b.form, b.scaleLabel);
    b.form->show();
    if (auto screen = b.windows->GetScreenSize(); screen.Width != FullHd.Width || screen.Height != FullHd.Height) {
        std::cerr << "the offscreen screen is " << screen.Width << " x " << screen.Height << " twips, not full hd\n";
        return 1;
    }

    std::vector<MapSet> sets;
    for (auto kind : {bench::MapKind::Survey, bench::MapKind::WorstCase})
        for (auto [instructions, size] :
             {std::pair<int64_t, const char *>{10000, "1e4"}, {100000, "1e5"}, {1000000, "1e6"}})
            sets.push_back({kind, instructions, size, {}});

    bench::RatioReporter reporter;
    // Each set's floor, made when it first runs and kept, so that the runs
    // may come in any order.
    std::map<std::string, FloorDrawing> resolved;
    for (auto &set : sets) {
        auto label = "draw-" + bench::MapKindName(set.Kind) + "-" + set.Size;
        set.File = folder.Path() / (label + ".img");
        bench::WriteMapFile(set.File, set.Instructions, set.Kind);
        auto name = "Draw/" + bench::MapKindName(set.Kind) + "/" + set.Size + "/DrawMap";
        auto floor = "Draw/" + bench::MapKindName(set.Kind) + "/" + set.Size + "/Floor";
        const MapSet *current = &set;
        benchmark::RegisterBenchmark(name.c_str(), [&b, current](benchmark::State &state) {
            ImageCanvas &canvas = *b.form->MapCanvas();
            for (auto _ : state) {
                try {
                    DrawMap(b.session, *b.windows, b.database, current->File);
                } catch (const std::exception &failure) {
                    state.SkipWithError(failure.what());
                    break;
                }
                benchmark::DoNotOptimize(canvas.Image().constBits()); // painting is done
            }
            state.SetItemsProcessed(state.iterations() * current->Instructions);
        })->Apply(bench::Repeated);
        benchmark::RegisterBenchmark(floor.c_str(), [&b, &resolved, current, floor](benchmark::State &state) {
            auto found = resolved.find(floor);
            if (found == resolved.end()) {
                FloorDrawing drawing;
                std::string error;
                if (!Resolve(b, *current, drawing, error)) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                found = resolved.emplace(floor, std::move(drawing)).first;
            }
            const FloorDrawing &drawing = found->second;
            QImage image = FloorImage(drawing);
            for (auto _ : state) {
                DrawFloor(drawing, image);
                benchmark::DoNotOptimize(image.constBits());
            }
            state.SetItemsProcessed(state.iterations() * current->Instructions);
            state.counters["operations"] = static_cast<double>(drawing.Operations.size());
        })->Apply(bench::Repeated);
        if (set.Instructions == 1000000 && set.Kind == bench::MapKind::Survey) {
            // The same run with the windows' progress bar watching it: the
            // bar, its paints ten times a second and the events passed then.
            auto watched = "Draw/" + bench::MapKindName(set.Kind) + "/" + set.Size + "/WithProgress";
            benchmark::RegisterBenchmark(watched.c_str(), [&b, current](benchmark::State &state) {
                ImageCanvas &canvas = *b.form->MapCanvas();
                for (auto _ : state) {
                    WorkProgress progress(*b.form, WorkProgress::Work::Draw);
                    DrawOptions options;
                    options.Observer = &progress.ForDraw();
                    DrawMap(b.session, *b.windows, b.database, current->File, options);
                    benchmark::DoNotOptimize(canvas.Image().constBits());
                }
                state.SetItemsProcessed(state.iterations() * current->Instructions);
            })->Apply(bench::Repeated);
            reporter.Compare("draw-progress-" + bench::MapKindName(set.Kind) + "-" + set.Size, watched, name, 1.02,
                             set.Instructions);
            // Two runs' times differ by the machine's noise, about as much
            // as the bar costs; the time the bar takes within each run does
            // not. Timed here is that time alone, and compared with the
            // whole watched run: the bar's share of it.
            auto shown = "Draw/" + bench::MapKindName(set.Kind) + "/" + set.Size + "/BarTime";
            benchmark::RegisterBenchmark(
                shown.c_str(),
                [&b, current](benchmark::State &state) {
                    ImageCanvas &canvas = *b.form->MapCanvas();
                    double share = 0;
                    for (auto _ : state) {
                        const auto began = std::chrono::steady_clock::now();
                        const auto shownBefore = WorkProgress::TimeShown();
                        {
                            WorkProgress progress(*b.form, WorkProgress::Work::Draw);
                            DrawOptions options;
                            options.Observer = &progress.ForDraw();
                            DrawMap(b.session, *b.windows, b.database, current->File, options);
                        }
                        benchmark::DoNotOptimize(canvas.Image().constBits());
                        const std::chrono::duration<double> bar = WorkProgress::TimeShown() - shownBefore;
                        const std::chrono::duration<double> run = std::chrono::steady_clock::now() - began;
                        state.SetIterationTime(bar.count());
                        share = std::max(share, bar.count() / run.count());
                    }
                    state.counters["share"] = share;
                    state.SetItemsProcessed(state.iterations() * current->Instructions);
                })
                ->Apply(bench::RepeatedManualTime)
                // One run an iteration: timed by the bar's few milliseconds,
                // the library would ask for hundreds of runs.
                ->Iterations(1);
            reporter.Compare("draw-progress-bar-share-" + bench::MapKindName(set.Kind) + "-" + set.Size, shown, watched,
                             0.02, set.Instructions);
        }
        // Survey-like maps at their floor; the worst case within half as much again.
        double target = set.Instructions != 1000000 ? 0 : set.Kind == bench::MapKind::Survey ? 1.0 : 1.5;
        reporter.Compare(label, name, floor, target, set.Instructions);
    }

    // Spread through a large database, beside the compact one.
    auto spreadList = folder.Path() / "spread.txt";
    auto spreadDatabase = folder.Path() / "spread.raf";
    auto segments = folder.Path() / "segments-1e5.img";
    bench::WriteSpreadSurveyList(spreadList, 1000000);
    BuildDatabase(b.session, spreadList, spreadDatabase);
    bench::WriteMapFile(segments, 100000, bench::MapKind::Segments);
    {
        QImage images[2];
        int i = 0;
        for (const auto *database : {&b.database, &spreadDatabase}) {
            DrawMap(b.session, *b.windows, *database, segments);
            images[i++] = b.form->MapCanvas()->Image().copy();
        }
        if (int64_t different = DifferentPixels(images[0], images[1]); different != 0) {
            std::cerr << "the spread database draws " << different << " pixels unlike the compact one\n";
            return 1;
        }
    }
    for (const auto &[name, database] : {std::pair<std::string, fs::path>{"Draw/spread/1e5/DrawMap", spreadDatabase},
                                         {"Draw/spread/1e5/Compact", b.database}}) {
        benchmark::RegisterBenchmark(name.c_str(), [&b, database, segments](benchmark::State &state) {
            for (auto _ : state) {
                DrawMap(b.session, *b.windows, database, segments);
                benchmark::DoNotOptimize(b.form->MapCanvas()->Image().constBits());
            }
            state.SetItemsProcessed(state.iterations() * 100000);
        })->Apply(bench::Repeated);
    }
    reporter.Compare("draw-spread-1e6-records", "Draw/spread/1e5/DrawMap", "Draw/spread/1e5/Compact", 1.3, 100000);

    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
