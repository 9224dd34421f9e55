// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Stepping through a recorded drawing run on the real map window, on the
// offscreen platform with a 1920 x 1080 screen: for survey-like and
// worst-case maps of 10^5 instructions over a survey of 10^4 points,
//   - the plain drawing run, the draw command that records the run and
//     shows it by replaying it, and a replay to the middle and to the end
//     from scratch, side by side (fastest of three);
//   - one step forwards, one step backwards, a jump to any step, and a
//     change of the selected instruction with the canvas repainted and its
//     overlay painted on an image of the canvas's size, each
//     timed one by one over a fixed random sequence of steps: the slowest
//     and the mean, against the 50 ms an interactive step may take;
//   - the recorded run's memory per instruction and the pictures of the
//     map canvas kept for going back.
// Lines "STEP <label> <value> <unit> <target> ok|MISSED|info" are the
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

#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/targetlines.h"
#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"
#include "core/map/recordedrun.h"
#include "core/map/session.h"
#include "tests/support/tempfolder.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/instructionwindow.h"
#include "ui/mapoverlay.h"
#include "ui/mapstudy.h"
#include "ui/qtwindowsystem.h"

namespace fs = std::filesystem;
using namespace chartis;

namespace {

constexpr double StepTargetMs = 50;
constexpr int TimedSteps = 200;

bench::TargetLines lines("STEP", 34);

void Line(const std::string &label, double value, const char *unit, double target)
{
    lines.Line(label, value, unit, target);
}

struct Timings
{
    double Slowest = 0, Mean = 0;
};

Timings Each(const std::vector<size_t> &steps, const std::function<void(size_t)> &action)
{
    Timings timings;
    for (size_t step : steps) {
        const double ms = bench::Milliseconds([&] { action(step); });
        timings.Slowest = std::max(timings.Slowest, ms);
        timings.Mean += ms / static_cast<double>(steps.size());
    }
    return timings;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string platform = std::string("offscreen:configfile=") + CHARTIS_BENCH_DIR + "/fullhd-screen.json";
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    QApplication application(argc, argv);

    test::TempFolder folder("chartis-bench-steps");
    auto list = folder.Path() / "survey.txt";
    auto database = folder.Path() / "survey.raf";
    bench::WriteSurveyList(list);
    {
        Session session;
        BuildDatabase(session, list, database);
    }

    // "--instructions N": maps of N instructions instead, for a look at
    // longer ones (the targets are for 10^5).
    int64_t instructions = 100000;
    if (argc == 3 && std::string(argv[1]) == "--instructions")
        instructions = std::stoll(argv[2]);
    const std::string size = instructions == 100000 ? "1e5" : std::to_string(instructions);
    for (auto kind : {bench::MapKind::Survey, bench::MapKind::WorstCase}) {
        const std::string name = bench::MapKindName(kind) + "-" + size;
        const fs::path map = folder.Path() / (name + ".img");
        bench::WriteMapFile(map, instructions, kind);

        Session session;
        QLabel scale;
        Form2 form;
        QtWindowSystem windows(form, scale);
        form.show();
        MapStudy study(form, windows, session);

        const double plain = bench::Fastest(3, [&] { DrawMap(session, windows, database, map); });
        const double recorded = bench::Fastest(3, [&] { study.Draw(database, map); });
        const RecordedRun &run = *study.Run();
        const double middle = bench::Fastest(3, [&] { run.ReplayTo(windows, run.StepCount() / 2); });
        const double whole = bench::Fastest(3, [&] { run.ReplayTo(windows, run.StepCount()); });
        std::printf("== %s: %zu instructions, %zu operations, map canvas %dx%d pixels\n", name.c_str(),
                    run.InstructionCount(), run.AllOperations().size(), form.MapCanvas()->Image().width(),
                    form.MapCanvas()->Image().height());
        Line(name + " plain run", plain, "ms", 0);
        Line(name + " draw command (record+show)", recorded, "ms", 0);
        Line(name + " replay to N/2 from scratch", middle, "ms", 0);
        Line(name + " replay to N from scratch", whole, "ms", 0);

        study.InstructionsItem()->trigger();
        InstructionWindow &listWindow = study.Instructions();
        std::mt19937_64 random(20261224);
        std::uniform_int_distribution<size_t> any(1, run.StepCount() - 1);
        std::vector<size_t> steps(TimedSteps);
        for (auto &step : steps)
            step = any(random);

        // Every step of the sequence is reached from the one before it, so
        // that going back starts from wherever the replay left the canvas.
        study.ShowStep(0);
        const Timings jump = Each(steps, [&](size_t k) { study.ShowStep(k); });
        // One step on from a step, and one back, each timed alone.
        Timings next, previous;
        for (size_t k : steps) {
            study.ShowStep(k);
            const double ms = bench::Milliseconds([&] { study.ShowStep(k + 1); });
            next.Slowest = std::max(next.Slowest, ms);
            next.Mean += ms / TimedSteps;
            study.ShowStep(k);
            const double back1 = bench::Milliseconds([&] { study.ShowStep(k - 1); });
            previous.Slowest = std::max(previous.Slowest, back1);
            previous.Mean += back1 / TimedSteps;
        }
        study.ShowStep(run.StepCount());
        const Timings select = Each(steps, [&](size_t k) {
            listWindow.Select(k);
            // What the screen shows: the canvas's image, the overlay over it.
            form.MapCanvas()->repaint();
            benchmark::DoNotOptimize(study.Overlay().Rendered().constBits());
        });
        Line(name + " next step, slowest", next.Slowest, "ms", StepTargetMs);
        Line(name + " next step, mean", next.Mean, "ms", 0);
        Line(name + " previous step, slowest", previous.Slowest, "ms", StepTargetMs);
        Line(name + " previous step, mean", previous.Mean, "ms", 0);
        Line(name + " jump to any step, slowest", jump.Slowest, "ms", 0);
        Line(name + " jump to any step, mean", jump.Mean, "ms", 0);
        Line(name + " selection change, slowest", select.Slowest, "ms", StepTargetMs);
        Line(name + " selection change, mean", select.Mean, "ms", 0);
        Line(name + " recorded run per instruction",
             static_cast<double>(run.MemoryBytes()) / static_cast<double>(run.InstructionCount()), "bytes", 0);
        Line(name + " kept pictures", static_cast<double>(study.Stepper().KeptPictures()), "", 0);
        Line(name + " kept pictures memory", static_cast<double>(study.Stepper().KeptBytes()) / (1024.0 * 1024.0),
             "MiB", 0);
        study.InstructionsItem()->trigger();
    }
    return lines.Missed() ? 1 : 0;
}
