// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/map/drawmap.h"
#include "core/map/recordedrun.h"
#include "core/map/session.h"
#include "core/map/surveypoints.h"
#include "tests/core/recordbytes.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::RecordingWindowSystem;
using test::TempFolder;

// The canvas lines of a trace: what the canvases show, without the
// window's layout and the pointer.
std::vector<std::string> CanvasLines(const std::vector<std::string> &lines)
{
    std::vector<std::string> kept;
    for (const auto &line : lines) {
        // Takes the whole first word, so "pointer crosshair" is dropped although it begins with
        // "point". A line without a space is its own first word, since find then returns npos.
        auto word = line.substr(0, line.find(' '));
        if (word == "clear" || word == "point" || word == "line" || word == "lineto" || word == "print"
            || word == "pen")
            kept.push_back(line);
    }
    return kept;
}

// Points 10, 11, 12, 13 in records 4 to 7 on a diagonal, 7 (a house) in
// record 8; one map unit on ten twips.
class Recorded : public testing::Test
{
protected:
    void SetUp() override
    {
        // The three leading records are not survey points: their first field is the number of
        // points that follow, 5 here, and the coordinates span 0 to 100 both ways. Changing the
        // number of points means changing that field too.
        test::WriteDatabase(database, {{5, 0, 0, 0},
                                       {5, 0, 100, 0},
                                       {5, 100, 0, 0},
                                       {10, 0, 100, 1.5},
                                       {11, 25, 75, 2},
                                       {12, 50, 50, 3},
                                       {13, 75, 25, 4},
                                       {7, 100, 0, 5}});
        // A fixed scale keeps the expected places round and independent of the screen. Point 12 at
        // (50, 50) lies at 400 + 50 * 10 = 900 across and 400 + (100 - 50) * 10 = 900 down.
        options.Layout = [](Session &run, WindowSystem &) {
            run.Frame.ScaleX = 10;
            run.Frame.ScaleY = 10;
        };
    }

    // The trace of a plain run of `map`, as the screen would get it.
    std::vector<std::string> PlainRun(const std::string &map)
    {
        // Uses its own session, so the expected trace does not depend on what a recording left in
        // the fixture's session.
        Session fresh;
        RecordingWindowSystem windows;
        // A failure is swallowed on purpose: what was drawn before it is the expected trace for
        // the failing runs.
        try {
            DrawMap(fresh, windows, database, folder.Write("plain.img", map), options);
        } catch (const Failure &) {
        }
        return CanvasLines(windows.Lines());
    }

    // Records a run of `map` into `run`, passing it on to `screen`.
    void Record(RecordedRun &run, const std::string &map)
    {
        // The observer goes into a copy, because PlainRun uses the fixture's options and must stay
        // unobserved.
        DrawOptions recording = options;
        recording.Observer = &run;
        try {
            // The recorder is passed twice over: as the window system it receives the drawing
            // calls, as the observer it learns which instruction they belong to.
            DrawMap(session, run, database, folder.Write("map.img", map), recording);
        } catch (const Failure &failure) {
            // The recorder does not see the exception that leaves DrawMap, so the caller has to
            // hand the failure over; the tests of HasFailed and FailingInstruction build on this
            // call.
            run.Failed(failure);
        }
    }

    std::vector<std::string> Replayed(const RecordedRun &run, size_t k)
    {
        // Returns the trace unfiltered. Comparing it with the filtered PlainRun therefore also
        // checks that a replay sends no layout or pointer lines.
        RecordingWindowSystem windows;
        run.ReplayTo(windows, k);
        return windows.Lines();
    }

    // Has to stand before database, whose initializer uses it; members are initialized in the
    // order of their declaration.
    TempFolder folder;
    std::filesystem::path database = folder / "db.raf";
    Session session;
    DrawOptions options;
};

// The order is part of the tests, which address instructions by 1-based position: instruction 3 is
// the house, Instructions[2]. The first four rows draw; then come a segment style that draws
// nothing, a chain that draws just its start dot, and a symbol code without a symbol.
const std::vector<std::string> Instructions{"L, 3, 10, 13", "D, 2, 10, 13", "S, 4, 7, 0", "X, 25, 12, 0",
                                            "L, 9, 10, 11", "D, 0, 11, 13", "S, 6, 10, 0"};

// Builds a map file from the first count rows and a tail; count must not exceed
// Instructions.size(). The default tail is the end marker, which is not counted as an instruction.
// Passing "" leaves the file without one, and other tails put a bad row after good ones.
std::string MapOf(size_t count, const std::string &tail = "L, 0, 0, 0\n")
{
    std::string map;
    for (size_t i = 0; i < count; ++i)
        map += Instructions[i] + "\n";
    return map + tail;
}

TEST_F(Recorded, PassesTheRunOnUnchanged)
{
    RecordingWindowSystem screen;
    RecordedRun run(&screen);
    Record(run, MapOf(Instructions.size()));
    // Both sides are reduced to canvas lines, since the recorder also passes on calls such as the
    // pointer's.
    EXPECT_EQ(CanvasLines(screen.Lines()), PlainRun(MapOf(Instructions.size())));
    EXPECT_TRUE(run.Ended());
    EXPECT_FALSE(run.HasFailed());
    EXPECT_EQ(run.InstructionCount(), Instructions.size());
    EXPECT_EQ(run.StepCount(), Instructions.size());
}

TEST_F(Recorded, StepKIsTheRunOfTheFileCutAfterK)
{
    RecordedRun run;
    Record(run, MapOf(Instructions.size()));
    // Includes k = 0, a file holding nothing but the end marker. Each cut file is a complete run,
    // so the replay has to finish as such a run does, not merely stop after instruction k.
    for (size_t k = 0; k <= Instructions.size(); ++k)
        EXPECT_EQ(Replayed(run, k), PlainRun(MapOf(k))) << "k = " << k;
}

TEST_F(Recorded, AQuietRunDrawsNothingButLaysOut)
{
    RecordingWindowSystem screen;
    // With false the recorder keeps the drawing from the screen. It still records it in full, as
    // the replay at the end shows.
    RecordedRun run(&screen, false);
    Record(run, MapOf(3));
    EXPECT_EQ(CanvasLines(screen.Lines()), std::vector<std::string>{});
    EXPECT_EQ(screen.Lines(), std::vector<std::string>{"pointer crosshair"});
    EXPECT_EQ(Replayed(run, 3), PlainRun(MapOf(3)));
}

TEST_F(Recorded, KeepsEachInstructionWithItsOperationsAndPoints)
{
    RecordedRun run;
    Record(run, MapOf(Instructions.size()));
    // The accessors below count instructions from 1, so the count is settled before they are used.
    ASSERT_EQ(run.InstructionCount(), 7u);
    EXPECT_EQ(run.Code(2), "D");
    EXPECT_EQ(run.Instruction(2).Place.Line, 2);
    EXPECT_EQ(run.Instruction(3).Mode, 4);

    // The segment: pen 2, its line, pen 1.
    auto segment = run.Operations(1);
    // Points 10 and 13 are (0, 100) and (75, 25): at scale 10 with the corner at 400 they lie at
    // (400, 400) and (1150, 1150).
    ASSERT_EQ(segment.size(), 3u);
    EXPECT_EQ(segment[1].What, RecordedOperation::Kind::Line);
    EXPECT_EQ(segment[1].X1, 400);
    EXPECT_EQ(segment[1].Y1, 400);
    EXPECT_EQ(segment[1].X2, 1150);
    EXPECT_EQ(segment[1].Y2, 1150);

    // The chain: its start dot, then three steps whose starts are known.
    auto chain = run.Operations(2);
    // One dot plus three steps of pen 2, lineto, pen 1 makes ten. Index 5 is thus the lineto of
    // the second step, from point 11 at 650 to point 12 at 900.
    ASSERT_EQ(chain.size(), 10u);
    EXPECT_EQ(chain[0].What, RecordedOperation::Kind::Point);
    EXPECT_EQ(chain[5].What, RecordedOperation::Kind::LineTo);
    // A lineto call names no start, so the recorder has to derive it from the place reached
    // before; FromKnown says that it could.
    EXPECT_TRUE(chain[5].FromKnown);
    EXPECT_EQ(chain[5].X1, 650);
    EXPECT_EQ(chain[5].X2, 900);
    std::vector<int32_t> numbers;
    // The instruction names 10 and 13 alone; the points between them come from the database and
    // must be kept in drawing order.
    for (const auto &placed : run.Placed(2))
        numbers.push_back(placed.Number);
    EXPECT_EQ(numbers, (std::vector<int32_t>{10, 11, 12, 13}));

    // The house: its dot and its text at the dot.
    auto house = run.Operations(3);
    ASSERT_EQ(house.size(), 2u);
    EXPECT_EQ(house[1].What, RecordedOperation::Kind::Text);
    EXPECT_EQ(run.Text(house[1]), "Σ");
    // Like a lineto, a print call carries no position. The recorder takes it from the dot before:
    // the house at (100, 0) lies at 400 + 100 * 10 = 1400 both ways.
    EXPECT_TRUE(house[1].FromKnown);
    EXPECT_EQ(house[1].X1, 1400);
    EXPECT_EQ(house[1].Y1, 1400);

    // A symbol code without a symbol still reads its point and draws nothing.
    EXPECT_EQ(run.Operations(7).size(), 0u);
    EXPECT_EQ(run.Placed(7).size(), 1u);
}

struct FailingCase
{
    const char *name;
    std::string map;
    // Equal to failing when the row was read and its drawing failed; one less when the row itself
    // could not be read, as no instruction exists to record then.
    size_t recorded;         // instructions recorded
    size_t failing;          // the failing instruction
    std::string unread = {}; // its row, when it was not read whole
};

// Takes the parameter through WithParamInterface, because Recorded is already a testing::Test and
// TestWithParam would bring in a second one.
class FailingRun : public Recorded, public testing::WithParamInterface<FailingCase>
{
};

TEST_P(FailingRun, SelectsTheFailingInstructionAndDrawsNoLegendThere)
{
    const FailingCase &param = GetParam();
    RecordedRun run;
    Record(run, param.map);
    // Must hold before going on, since RunFailure() is dereferenced further down.
    ASSERT_TRUE(run.HasFailed());
    EXPECT_EQ(run.InstructionCount(), param.recorded);
    EXPECT_EQ(run.FailingInstruction(), param.failing);
    EXPECT_EQ(run.StepCount(), param.failing);
    // Steps before the failure look like complete runs of shorter files, legend included. This
    // comparison needs the good rows of a case to come from MapOf.
    for (size_t k = 0; k < param.failing; ++k) {
        EXPECT_TRUE(run.LegendAfter(k));
        EXPECT_EQ(Replayed(run, k), PlainRun(MapOf(k))) << "k = " << k;
    }
    EXPECT_FALSE(run.LegendAfter(param.failing));
    if (param.failing > param.recorded) {
        EXPECT_EQ(UnreadInstructionDescription(*run.RunFailure()), param.unread);
    }
    // The failing step is replayable too and shows what was drawn up to the failure, such as a
    // chain's start dot.
    EXPECT_EQ(Replayed(run, param.failing), PlainRun(param.map));
}

// The first two cases fail after reading their row: point 99 is not in the database, and the chain
// from 13 to 10 runs against the record order. In the first, the good row after the failure is not
// recorded. An end marker with too few values counts as a missing one, hence the same description.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailingRun,
    testing::Values(FailingCase{"PointWithoutRecord", MapOf(2, "L, 3, 10, 99\nL, 3, 10, 11\nL, 0, 0, 0\n"), 3, 3},
                    FailingCase{"ChainAfterItsStartDot", MapOf(3, "D, 3, 13, 10\nL, 0, 0, 0\n"), 4, 4},
                    FailingCase{"NoEndMarker", MapOf(3, ""), 3, 4, "το αρχείο τελειώνει χωρίς εντολή τέλους"},
                    FailingCase{"ShortEndMarker", MapOf(3, "L, 0, 0\n"), 3, 4,
                                "το αρχείο τελειώνει χωρίς εντολή τέλους"},
                    FailingCase{"ValueNotANumber", MapOf(2, "L, x, 1, 2\n"), 2, 3, "η εντολή δεν διαβάζεται"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(Recorded, ARunThatDoesNotStartHasNoSteps)
{
    RecordedRun run;
    DrawOptions recording;
    recording.Observer = &run;
    try {
        DrawMap(session, run, database, folder / "missing.img", recording);
        // FAIL() returns from the test rather than throwing, so the handler below does not catch
        // it.
        FAIL() << "a missing map file draws";
    } catch (const Failure &failure) {
        run.Failed(failure);
    }
    EXPECT_FALSE(run.Started());
    // Instruction numbers start at 1, so 0 stands for a failure before the first. There is no step
    // to show, and replaying 0 sends nothing, not even a clear.
    EXPECT_EQ(run.FailingInstruction(), 0u);
    EXPECT_EQ(run.StepCount(), 0u);
    EXPECT_EQ(Replayed(run, 0), std::vector<std::string>{});
}

// Past its text limit a recording fails as the run's own failure, in
// Greek, naming the limit, at the instruction whose code no longer fits.
TEST_F(Recorded, TextsPastTheLimitFailTheRunWithTheLimit)
{
    RecordedRun run;
    // Each instruction keeps its code ("L", "D", ...): one byte each.
    run.LimitTexts(2);
    Record(run, MapOf(Instructions.size()));
    ASSERT_TRUE(run.HasFailed());
    EXPECT_EQ(run.RunFailure()->Kind(), FailureKind::Overflow);
    EXPECT_NE(run.RunFailure()->Text().find("η σχεδίαση δεν καταγράφεται για τα βήματα: τα κείμενά της ξεπερνούν "
                                            "τα 2 bytes που κρατά η καταγραφή"),
              std::string::npos)
        << run.RunFailure()->Text();
    // "L" and "D" fill the two bytes, so the "S" of the third instruction is the first code that
    // does not fit.
    EXPECT_EQ(run.FailingInstruction(), 3u);
    EXPECT_EQ(RecordedRun::MostTextBytes, size_t{2147483647});
}

struct DescriptionCase
{
    const char *name;
    std::string instruction;
    std::string description;
};

class Description : public Recorded, public testing::WithParamInterface<DescriptionCase>
{
};

TEST_P(Description, SaysInGreekWhatTheInstructionIs)
{
    RecordedRun run;
    Record(run, GetParam().instruction + "\nL, 0, 0, 0\n");
    // InstructionDescription is asked about instruction 1, so the row must have been recorded even
    // when it draws nothing.
    ASSERT_EQ(run.InstructionCount(), 1u);
    EXPECT_EQ(InstructionDescription(run, 1), GetParam().description);
}

// The codes vary on purpose: "Lx" is still a segment, while lower-case "l" is a symbol like "S"
// and "x", so case matters for L. Undrawn styles and codes get a description that says so instead
// of a colour or a name.
INSTANTIATE_TEST_SUITE_P(
    Instructions, Description,
    testing::Values(DescriptionCase{"Segment", "L, 3, 12, 13", "ευθεία, στυλ 3 (κόκκινο), από 12 σε 13"},
                    DescriptionCase{"SegmentNotDrawn", "Lx, 9, 12, 13", "ευθεία, στυλ 9: δεν σχεδιάζεται"},
                    DescriptionCase{"Chain", "D, 2, 10, 13",
                                    "αλυσίδα στυλ 2 από το 10 ως το 13: σημεία 10, 11, 12, 13"},
                    DescriptionCase{"ChainNotDrawn", "D, 0, 10, 13",
                                    "αλυσίδα στυλ 0 από το 10 ως το 13: δεν σχεδιάζεται, μόνο η κουκκίδα της αρχής"},
                    DescriptionCase{"House", "S, 4, 7, 0", "σύμβολο Σ (σπίτι) στο 7"},
                    DescriptionCase{"Church", "l, 5, 7, 0", "σύμβολο +ο (εκκλησία) στο 7"},
                    DescriptionCase{"Elevation", "x, 25, 12, 0", "υψόμετρο στο 12"},
                    DescriptionCase{"NoSymbol", "S, 6, 12, 0", "σύμβολο 6: δεν σχεδιάζεται"}),
    [](const auto &row) { return std::string(row.param.name); });

// A chain names all its points up to twenty; a longer one its first
// sixteen and how many more.
TEST_F(Recorded, AChainNamesItsPointsThenHowManyMore)
{
    // Replaces the database written by SetUp with points 20 to 49; the leading records say 30
    // accordingly.
    std::vector<PointRecord> records{{30, 0, 0, 0}, {30, 0, 100, 0}, {30, 100, 0, 0}};
    for (int32_t i = 0; i < 30; ++i)
        records.push_back({20 + i, 3.0 * i, 50, 0});
    test::WriteDatabase(database, records);
    auto numbers = [](int32_t first, int32_t last) {
        std::string text;
        for (int32_t n = first; n <= last; ++n)
            text += (n > first ? ", " : "") + std::to_string(n);
        return text;
    };
    // The cases sit on both sides of the limit. 20 to 39 is twenty points, named in full; 20 to 40
    // is twenty-one, so sixteen are named, up to 35, and 21 - 16 = 5 remain. 20 to 49 leaves 30 -
    // 16 = 14.
    const struct
    {
        const char *Map;
        std::string Description;
    } cases[] = {
        {"D, 8, 20, 31\nL, 0, 0, 0\n", "αλυσίδα στυλ 8 από το 20 ως το 31: σημεία " + numbers(20, 31)},
        {"D, 8, 20, 39\nL, 0, 0, 0\n", "αλυσίδα στυλ 8 από το 20 ως το 39: σημεία " + numbers(20, 39)},
        {"D, 8, 20, 40\nL, 0, 0, 0\n", "αλυσίδα στυλ 8 από το 20 ως το 40: σημεία " + numbers(20, 35) + " και 5 ακόμη"},
        {"D, 8, 20, 49\nL, 0, 0, 0\n",
         "αλυσίδα στυλ 8 από το 20 ως το 49: σημεία " + numbers(20, 35) + " και 14 ακόμη"},
    };
    for (const auto &c : cases) {
        RecordedRun run;
        Record(run, c.Map);
        EXPECT_EQ(InstructionDescription(run, 1), c.Description) << c.Map;
    }
}

TEST_F(Recorded, SurveyPointsLieWhereTheRunPutsThem)
{
    RecordedRun run;
    Record(run, MapOf(Instructions.size()));
    // Reads with the session that Record has just used, whose frame holds the scale set by the
    // layout; the positions could not match the run's without it.
    auto points = ReadSurveyPoints(session, database);
    // Five, not eight: the three leading records are left out, and the points keep the order of
    // their records.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].Number, 10);
    EXPECT_EQ(points[0].Elevation, 1.5);
    EXPECT_EQ(points[0].Position, (CanvasPoint{400, 400}));
    EXPECT_EQ(points[4].Number, 7);
    EXPECT_EQ(points[4].Position, run.Placed(3)[0].Position);
}

} // namespace
} // namespace chartis
