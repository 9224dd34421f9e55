// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Zooming and moving the map on the real map window, on the offscreen
// platform with a 1920 x 1080 screen, for survey-like maps of 10^4 and
// 10^6 instructions over a survey of 10^4 points: the plain drawing run
// and the draw command side by side with
//   - the scene of the recorded run, made once at the first zoom, and how
//     many of its primitives a view of half the map draws;
//   - a redraw of the map canvas for a new view (zoom 2 to 64 about random
//     places, and moves of a tenth of the canvas), each timed alone up to
//     the canvas's image, slowest and mean, against 16 ms for 10^4
//     instructions and 150 ms for 10^6;
//   - Ctrl+0, back to the drawing as laid out.
// Lines "VIEW <label> <value> <unit> <target> ok|MISSED|info" are the
// summary that bench/run.sh collects.

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/benchdata.h"
#include "bench/targetlines.h"
#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"
#include "core/map/mapscene.h"
#include "core/map/recordedrun.h"
#include "core/map/session.h"
#include "tests/support/tempfolder.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/mapstudy.h"
#include "ui/mapviewport.h"
#include "ui/qtwindowsystem.h"

namespace fs = std::filesystem;
using namespace chartis;

namespace {

constexpr int TimedViews = 60;

bench::TargetLines lines("VIEW", 40);

void Line(const std::string &label, double value, const char *unit, double target)
{
    lines.Line(label, value, unit, target);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string platform = std::string("offscreen:configfile=") + CHARTIS_BENCH_DIR + "/fullhd-screen.json";
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    QApplication application(argc, argv);

    test::TempFolder folder("chartis-bench-view");
    auto list = folder.Path() / "survey.txt";
    auto database = folder.Path() / "survey.raf";
    bench::WriteSurveyList(list);
    {
        Session session;
        BuildDatabase(session, list, database);
    }

    for (const auto &[instructions, size, target] :
         {std::tuple{int64_t{10000}, "1e4", 16.0}, std::tuple{int64_t{1000000}, "1e6", 150.0}}) {
        const std::string name = std::string("survey-") + size;
        const fs::path map = folder.Path() / (name + ".img");
        bench::WriteMapFile(map, instructions, bench::MapKind::Survey);

        Session session;
        QLabel scale;
        Form2 form;
        QtWindowSystem windows(form, scale);
        form.show();
        MapStudy study(form, windows, session);
        MapViewport &viewport = form.Viewport();
        ImageCanvas &canvas = *form.MapCanvas();

        const double plain = bench::Fastest(3, [&] {
            DrawMap(session, windows, database, map);
            (void)canvas.Image();
        });
        const double drawn = bench::Fastest(3, [&] {
            study.Draw(database, map);
            (void)canvas.Image();
        });
        std::printf("== %s: %zu instructions, map canvas %dx%d pixels\n", name.c_str(), study.Run()->InstructionCount(),
                    canvas.Image().width(), canvas.Image().height());
        Line(name + " plain run (full draw)", plain, "ms", 0);
        Line(name + " draw command (record+show)", drawn, "ms", 0);
        const double scene = bench::Fastest(3, [&] { const MapScene made(*study.Run(), study.DrawnFrame()); });
        Line(name + " scene, made once", scene, "ms", 0);
        const MapScene made(*study.Run(), study.DrawnFrame());
        {
            const MapView half = ZoomedAbout(MapView{}, 2, {viewport.Width() / 2, viewport.Height() / 2});
            const CanvasBox box = BaseBoxFromView(half, {0, 0, viewport.Width(), viewport.Height()});
            size_t count = 0;
            const double ms = bench::Fastest(3,
                                             [&] { count = made.InBox(box, made.Primitives().size(), 0, 0).size(); });
            Line(name + " primitives in view at zoom 2", static_cast<double>(count), "", 0);
            Line(name + " finding them", ms, "ms", 0);
            size_t all = 0;
            (void)bench::Fastest(1, [&] {
                all = made.InBox({-1e9, -1e9, 1e9, 1e9}, made.Primitives().size(), 0, 0).size();
            });
            Line(name + " primitives of the whole map", static_cast<double>(all), "", 0);
            Line(name + " primitives recorded", static_cast<double>(made.Primitives().size()), "", 0);
        }
        Line(name + " scene per instruction",
             static_cast<double>(made.MemoryBytes()) / static_cast<double>(instructions), "bytes", 0);

        std::mt19937_64 random(20261224);
        std::uniform_real_distribution<double> across(0.1, 0.9);
        const double zooms[] = {2, 4, 8, 16, 64};
        const double width = viewport.Width(), height = viewport.Height();
        // The first zoom makes the scene.
        const double first = bench::Milliseconds([&] {
            viewport.ZoomAbout(2, QPointF(width / 30, height / 30));
            (void)canvas.Image();
        });
        Line(name + " first zoom (scene made)", first, "ms", 0);
        for (double zoom : zooms) {
            double slowest = 0, mean = 0;
            for (int i = 0; i < TimedViews; ++i) {
                const CanvasPlace about{across(random) * width, across(random) * height};
                MapView view = ZoomedAbout(MapView{}, zoom, about);
                if (i % 2 == 1) // a move of a tenth of the canvas
                    view = Moved(view, width / 10, -height / 10);
                const double ms = bench::Milliseconds([&] {
                    viewport.SetView(view);
                    (void)canvas.Image();
                });
                slowest = std::max(slowest, ms);
                mean += ms / TimedViews;
            }
            const std::string label = name + " zoom " + std::to_string(static_cast<int>(zoom)) + " and moves";
            Line(label + ", slowest", slowest, "ms", target);
            Line(label + ", mean", mean, "ms", 0);
        }
        const double home = bench::Milliseconds([&] {
            viewport.ShowWhole();
            (void)canvas.Image();
        });
        Line(name + " Ctrl+0, the drawing as laid out", home, "ms", 0);
    }
    return lines.Missed() ? 1 : 0;
}
