// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// chartis-trace: runs the core's commands in one process, against one
// session, and prints every operation they ask of the window system, one
// line each. The operations are carried out on the map window's canvases
// as well (offscreen), so that `png` shows what was drawn.
//
//   chartis-trace [--screen-twips WxH] [--quiet] STEP...
//
// Steps: build LIST DB, draw DB MAPFILE, press X Y, scale, frame, png DIR.
//
// Only the draw and png steps need the canvases. A run without them starts
// no Qt at all: where the tool is built in two (CHARTIS_TRACE_CANVASES
// names the one with canvases), this one loads no Qt library either, and
// hands a run that needs the canvases over to the other.

#ifdef CHARTIS_TRACE_WITH_QT
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QString>
#endif

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/build/databasebuild.h"
#include "core/command/commandline.h"
#include "core/map/drawmap.h"
#include "core/map/mapcanvas.h"
#include "core/map/mapframe.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/support/recordingwindowsystem.h"
#ifdef CHARTIS_TRACE_WITH_QT
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/qtwindowsystem.h"
#include "ui/twips.h"
#endif
#ifdef CHARTIS_TRACE_CANVASES
#include "core/command/handover.h"
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using chartis::test::TraceNumber;
using chartis::test::TraceText;

constexpr const char *Usage = R"(usage: chartis-trace [--screen-twips WxH] [--quiet] STEP...

Runs the commands of chartis in one session and prints every operation that
they ask of the window system, one line each.

options:
  --screen-twips WxH  the screen size in twips (default 28800x16200)
  --quiet             print only the ok, fail and frame lines
  --help              print this text

steps, run left to right:
  build LIST DB       build the database DB from the coordinate list LIST
  draw DB MAPFILE     draw the map of DB after the instructions of MAPFILE
  press X Y           a press on the map canvas at (X, Y) twips
  scale               switch the scale option
  frame               print the map frame: layout, extents and scales
  png DIR             write DIR/map.png and DIR/legend.png, 15 twips a pixel
)";

#if defined(CHARTIS_TRACE_WITH_QT) || defined(CHARTIS_TRACE_CANVASES)
constexpr bool HasCanvases = true;
#else
constexpr bool HasCanvases = false;
#endif

enum class StepKind { Build, Draw, Press, Scale, Frame, Png };

struct Step
{
    StepKind Kind = StepKind::Frame;
    std::string Name;
    std::filesystem::path First;
    std::filesystem::path Second;
    float X = 0;
    float Y = 0;
};

struct Arguments
{
    chartis::ScreenSize Screen{28800, 16200};
    bool Quiet = false;
    bool Help = false;
    std::vector<Step> Steps;
};

struct UsageError
{
    std::string Text;
};

template <typename Real> std::optional<Real> ParseReal(std::string_view text)
{
    Real value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

chartis::ScreenSize ParseScreen(std::string_view text)
{
    auto cross = text.find('x');
    if (cross != std::string_view::npos) {
        auto width = ParseReal<double>(text.substr(0, cross));
        auto height = ParseReal<double>(text.substr(cross + 1));
        if (width && height && *width >= 0 && *height >= 0)
            return {*width, *height};
    }
    throw UsageError{"--screen-twips wants WIDTHxHEIGHT in twips, such as 28800x16200, not \"" + std::string(text)
                     + "\""};
}

// Every argument is checked before any step runs.
Arguments ParseArguments(const std::vector<std::string> &words)
{
    Arguments arguments;
    size_t at = 0;
    auto next = [&](std::string_view step, const char *what) {
        if (at >= words.size())
            throw UsageError{std::string(step) + " wants " + what};
        return std::string_view(words[at++]);
    };
    while (at < words.size()) {
        std::string_view word = words[at++];
        Step step;
        step.Name = std::string(word);
        if (word == "--help" || word == "-h") {
            arguments.Help = true;
            continue;
        } else if (word == "--quiet") {
            arguments.Quiet = true;
            continue;
        } else if (word == "--screen-twips") {
            arguments.Screen = ParseScreen(next(word, "WIDTHxHEIGHT"));
            continue;
        } else if (word == "build") {
            step.Kind = StepKind::Build;
            step.First = chartis::PathFromText(next(word, "LIST DB"));
            step.Second = chartis::PathFromText(next(word, "LIST DB"));
        } else if (word == "draw") {
            step.Kind = StepKind::Draw;
            step.First = chartis::PathFromText(next(word, "DB MAPFILE"));
            step.Second = chartis::PathFromText(next(word, "DB MAPFILE"));
        } else if (word == "press") {
            step.Kind = StepKind::Press;
            for (float *coordinate : {&step.X, &step.Y}) {
                auto text = next(word, "X Y");
                auto value = ParseReal<float>(text);
                if (!value)
                    throw UsageError{"press wants two numbers, X and Y in twips, not \"" + std::string(text) + "\""};
                *coordinate = *value;
            }
        } else if (word == "scale") {
            step.Kind = StepKind::Scale;
        } else if (word == "frame") {
            step.Kind = StepKind::Frame;
        } else if (word == "png") {
            if (!HasCanvases)
                throw UsageError{"png needs the canvases, and this chartis-trace is built without Qt"};
            step.Kind = StepKind::Png;
            step.First = chartis::PathFromText(next(word, "DIR"));
        } else {
            throw UsageError{"unknown step \"" + std::string(word) + "\""};
        }
        arguments.Steps.push_back(std::move(step));
    }
    if (arguments.Steps.empty() && !arguments.Help)
        throw UsageError{"no step given"};
    return arguments;
}

void Print(std::string_view line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void PrintFrame(const chartis::MapFrame &f)
{
    Print("frame screen " + std::to_string(f.ScreenWidth) + " " + std::to_string(f.ScreenHeight) + " usable "
          + std::to_string(f.UsableWidth) + " " + std::to_string(f.UsableHeight) + " margin "
          + std::to_string(f.MarginX) + " " + std::to_string(f.MarginY) + " legend " + std::to_string(f.LegendWidth)
          + " map " + std::to_string(f.MapWidth) + " " + std::to_string(f.MapHeight));
    Print("extents " + TraceNumber(f.MinX) + " " + TraceNumber(f.MaxX) + " " + TraceNumber(f.MinY) + " "
          + TraceNumber(f.MaxY));
    Print("scales " + TraceNumber(f.ScaleX) + " " + TraceNumber(f.ScaleY));
}

#ifdef CHARTIS_TRACE_WITH_QT
// Pixels are what the png step is for: Qt's quality 80 is zlib's lightest
// compression (level 1), several times faster than the default, in
// somewhat larger files.
constexpr int PngQuality = 80;

void SaveImage(const QImage &image, const std::filesystem::path &path)
{
    if (!image.save(QString::fromStdString(chartis::PathText(path)), "PNG", PngQuality))
        throw chartis::Failure(chartis::FailureKind::Open, "δεν γράφεται η εικόνα «" + chartis::PathText(path) + "»");
}

void WritePng(chartis::Form2 &form2, const std::filesystem::path &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw chartis::Failure(chartis::FailureKind::Open,
                               "δεν δημιουργείται ο φάκελος «" + chartis::PathText(folder) + "»");
    SaveImage(form2.MapCanvas()->Image(), folder / "map.png");
    SaveImage(form2.LegendCanvas()->Image(), folder / "legend.png");
}

#endif

[[maybe_unused]] bool NeedsCanvases(const Arguments &arguments)
{
    for (const auto &step : arguments.Steps)
        if (step.Kind == StepKind::Draw || step.Kind == StepKind::Png)
            return true;
    return false;
}

// The steps, recorded by `windows`; `showMapWindow` and `writePng` are
// given only where there are canvases.
void RunSteps(const Arguments &arguments, chartis::Session &session, chartis::test::RecordingWindowSystem &windows,
              const std::function<void()> &showMapWindow,
              const std::function<void(const std::filesystem::path &)> &writePng)
{
    windows.SetQuiet(arguments.Quiet);
    windows.OnLine([](const std::string &line) { Print(line); });
    for (const auto &step : arguments.Steps) {
        try {
            switch (step.Kind) {
            case StepKind::Build: chartis::BuildDatabase(session, step.First, step.Second); break;
            case StepKind::Draw:
                // As the draw command does: the map window is shown, then drawn.
                showMapWindow();
                chartis::DrawMap(session, windows, step.First, step.Second);
                break;
            case StepKind::Press: chartis::PressMapCanvas(session, windows, step.X, step.Y); break;
            case StepKind::Scale: chartis::SwitchScaleOption(session, windows); break;
            case StepKind::Frame: PrintFrame(session.Frame); break;
            case StepKind::Png: writePng(step.First); break;
            }
            Print("ok " + step.Name);
        } catch (const chartis::Failure &failure) {
            Print("fail " + std::string(chartis::FailureKindName(failure.Kind())) + " " + TraceText(failure.what()));
        }
    }
    std::fflush(stdout);
}

#ifdef CHARTIS_TRACE_WITH_QT
void RunWithCanvases(const Arguments &arguments, char *programName)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees no argument of ours.
    static int qtArgc = 1;
    static char *qtArgv[] = {programName, nullptr};
    QApplication application(qtArgc, qtArgv);
    // Before any window is made: the canvases' images get one pixel per 15
    // twips (the png step's), whatever the display.
    constexpr double pngTwipsPerPixel = 15;
    chartis::SetTwipsPerPixel(pngTwipsPerPixel);

    chartis::Session session;
    QLabel scaleLabel; // the main window's Label7
    chartis::Form2 form2;
    chartis::QtWindowSystem qtWindows(form2, scaleLabel);
    chartis::test::RecordingWindowSystem windows(arguments.Screen, &qtWindows);
    RunSteps(
        arguments, session, windows, [&form2] { form2.show(); },
        [&form2](const std::filesystem::path &folder) { WritePng(form2, folder); });
}
#endif

int Run(const Arguments &arguments, [[maybe_unused]] char **argv)
{
#if defined(CHARTIS_TRACE_WITH_QT)
    if (NeedsCanvases(arguments)) {
        RunWithCanvases(arguments, argv[0]);
        return 0;
    }
#elif defined(CHARTIS_TRACE_CANVASES)
    if (NeedsCanvases(arguments)) {
        // The tool with the canvases lies beside this one.
        chartis::HandOver(chartis::ProgramBesideThisOne(CHARTIS_TRACE_CANVASES), argv);
    }
#endif
    // Without canvases anywhere (a build without Qt), a draw step draws
    // into the recorder alone; a png step was refused with the arguments.
    chartis::Session session;
    chartis::test::RecordingWindowSystem windows(arguments.Screen);
    RunSteps(
        arguments, session, windows, [] {}, [](const std::filesystem::path &) {});
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // The trace's lines end in a line feed alone, as everywhere.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    static char output[1 << 16];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);
    Arguments arguments;
    try {
        arguments = ParseArguments(chartis::CommandLineArguments(argc, argv));
    } catch (const UsageError &error) {
        std::fprintf(stderr, "chartis-trace: %s\n\n%s", error.Text.c_str(), Usage);
        return 2;
    }
    if (arguments.Help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // A failure that is no Failure is a fault of the program: it ends the run.
    try {
        return Run(arguments, argv);
    } catch (const std::exception &fault) {
        std::fflush(stdout);
        std::fprintf(stderr, "chartis-trace: %s\n", fault.what());
        return 1;
    }
}
