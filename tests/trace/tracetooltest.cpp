// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The trace tool's own behaviour, from outside: its arguments, its output
// line by line, and a session carried from step to step.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/failure.h"
#include "tests/support/testsupport.h"
#include "tests/trace/toolrun.h"
#include "tests/trace/traceexpect.h"

namespace chartis::test {
namespace {

// The survey of the worked example: points 1 (1000, 2000), 2 (1050.25,
// 2010.75) and 3 (990, 2080.5); the map draws a red segment from 1 to 3.
class TraceTool : public testing::Test
{
protected:
    // The list and the map file are written before a test body starts, while db.raf is merely
    // named: a test has to run the build step before it can draw.
    TraceTool()
        : list_(folder_.Write("list.txt", "1,1000,2000,120.5\n2,1050.25,2010.75,118\n3,990,2080.5,131.2\n0,0,0,0\n")),
          map_(folder_.Write("map.img", "L,3,1,3\nL,0,0,0\n")), database_(folder_ / "db.raf")
    {
    }

    // Tool output is captured in files of the same folder as the inputs, so the temporary folder
    // holds everything a test makes.
    ToolRun Run(const std::vector<std::string> &arguments) { return RunTraceTool(folder_.Path(), arguments); }

    std::string List() const { return list_.string(); }
    std::string Map() const { return map_.string(); }
    std::string Database() const { return database_.string(); }

    // Must stay the first member. Members are initialised in the order of their declaration, and
    // the three paths below are made from this folder.
    TempFolder folder_;
    std::filesystem::path list_;
    std::filesystem::path map_;
    std::filesystem::path database_;
};

TEST_F(TraceTool, WorkedExampleLineForLine)
{
    // The extents are X 990 to 1050.25 and Y 2000 to 2080.5, with a scale of 147.826 twips a unit
    // and an inset of 400. Point 1 comes out at x = (1000 - 990) * 147.826 + 400 = 1878 and y =
    // (2080.5 - 2000) * 147.826 + 400 = 12300; Y is flipped, so the highest point is at the top.
    // Point 3 is the top-left corner, (400, 400), and pressing there must give back its survey
    // coordinates.
    auto run = Run({"build", List(), Database(), "draw", Database(), Map(), "press", "400", "400"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ExpectTrace(run.Lines, Join({{"ok build"},
                                 FullHdOpening(),
                                 {"pen map 2", "line map 1878 12300 400 400 250 0 0", "pen map 1"},
                                 LegendLines(),
                                 {"ok draw", "label readout \"    X =   990    Y =   2080.5\"", "ok press"}}));
}

TEST_F(TraceTool, FrameOfAFreshSessionIsAllZero)
{
    // With no build or drawing run before it, the step still succeeds and prints its three value
    // lines and its ok line.
    auto run = Run({"frame"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ExpectTrace(run.Lines, {"frame screen 0 0 usable 0 0 margin 0 0 legend 0 map 0 0", "extents 0 0 0 0", "scales 0 0",
                            "ok frame"});
}

TEST_F(TraceTool, FrameAfterADrawingRun)
{
    // The option stands between two steps here, so the arguments need not begin with it. The
    // drawing lines are gone, while the ok lines and the frame's values remain.
    auto run = Run({"build", List(), Database(), "--quiet", "draw", Database(), Map(), "frame"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    // 11900 / 80.5 is the smaller scale: both take it.
    ExpectTrace(run.Lines,
                {"ok build", "ok draw",
                 "frame screen 28800 16200 usable 25920 12960 margin 259 130 legend 5184 map 19959 12700",
                 "extents 990 1050.25 2000 2080.5", "scales 147.82608695652175 147.82608695652175", "ok frame"});
}

TEST_F(TraceTool, ScaleOptionCarriesToTheNextDrawingRun)
{
    // With the option switched, the axes are scaled apart: X gets (19959 - 800) / 60.25 = 317.99
    // and Y keeps (12700 - 800) / 80.5 = 147.83, the 800 being the inset of 400 on both sides. The
    // switch comes before the draw because the scales are worked out by the drawing run.
    auto run = Run({"--quiet", "build", List(), Database(), "scale", "draw", Database(), Map(), "frame"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ExpectTrace(run.Lines,
                {"ok build", "ok scale", "ok draw",
                 "frame screen 28800 16200 usable 25920 12960 margin 259 130 legend 5184 map 19959 12700",
                 "extents 990 1050.25 2000 2080.5", "scales 317.99170124481327 147.82608695652175", "ok frame"});
}

TEST_F(TraceTool, ScaleSwitchesBackAndForth)
{
    // The label names the mode now in force: separate scales for X and Y after the first switch,
    // the uniform scale again after the second.
    auto run = Run({"scale", "scale"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ExpectTrace(run.Lines, {"label scale \"Διαφορετική κλίμακα σε Χ, Υ\"", "ok scale",
                            "label scale \"Ομοιόμορφη κλίμακα\"", "ok scale"});
}

TEST_F(TraceTool, FailingStepIsReportedAndTheNextOneRuns)
{
    auto missing = (folder_ / "missing.img").string();
    // The first press comes before any map is drawn, so the scale it divides by is still zero. The
    // draw of the missing file prints no layout lines, which shows that it fails before touching
    // the windows. The last draw and press then succeed in the same session.
    auto run = Run({"press", "400", "400", "build", List(), Database(), "draw", Database(), missing, "--quiet", "draw",
                    Database(), Map(), "press", "400", "400"});
    // A failed step does not change the exit status; it shows in its fail line alone.
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ExpectTrace(run.Lines,
                {"fail division-by-zero \"διαίρεση με το μηδέν: η κλίμακα του χάρτη είναι μηδέν· είτε δεν έχει "
                 "σχεδιαστεί ακόμη χάρτης (σχεδίασε πρώτα τον χάρτη) είτε οι συντεταγμένες της βάσης είναι "
                 "υπερβολικά μεγάλες\"",
                 "ok build",
                 "fail open \"Η σχεδίαση δεν ξεκίνησε: δεν ανοίγει το αρχείο χάρτη «" + missing
                     + "»: το αρχείο ή ο φάκελός του δεν υπάρχει\"",
                 "ok draw", "ok press"});
}

TEST_F(TraceTool, FailingInstructionKeepsWhatWasDrawn)
{
    // The second instruction names point 245, which the list lacks. The segment before it stays in
    // the trace, no legend lines follow, and the frame still reports the scales of the stopped
    // run.
    auto map = folder_.Write("broken.img", "L,3,1,3\nL,1,2,245\nL,0,0,0\n").string();
    auto run = Run({"build", List(), Database(), "draw", Database(), map, "frame"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ExpectTrace(
        run.Lines,
        Join({{"ok build"},
              FullHdOpening(),
              {"pen map 2", "line map 1878 12300 400 400 250 0 0", "pen map 1",
               "fail no-record \"Η σχεδίαση σταμάτησε στην εντολή 2 (γραμμή 2): το σημείο 245 δεν υπάρχει "
               "στη βάση δεδομένων\"",
               "frame screen 28800 16200 usable 25920 12960 margin 259 130 legend 5184 map 19959 12700",
               "extents 990 1050.25 2000 2080.5", "scales 147.82608695652175 147.82608695652175", "ok frame"}}));
}

TEST_F(TraceTool, FailureTextIsAJsonString)
{
    // A quote and a backslash in the name of a map file that is not there.
    auto odd = (folder_ / "odd\"\\name.img").string();
    // The name as it must appear inside the quoted message: the quote and the backslash each gain
    // a backslash in front.
    auto shown = (folder_ / "odd\\\"\\\\name.img").string();
    auto run = Run({"build", List(), Database(), "draw", Database(), odd});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ExpectTrace(run.Lines, {"ok build", "fail open \"Η σχεδίαση δεν ξεκίνησε: δεν ανοίγει το αρχείο χάρτη «" + shown
                                            + "»: το αρχείο ή ο φάκελός του δεν υπάρχει\""});
}

TEST_F(TraceTool, ScreenTwipsSetTheLayout)
{
    // 1366 x 768 pixels.
    auto run = Run({"--screen-twips", "20490x11520", "build", List(), Database(), "draw", Database(), Map(), "frame"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    // Guards the iterator arithmetic below, which reaches up to begin + 11.
    ASSERT_GE(run.Lines.size(), 11u);
    // Skips "ok build" and takes the ten layout lines. The map is as wide as the usable width less
    // the legend and three margins: 18441 - 3688 - 3 * 184 = 14201.
    ExpectTrace(Trace(run.Lines.begin() + 1, run.Lines.begin() + 11),
                {"width mapwindow 20490", "height mapwindow 11520", "width map 14201", "height map 9052", "top map 92",
                 "left map 184", "width legend 3688", "height legend 9032", "top legend 92", "left legend 14569"});
    // The run ends with the frame, extents, scales and ok lines; the first two of these four are
    // compared.
    ExpectTrace(Trace(run.Lines.end() - 4, run.Lines.end() - 2),
                {"frame screen 20490 11520 usable 18441 9216 margin 184 92 legend 3688 map 14201 9032",
                 "extents 990 1050.25 2000 2080.5"});
}

TEST_F(TraceTool, ScreenWiderThanSixteenBitsIsTakenAsTheWidest)
{
    // 38400 does not fit a signed 16-bit number, so the width becomes 32767 and the rest of the
    // layout follows from that. The height, 16200, fits and is kept.
    auto run = Run(
        {"--quiet", "--screen-twips", "38400x16200", "build", List(), Database(), "draw", Database(), Map(), "frame"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ASSERT_EQ(run.Lines.size(), 6u) << run.Output;
    EXPECT_EQ(run.Lines[2], "frame screen 32767 16200 usable 29490 12960 margin 295 130 legend 5898 map 22707 12700");
}

TEST_F(TraceTool, QuietPrintsOnlyOkFailAndFrameLines)
{
    auto run = Run({"--quiet", "build", List(), Database(), "draw", Database(), Map(), "press", "400", "400", "scale",
                    "draw", Database(), (folder_ / "missing.img").string(), "frame", "png",
                    (folder_ / "png").string()});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    // Must hold before index 4 is read and overwritten below.
    ASSERT_EQ(run.Lines.size(), 10u) << run.Output;
    EXPECT_EQ(run.Lines[4].substr(0, 10), "fail open ");
    // Cuts off the message, which contains the temporary folder's path, so that the whole trace
    // can be compared at once. The scales expected after it are still the uniform ones: neither
    // the scale step nor the failed draw recomputes them.
    run.Lines[4] = "fail open";
    ExpectTrace(run.Lines, {"ok build", "ok draw", "ok press", "ok scale", "fail open",
                            "frame screen 28800 16200 usable 25920 12960 margin 259 130 legend 5184 map 19959 12700",
                            "extents 990 1050.25 2000 2080.5", "scales 147.82608695652175 147.82608695652175",
                            "ok frame", "ok png"});
}

TEST_F(TraceTool, HelpGoesToStandardOutput)
{
    auto run = Run({"--help"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Output.find("usage: chartis-trace"), std::string::npos) << run.Output;
    // Asked-for help is a success on standard output, unlike the usage text that unusable
    // arguments bring to standard error with status 2.
    EXPECT_EQ(run.Errors.find("usage"), std::string::npos);
}

// ------------------------------------------------------------ unusable arguments

struct ArgumentCase
{
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char *name;
    std::vector<std::string> arguments; // "{dir}" is the test's folder
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArgumentCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ArgumentCase &param, std::ostream *out) { *out << param.name; }

class UnusableArguments : public testing::TestWithParam<ArgumentCase>
{
};

TEST_P(UnusableArguments, ExitWithUsageBeforeAnyStep)
{
    TempFolder folder;
    // A valid list, so that a build wrongly started would succeed and leave db.raf behind for the
    // last check to find.
    folder.Write("list.txt", "1,0,0,0\n2,10,10,0\n0,0,0,0\n");
    std::vector<std::string> arguments;
    // The folder's path is not known until the test runs, whereas the cases are fixed beforehand;
    // "{dir}/list.txt" becomes the real path here.
    for (const auto &argument : GetParam().arguments)
        arguments.push_back(Substitute(argument, "dir", folder.Path().string()));

    auto run = RunTraceTool(folder.Path(), arguments);
    // Status 2 sets a refused command line apart from a step that fails while running, which
    // leaves the status at 0.
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Output, "") << "no step may run";
    EXPECT_NE(run.Errors.find("usage: chartis-trace [--screen-twips WxH] [--quiet] STEP..."), std::string::npos)
        << run.Errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "db.raf")) << "the build ran";
}

// The cases cover missing, misspelt and malformed arguments. In the last two a complete build
// comes first, so they show that the whole command line is checked before the first step runs.
INSTANTIATE_TEST_SUITE_P(
    TraceTool, UnusableArguments,
    testing::Values(
        ArgumentCase{"NoStep", {}}, ArgumentCase{"OnlyOptions", {"--quiet"}}, ArgumentCase{"UnknownStep", {"paint"}},
        ArgumentCase{"StepInCapitals", {"FRAME"}}, ArgumentCase{"BuildWithoutDatabase", {"build", "{dir}/list.txt"}},
        ArgumentCase{"DrawWithoutMapFile", {"draw", "{dir}/db.raf"}},
        ArgumentCase{"PressWithOneNumber", {"press", "400"}}, ArgumentCase{"PressNotANumber", {"press", "400", "x"}},
        ArgumentCase{"PressTwoPoints", {"press", "1.5.2", "3"}}, ArgumentCase{"PressInfinite", {"press", "inf", "3"}},
        ArgumentCase{"PressNumberWithComma", {"press", "400,5", "3"}}, ArgumentCase{"PngWithoutFolder", {"png"}},
        ArgumentCase{"ScreenMissing", {"--screen-twips"}},
        ArgumentCase{"ScreenWithoutHeight", {"--screen-twips", "28800", "frame"}},
        ArgumentCase{"ScreenNotANumber", {"--screen-twips", "widexhigh", "frame"}},
        ArgumentCase{"ScreenNegative", {"--screen-twips", "-28800x16200", "frame"}},
        // Nothing runs, not even the steps before the bad one.
        ArgumentCase{"BadStepAfterGoodOnes", {"build", "{dir}/list.txt", "{dir}/db.raf", "frobnicate"}},
        ArgumentCase{"BadNumberAfterABuild", {"build", "{dir}/list.txt", "{dir}/db.raf", "press", "1", "y"}}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace chartis::test
