// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "tests/core/recordbytes.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::ExpectFailure;
using test::RecordingWindowSystem;
using test::TempFolder;

// Writes what it is told into the recorder's lines, so that the order of
// the observer's calls among the operations is seen.
class TellingObserver : public DrawObserver
{
public:
    // Holds the caller's vector by reference. A copy would part these lines from the recorder's,
    // and the order of the calls among the operations would be lost.
    explicit TellingObserver(std::vector<std::string> &lines) : lines_(lines) {}
    void InstructionBegins(int64_t number, TextPlace place, const MapInstruction &instruction) override
    {
        // Instruction number and text line are written apart. They agree in these tests because
        // the maps put one instruction on a line, starting with the first.
        lines_.push_back("begin " + std::to_string(number) + " line " + std::to_string(place.Line) + " "
                         + instruction.Code);
    }
    void PointPlaced(int32_t record, const PointRecord &point, CanvasPoint position) override
    {
        // Record and point number differ: point 1 is in record 4, so its line starts "placed 4
        // point 1".
        lines_.push_back("placed " + std::to_string(record) + " point " + std::to_string(point.Number) + " at "
                         + std::to_string(position.X) + " " + std::to_string(position.Y));
    }
    void InstructionsEnded(int64_t instructions) override { lines_.push_back("ended " + std::to_string(instructions)); }
    bool WatchesPoints() const override { return Points; }
    int64_t InstructionsApart() const override { return Apart; }

    // Answered through WatchesPoints, so a test can change it between two runs and keep the same
    // observer.
    bool Points = true;
    // With 1 each instruction is told; with n, those whose number is a multiple of n.
    int64_t Apart = 1;

private:
    std::vector<std::string> &lines_;
};

// Points 1 (0, 100), 2 (100, 0), 3 (50, 50); the frame puts one map unit on
// ten twips, with the upper-left corner at 400, 400.
class Observed : public testing::Test
{
protected:
    void SetUp() override
    {
        // Three leading records come before the points, so points 1, 2 and 3 are records 4, 5 and
        // 6.
        test::WriteDatabase(
            folder / "db.raf",
            {{3, 0, 0, 0}, {3, 0, 100, 0}, {3, 100, 0, 0}, {1, 0, 100, 10}, {2, 100, 0, 20}, {3, 50, 50, 30}});
        options.Observer = &observer;
        // Stands in for the layout that sizes windows, and fixes the scales by hand. Point 2 at
        // (100, 0) then lands at 400 + (100 - 0) * 10 = 1400 both across and down.
        options.Layout = [](Session &drawn, WindowSystem &) {
            drawn.Frame.ScaleX = 10;
            drawn.Frame.ScaleY = 10;
        };
        // The operations go into the same vector the observer writes to, which makes one list in
        // the order of the run.
        windows.OnLine([this](const std::string &line) { lines.push_back(line); });
    }

    TempFolder folder;
    Session session;
    // Declared ahead of windows and observer, which both write to it, so that it is built before
    // them and destroyed after them.
    std::vector<std::string> lines;
    RecordingWindowSystem windows;
    TellingObserver observer{lines};
    DrawOptions options;
};

TEST_F(Observed, TellsEachInstructionAndPointInTheRunsOrder)
{
    // The chain from 1 to 3 takes in point 2 as well, so the second instruction places three
    // records. The last line, with first point 0, is the end marker.
    auto map = folder.Write("map.img", "L, 3, 1, 2\nD, 9, 1, 3\nS, 4, 3, 0\nL, 0, 0, 0\n");
    DrawMap(session, windows, folder / "db.raf", map, options);
    // Keeps the part up to the placing of point 3 for the third instruction. The minimum matters:
    // resizing a shorter list to 20 would pad it with empty strings and blur the difference shown.
    lines.resize(std::min<size_t>(lines.size(), 20));
    EXPECT_EQ(lines, (std::vector<std::string>{// The frame's own layout: no window is sized.
                                               "clear map", "clear legend", "pointer crosshair", "begin 1 line 1 L",
                                               "placed 4 point 1 at 400 400", "placed 5 point 2 at 1400 1400",
                                               "pen map 2", "line map 400 400 1400 1400 250 0 0", "pen map 1",
                                               // A chain of a style that draws nothing still places its records.
                                               "begin 2 line 2 D", "placed 4 point 1 at 400 400", "point map 400 400",
                                               "placed 5 point 2 at 1400 1400", "pen map 2", "pen map 1",
                                               "placed 6 point 3 at 900 900", "pen map 2", "pen map 1",
                                               "begin 3 line 3 S", "placed 6 point 3 at 900 900"}));
}

// One that only counts the instructions is told no points, and the run
// draws the same.
TEST_F(Observed, OneThatWatchesNoPointsIsToldTheInstructionsAlone)
{
    auto map = folder.Write("map.img", "L, 3, 1, 2\nD, 9, 1, 3\nS, 4, 3, 0\nL, 0, 0, 0\n");
    DrawMap(session, windows, folder / "db.raf", map, options);
    std::vector<std::string> withoutPoints;
    // What is left after dropping the "placed" lines of the full run is what the second run has to
    // give, line by line.
    for (const std::string &line : lines)
        if (line.rfind("placed ", 0) != 0)
            withoutPoints.push_back(line);
    lines.clear();
    observer.Points = false;
    // A fresh session keeps the state left by the first run out of the comparison.
    Session again;
    DrawMap(again, windows, folder / "db.raf", map, options);
    EXPECT_EQ(lines, withoutPoints);
}

// One told only of every n-th instruction (a progress bar) hears of those
// alone, with their own numbers and places, and of the end as ever; the
// run draws the same.
TEST_F(Observed, OneToldOfEveryNthInstructionHearsThoseAndTheEnd)
{
    std::string text;
    for (int i = 0; i < 7; ++i)
        text += "S, 4, 3, 0\n";
    auto map = folder.Write("map.img", text + "L, 0, 0, 0\n");
    // The split further down picks out just "begin" and "ended"; lines about points would land
    // among the operations.
    observer.Points = false;
    struct Case
    {
        int64_t Apart;
        std::vector<std::string> Told;
    };
    // Steps of 3 leave instruction 7 untold, 7 hits the last one, 8 is past the end, and 0 is
    // expected to act like 1.
    const std::vector<Case> cases{
        {3, {"begin 3 line 3 S", "begin 6 line 6 S", "ended 7"}},
        {7, {"begin 7 line 7 S", "ended 7"}},
        {8, {"ended 7"}},
        {0,
         {"begin 1 line 1 S", "begin 2 line 2 S", "begin 3 line 3 S", "begin 4 line 4 S", "begin 5 line 5 S",
          "begin 6 line 6 S", "begin 7 line 7 S", "ended 7"}},
    };
    std::vector<std::string> drawn;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Apart);
        lines.clear();
        observer.Apart = c.Apart;
        Session again;
        DrawMap(again, windows, folder / "db.raf", map, options);
        std::vector<std::string> told, operations;
        // The conditional yields one of the two vectors itself, so the line is appended there and
        // both keep their order.
        for (const std::string &line : lines)
            (line.rfind("begin ", 0) == 0 || line.rfind("ended ", 0) == 0 ? told : operations).push_back(line);
        EXPECT_EQ(told, c.Told);
        // The first case supplies the operations that the later ones are held against.
        if (drawn.empty())
            drawn = operations;
        EXPECT_EQ(operations, drawn);
    }
}

TEST_F(Observed, EndsAfterTheLastInstructionBeforeTheLegend)
{
    auto map = folder.Write("map.img", "S, 4, 3, 0\nL, 0, 0, 0\n");
    DrawMap(session, windows, folder / "db.raf", map, options);
    auto ended = std::find(lines.begin(), lines.end(), "ended 1");
    // Has to stop the test here: the neighbours of an end iterator must not be read.
    ASSERT_NE(ended, lines.end());
    EXPECT_EQ(*std::prev(ended), R"(print map "Σ")");
    EXPECT_EQ(*std::next(ended), R"(print legend "")");
}

TEST_F(Observed, AFailureOfTheLayoutAbandonsTheRunBeforeAnythingIsDrawn)
{
    auto map = folder.Write("map.img", "S, 4, 3, 0\nL, 0, 0, 0\n");
    // Replaces the layout given in SetUp. As the list stays empty, even the clearing of the
    // canvases has to come after the layout.
    options.Layout = [](Session &, WindowSystem &) { throw Failure::ZeroScale(); };
    ExpectFailure(FailureKind::DivisionByZero, [&] { DrawMap(session, windows, folder / "db.raf", map, options); });
    EXPECT_EQ(lines, std::vector<std::string>{});
}

} // namespace
} // namespace chartis
