// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The ground in the real map window, on the offscreen platform with a
// 1920 x 1080 screen: «Ισοϋψείς» turned on over a drawn map, timed from
// the item up to the map canvas painted with the contours over it
// (the drawing run's breaklines, the points read, the surface, the
// contours, the overlay), as the window does it, with its progress bar:
//   - the example lofos, against 50 ms;
//   - a synthetic hill of 10^5 points (bench/terrain/terrainhill.h) at
//     the round interval, against 1 s, and how often the bar was painted;
// and, for information, «Τρίγωνα» on the same, the 10^5 points at 1 m,
// and a step of «Βήμα-βήμα κατασκευή ισοϋψών» in the middle and at the
// end of the construction. Lines "GROUND <label> <value> <unit> <target>
// ok|MISSED|info" are the summary that bench/run.sh collects.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/targetlines.h"
#include "bench/terrain/terrainhill.h"
#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/mapstudy.h"
#include "ui/progress.h"
#include "ui/qtwindowsystem.h"
#include "ui/terrainview.h"

namespace fs = std::filesystem;
using namespace chartis;

namespace {

bench::TargetLines lines("GROUND", 56);

// The map window with a drawing of `map` over `database`.
struct Window
{
    Session session;
    QLabel scale;
    Form2 form;
    QtWindowSystem windows{form, scale};
    MapStudy study{form, windows, session};
    TerrainView &ground = study.Ground();

    Window(const fs::path &database, const fs::path &map)
    {
        form.show();
        study.Draw(database, map);
    }
    void Paint() { (void)form.MapCanvas()->grab(); }
    // From the item to the canvas painted; the ground made anew each time.
    double Show(QAction *item)
    {
        item->setChecked(false);
        ground.Redrawn(true);
        return bench::Milliseconds([&] {
            item->setChecked(true);
            Paint();
        });
    }
    double Fastest(QAction *item, int runs)
    {
        double best = 1e300;
        for (int i = 0; i < runs; ++i)
            best = std::min(best, Show(item));
        item->setChecked(false);
        return best;
    }
};

void SetInterval(const QString &interval)
{
    QSettings settings;
    settings.setValue(QStringLiteral("terrain/interval"), interval);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string platform = std::string("offscreen:configfile=") + CHARTIS_BENCH_DIR + "/fullhd-screen.json";
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    QApplication application(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QTemporaryDir folder;
    const fs::path work = folder.path().toStdString();
    int paints = 0;
    WorkProgress::SetPaintWatcher([&paints](const QWidget &, const QLabel &, const QProgressBar &) { ++paints; });

    {
        const fs::path database = work / "lofos.raf";
        Session building;
        BuildDatabase(building, fs::path(CHARTIS_EXAMPLES) / "lofos.txt", database);
        Window window(database, fs::path(CHARTIS_EXAMPLES) / "lofos.img");
        window.Paint();
        const double contours = window.Fastest(window.ground.ContoursItem(), 10);
        window.ground.ContoursItem()->setChecked(true);
        std::printf("== lofos: %zu points, %zu triangles, %zu contour lines\n",
                    window.ground.Terrain()->Surface.Vertices.size(), window.ground.Terrain()->Surface.Triangles.size(),
                    window.ground.Terrain()->Contours.Lines.size());
        window.ground.ContoursItem()->setChecked(false);
        lines.Line("lofos «Ισοϋψείς» shown", contours, "ms", 50);
        lines.Line("lofos «Τρίγωνα» shown", window.Fastest(window.ground.TrianglesItem(), 10), "ms", 0);
    }

    {
        const auto hill = bench::TerrainHill(100000);
        const fs::path list = work / "hill.txt", database = work / "hill.raf", map = work / "hill.img";
        {
            std::ofstream out(list);
            char line[128];
            for (size_t i = 0; i < hill.size(); ++i) {
                std::snprintf(line, sizeof line, "%zu, %.3f, %.3f, %.3f\n", i % 10000 + 1, hill[i].X, hill[i].Y,
                              hill[i].Elevation);
                out << line;
            }
            out << "0, 0, 0, 0\n";
            std::ofstream instructions(map);
            for (int i = 1; i <= 200; ++i)
                instructions << "X, 25, " << i * 37 << ", 0\n";
            instructions << "L, 0, 0, 0\n";
        }
        Session building;
        BuildDatabase(building, list, database);
        Window window(database, map);
        window.Paint();
        paints = 0;
        const double contours = window.Fastest(window.ground.ContoursItem(), 3);
        const int barPaints = paints;
        window.ground.ContoursItem()->setChecked(true);
        const MapTerrain &terrain = *window.ground.Terrain();
        std::printf("== 1e5: %zu points, %zu triangles, interval %s m, %zu contour lines\n",
                    terrain.Surface.Vertices.size(), terrain.Surface.Triangles.size(),
                    ContourIntervalText(terrain.Settings.Interval).c_str(), terrain.Contours.Lines.size());
        lines.Line("1e5 points «Ισοϋψείς» shown", contours, "ms", 1000);
        lines.Line("1e5 points progress bar paints (3 runs)", barPaints, "", 0);
        {
            // The bar shown from the start and painted ten times a second,
            // as for work that runs past its half-second delay.
            using namespace std::chrono_literals;
            WorkProgress::SetDelay(0ms);
            paints = 0;
            const double withBar = window.Fastest(window.ground.ContoursItem(), 3);
            lines.Line("1e5 points «Ισοϋψείς» shown, the bar from the start", withBar, "ms", 1000);
            lines.Line("1e5 points progress bar paints then (3 runs)", paints, "", 0);
            WorkProgress::SetDelay(500ms);
        }

        // A step of the construction: the pieces so far painted.
        window.ground.SteppingItem()->setChecked(true);
        window.ground.SteppingItem()->setChecked(false);
        const double stepping = bench::Milliseconds([&] {
            window.ground.SteppingItem()->setChecked(true);
            window.Paint();
        });
        lines.Line("1e5 points stepping on (construction made)", stepping, "ms", 0);
        const size_t steps = window.ground.Steps();
        std::printf("== 1e5 construction: %zu steps, %zu pieces, overlay %s\n", steps,
                    window.ground.Construction() ? window.ground.Construction()->Pieces.size() : size_t{0},
                    window.form.MapCanvas()->findChildren<QWidget *>().isEmpty() ? "none" : "there");
        QPushButton *next = window.ground.Panel()->findChild<QPushButton *>(QStringLiteral("Next"));
        window.ground.ShowStep(steps / 2);
        lines.Line("1e5 points a step in the middle",
                   bench::Fastest(5,
                                  [&] {
                                      next->click();
                                      window.Paint();
                                  }),
                   "ms", 0);
        window.ground.ShowStep(steps - 6);
        lines.Line("1e5 points a step at the end",
                   bench::Fastest(5,
                                  [&] {
                                      next->click();
                                      window.Paint();
                                  }),
                   "ms", 0);
        window.ground.SteppingItem()->setChecked(false);
        window.ground.ContoursItem()->setChecked(false);
        lines.Line("1e5 points «Τρίγωνα» shown", window.Fastest(window.ground.TrianglesItem(), 3), "ms", 0);
    }
    {
        // At 1 m: some 80 levels instead of the round interval's.
        SetInterval(QStringLiteral("1"));
        const fs::path database = work / "hill.raf", map = work / "hill.img";
        Window window(database, map);
        window.Paint();
        const double contours = window.Fastest(window.ground.ContoursItem(), 3);
        window.ground.ContoursItem()->setChecked(true);
        std::printf("== 1e5 at 1 m: %zu contour lines\n", window.ground.Terrain()->Contours.Lines.size());
        lines.Line("1e5 points «Ισοϋψείς» at 1 m shown", contours, "ms", 0);
    }
    return lines.Missed() ? 1 : 0;
}
