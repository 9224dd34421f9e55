// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/mapcanvas.h"
#include "core/map/mapframe.h"
#include "core/map/maplayout.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "tests/core/recordbytes.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::ExpectFailure;
using test::RecordingWindowSystem;
using test::TempFolder;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------- layout

struct LayoutCase
{
    // One screen with the frame fields and window calls expected for it.
    const char *name;
    ScreenSize screen; // twips
    // The numbers fit these steps, rounded to whole twips: nine tenths of the width and four
    // fifths of the height are usable, a margin is a hundredth of its side, and the legend takes a
    // fifth of the usable width. For 28800 by 16200 that gives 25920, 12960, 259, 130 and 5184,
    // leaving 25920 - 3 * 259 - 5184 = 19959 for the map's width and 12960 - 2 * 130 = 12700 for
    // its height.
    int16_t screenWidth, screenHeight, usableWidth, usableHeight, marginX, marginY, legendWidth, mapWidth, mapHeight;
    // Compared with its order. The map canvas is set 20 twips higher than MapHeight (12720 for
    // 12700), while the legend gets MapHeight itself. The legend's left edge is two margins and
    // the map's width: 2 * 259 + 19959 = 20477.
    Lines trace;
};

class Layout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(Layout, SizesTheWindowAndBothCanvases)
{
    const auto &c = GetParam();
    Session session;
    // Marks put in before the layout and looked for after it, to show that it leaves such fields
    // alone.
    session.Frame.MinX = 5;
    session.Frame.ScaleX = 6;
    RecordingWindowSystem windows(c.screen);

    LayoutMapWindow(session, windows);

    const auto &f = session.Frame;
    EXPECT_EQ(f.ScreenWidth, c.screenWidth);
    EXPECT_EQ(f.ScreenHeight, c.screenHeight);
    EXPECT_EQ(f.UsableWidth, c.usableWidth);
    EXPECT_EQ(f.UsableHeight, c.usableHeight);
    EXPECT_EQ(f.MarginX, c.marginX);
    EXPECT_EQ(f.MarginY, c.marginY);
    EXPECT_EQ(f.LegendWidth, c.legendWidth);
    EXPECT_EQ(f.MapWidth, c.mapWidth);
    EXPECT_EQ(f.MapHeight, c.mapHeight);
    // Checks the calls made on the windows; the fields above could be right while a canvas was
    // given a wrong size.
    EXPECT_EQ(windows.Lines(), c.trace);
    // Three margins, the map and the legend fill the usable width.
    EXPECT_EQ(3 * f.MarginX + f.MapWidth + f.LegendWidth, f.UsableWidth);
    // The layout leaves extents and scales alone.
    EXPECT_EQ(f.MinX, 5);
    EXPECT_EQ(f.ScaleX, 6);
}

// The sizes are pixels times 15 twips, as 1920 * 15 = 28800. The last three rows go past the
// largest 16-bit value, the final one on both sides and with a width far beyond it.
INSTANTIATE_TEST_SUITE_P(
    Screens, Layout,
    testing::Values(LayoutCase{"FullHd1920x1080",
                               {28800, 16200},
                               28800,
                               16200,
                               25920,
                               12960,
                               259,
                               130,
                               5184,
                               19959,
                               12700,
                               {"width mapwindow 28800", "height mapwindow 16200", "width map 19959",
                                "height map 12720", "top map 130", "left map 259", "width legend 5184",
                                "height legend 12700", "top legend 130", "left legend 20477"}},
                    LayoutCase{"Laptop1366x768",
                               {20490, 11520},
                               20490,
                               11520,
                               18441,
                               9216,
                               184,
                               92,
                               3688,
                               14201,
                               9032,
                               {"width mapwindow 20490", "height mapwindow 11520", "width map 14201", "height map 9052",
                                "top map 92", "left map 184", "width legend 3688", "height legend 9032",
                                "top legend 92", "left legend 14569"}},
                    // Wider than 16 bits of twips: taken as 32767.
                    LayoutCase{"Wide2560x1080",
                               {38400, 16200},
                               32767,
                               16200,
                               29490,
                               12960,
                               295,
                               130,
                               5898,
                               22707,
                               12700,
                               {"width mapwindow 32767", "height mapwindow 16200", "width map 22707",
                                "height map 12720", "top map 130", "left map 295", "width legend 5898",
                                "height legend 12700", "top legend 130", "left legend 23297"}},
                    LayoutCase{"Uhd3840x2160",
                               {57600, 32400},
                               32767,
                               32400,
                               29490,
                               25920,
                               295,
                               259,
                               5898,
                               22707,
                               25402,
                               {"width mapwindow 32767", "height mapwindow 32400", "width map 22707",
                                "height map 25422", "top map 259", "left map 295", "width legend 5898",
                                "height legend 25402", "top legend 259", "left legend 23297"}},
                    LayoutCase{"BothSidesPast16Bits",
                               {1e9, 40000},
                               32767,
                               32767,
                               29490,
                               26214,
                               295,
                               262,
                               5898,
                               22707,
                               25690,
                               {"width mapwindow 32767", "height mapwindow 32767", "width map 22707",
                                "height map 25710", "top map 262", "left map 295", "width legend 5898",
                                "height legend 25690", "top legend 262", "left legend 23297"}}),
    [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- scales

constexpr Extents Worked{1000, 1500, 2000, 2300};

// Fills in the room of the 1920 x 1080 layout directly, so the scale tests do not depend on
// LayoutMapWindow. The scales themselves are left for the caller to compute or preset.
void SetWorkedFrame(Session &session, Extents extents = Worked)
{
    auto &f = session.Frame;
    f.MapWidth = 19959;
    f.MapHeight = 12700;
    f.MinX = extents.MinX;
    f.MaxX = extents.MaxX;
    f.MinY = extents.MinY;
    f.MaxY = extents.MaxY;
}

// Extents and option with the two scales they must give. The quotients are written as divisions so
// that they can be compared for exact equality.
struct ScaleCase
{
    const char *name;
    Extents extents;
    bool uniform;
    double scaleX, scaleY;
};

class Scales : public testing::TestWithParam<ScaleCase>
{
};

// A scale is the room less 800 twips, 400 on either side, divided by the extent: (19959 - 800) /
// 500 = 38.318 and (12700 - 800) / 300 = 39.667. With the uniform option both become the smaller
// one, here 38.318.
TEST_P(Scales, FromRoomAndExtents)
{
    const auto &c = GetParam();
    Session session;
    SetWorkedFrame(session, c.extents);
    session.UniformScale = c.uniform;
    ComputeScales(session);
    EXPECT_EQ(session.Frame.ScaleX, c.scaleX);
    EXPECT_EQ(session.Frame.ScaleY, c.scaleY);
}

// Rows on both sides of the choice: X is smaller in the worked frame, Y once the X extent shrinks
// to 100. Swapped corners give an extent of -500 and so a negative scale, which is the smaller one
// and is taken for both.
INSTANTIATE_TEST_SUITE_P(
    Options, Scales,
    testing::Values(ScaleCase{"WorkedUniform", Worked, true, 19159.0 / 500, 19159.0 / 500},
                    ScaleCase{"WorkedSeparate", Worked, false, 19159.0 / 500, 11900.0 / 300},
                    ScaleCase{"ScaleYSmallerUniform", {1000, 1100, 2000, 2300}, true, 11900.0 / 300, 11900.0 / 300},
                    ScaleCase{"ScaleYSmallerSeparate", {1000, 1100, 2000, 2300}, false, 19159.0 / 100, 11900.0 / 300},
                    ScaleCase{"EqualScalesUniform", {0, 19159, 0, 11900}, true, 1, 1},
                    ScaleCase{"SwappedCornersUniform", {1500, 1000, 2000, 2300}, true, -19159.0 / 500, -19159.0 / 500}),
    [](const auto &row) { return std::string(row.param.name); });

// Extents of which at least one side has no usable length, so that no scale can be formed from it.
struct ZeroExtentCase
{
    const char *name;
    Extents extents;
    bool uniform;
};

class ZeroExtent : public testing::TestWithParam<ZeroExtentCase>
{
};

// The failure has to come before either field is stored. In the rows with equal Y the X scale
// could be worked out, yet it must keep its old value too, or the frame would be left with one new
// scale and one old.
TEST_P(ZeroExtent, DividesByZeroAndKeepsTheScales)
{
    const auto &c = GetParam();
    Session session;
    SetWorkedFrame(session, c.extents);
    session.UniformScale = c.uniform;
    // Two different values, neither of them a result of these rows, so that a changed or exchanged
    // scale shows.
    session.Frame.ScaleX = 5;
    session.Frame.ScaleY = 6;
    ExpectFailure(FailureKind::DivisionByZero, [&] { ComputeScales(session); });
    EXPECT_EQ(session.Frame.ScaleX, 5);
    EXPECT_EQ(session.Frame.ScaleY, 6);
}

// Both options are tried for each side. In the infinite row the difference is not zero but not a
// number, and it is expected to fail in the same way.
INSTANTIATE_TEST_SUITE_P(Extents, ZeroExtent,
                         testing::Values(ZeroExtentCase{"SameXUniform", {1000, 1000, 2000, 2300}, true},
                                         ZeroExtentCase{"SameXSeparate", {1000, 1000, 2000, 2300}, false},
                                         ZeroExtentCase{"SameYUniform", {1000, 1500, 2300, 2300}, true},
                                         ZeroExtentCase{"SameYSeparate", {1000, 1500, 2300, 2300}, false},
                                         ZeroExtentCase{"OnePoint", {7, 7, 8, 8}, false},
                                         ZeroExtentCase{"SameInfiniteX",
                                                        {std::numeric_limits<double>::infinity(),
                                                         std::numeric_limits<double>::infinity(), 2000, 2300},
                                                        true}),
                         [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- forward transform

// A drawing run's frame: the 1920 x 1080 layout, the header's extents and
// the scales of the option.
void DrawnFrame(Session &session, Extents extents, bool uniform)
{
    // The order matters: the layout provides the map's width and height, the extents and the
    // option follow, and ComputeScales reads them all. The recorder can go at the end, since the
    // tests use just the numbers left in the session.
    RecordingWindowSystem windows({28800, 16200});
    LayoutMapWindow(session, windows);
    session.Frame.MinX = extents.MinX;
    session.Frame.MaxX = extents.MaxX;
    session.Frame.MinY = extents.MinY;
    session.Frame.MaxY = extents.MaxY;
    session.UniformScale = uniform;
    ComputeScales(session);
}

// A map point in a given frame and the whole twips where it must appear.
struct ForwardCase
{
    const char *name;
    Extents extents;
    bool uniform;
    double mapX, mapY;
    int32_t canvasX, canvasY;
};

class Forward : public testing::TestWithParam<ForwardCase>
{
};

// Across it is 400 + (x - MinX) * ScaleX, down it is 400 + (MaxY - y) * ScaleY, since canvas Y
// grows downwards. For the worked point, 400 + 234.56 * 38.318 = 9387.87, which becomes 9388, and
// 400 + 188.89 * 38.318 = 7637.89, which becomes 7638.
TEST_P(Forward, PlacesThePointOnTheCanvas)
{
    const auto &c = GetParam();
    Session session;
    DrawnFrame(session, c.extents, c.uniform);
    EXPECT_EQ(CanvasPosition(session.Frame, {c.mapX, c.mapY}), (CanvasPoint{c.canvasX, c.canvasY}));
}

// The lower right corner reaches 12300 down with separate scales but 11895 with the uniform one,
// where the height is not filled. A point outside the extents is placed by the same formula and
// not clipped: 400 - 100 * 38.318 gives -3432.
INSTANTIATE_TEST_SUITE_P(
    WorkedExample, Forward,
    testing::Values(ForwardCase{"PointUniform", Worked, true, 1234.56, 2111.11, 9388, 7638},
                    ForwardCase{"PointSeparate", Worked, false, 1234.56, 2111.11, 9388, 7893},
                    ForwardCase{"UpperLeftUniform", Worked, true, 1000, 2300, 400, 400},
                    ForwardCase{"UpperLeftSeparate", Worked, false, 1000, 2300, 400, 400},
                    ForwardCase{"LowerRightSeparate", Worked, false, 1500, 2000, 19559, 12300},
                    ForwardCase{"LowerRightUniform", Worked, true, 1500, 2000, 19559, 11895},
                    ForwardCase{"OutsideTheExtents", Worked, true, 900, 2400, -3432, -3432},
                    ForwardCase{"ThreePointExample", {990, 1050.25, 2000, 2080.5}, true, 1000, 2000, 1878, 12300}),
    [](const auto &row) { return std::string(row.param.name); });

// Positions close to a rounding or range limit. The two results are either both given or both left
// out.
struct RoundingCase
{
    const char *name;
    double mapX, mapY;
    std::optional<int32_t> canvasX, canvasY; // none: overflow
};

class ForwardRounding : public testing::TestWithParam<RoundingCase>
{
};

TEST_P(ForwardRounding, HalvesToEvenOrOverflows)
{
    const auto &c = GetParam();
    // A bare frame with scale 1 leaves the position at 400 + x and 400 - y, so the fractions in
    // the rows reach the rounding unchanged.
    MapFrame frame;
    frame.ScaleX = 1;
    frame.ScaleY = 1;
    // Looking at X is enough to choose the branch, because a row that overflows on either axis
    // leaves out both results.
    if (c.canvasX)
        EXPECT_EQ(CanvasPosition(frame, {c.mapX, c.mapY}), (CanvasPoint{*c.canvasX, *c.canvasY}));
    else
        ExpectFailure(FailureKind::Overflow, [&] { CanvasPosition(frame, {c.mapX, c.mapY}); });
}

// Halves go to the even neighbour: 9979.5 becomes 9980, 9978.5 becomes 9978, and -12.5 becomes
// -12. The limit is that of 32 bits: 2147483247 + 400 is 2147483647, the largest value that fits,
// and one more overflows. A value that is not a number counts as an overflow too.
INSTANTIATE_TEST_SUITE_P(Positions, ForwardRounding,
                         testing::Values(RoundingCase{"HalfUpToEven", 9579.5, -9579.5, 9980, 9980},
                                         RoundingCase{"HalfDownToEven", 9578.5, -9578.5, 9978, 9978},
                                         RoundingCase{"NegativeHalf", -412.5, 412.5, -12, -12},
                                         RoundingCase{"LargestPosition", 2147483247.0, -2147483247.0, 2147483647,
                                                      2147483647},
                                         RoundingCase{"PastTheLargestX", 2147483248.0, 0, std::nullopt, std::nullopt},
                                         RoundingCase{"PastTheLargestY", 0, -2147483248.0, std::nullopt, std::nullopt},
                                         RoundingCase{"FarAway", 1e12, 0, std::nullopt, std::nullopt},
                                         RoundingCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 0,
                                                      std::nullopt, std::nullopt}),
                         [](const auto &row) { return std::string(row.param.name); });

// The transform of a database record: the record is read into the buffer,
// where it stays for the elevation label, and then placed.
TEST(ForwardTransform, ReadsTheRecordAndPlacesIt)
{
    TempFolder folder;
    // Numbered 17 but stored fourth, so the test tells a lookup by record from one by point
    // number.
    const PointRecord point{17, 1234.56, 2111.11, 77.25};
    test::WriteDatabase(folder / "db.raf", {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, point});
    Session session;
    DrawnFrame(session, Worked, true);
    auto database = OpenPointDatabase(folder / "db.raf");

    EXPECT_EQ(MapToCanvas(session, database, 4), (CanvasPoint{9388, 7638}));
    // Compares the whole record, including the elevation, which plays no part in the placing.
    EXPECT_EQ(session.RecordBuffer, point);
}

TEST(ForwardTransform, AnOverflowNamesThePointAndItsRecord)
{
    TempFolder folder;
    // With scale 1 the X of record 4 comes to 2147483248 + 400, one past the 32-bit range. Its
    // point number is 1, so the two numbers in the message cannot be mistaken for each other.
    test::WriteDatabase(folder / "db.raf", {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 2147483248.0, 0, 0}});
    Session session;
    session.Frame.ScaleX = 1;
    session.Frame.ScaleY = 1;
    auto database = OpenPointDatabase(folder / "db.raf");
    auto failure = ExpectFailure(FailureKind::Overflow, [&] { MapToCanvas(session, database, 4); });
    // Searches for a part of the message, so its other wording may change. The full text is
    // printed if the part is not found.
    EXPECT_NE(failure.Text().find("του σημείου 1 (εγγραφή 4)"), std::string::npos) << failure.Text();
}

TEST(ForwardTransform, FailsAsTheRecordReadFails)
{
    TempFolder folder;
    test::WriteDatabase(folder / "db.raf", {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 5, 0}});
    Session session;
    DrawnFrame(session, Worked, true);
    auto database = OpenPointDatabase(folder / "db.raf");
    // Records count from 1 and the database has four. Number 0 lies before the first and number 5
    // after the last, and the two fail with different kinds.
    ExpectFailure(FailureKind::NoRecord, [&] { MapToCanvas(session, database, 0); });
    ExpectFailure(FailureKind::EndOfFile, [&] { MapToCanvas(session, database, 5); });
}

// ---------------------------------------------------------------- inverse transform

struct InverseCase
{
    // The four frame values that the way back uses, a canvas position and the map point expected
    // for it. Canvas positions are floats here, so they may hold parts of a twip.
    const char *name;
    double minX, maxY, scaleX, scaleY;
    float canvasX, canvasY;
    double mapX, mapY;
};

class Inverse : public testing::TestWithParam<InverseCase>
{
};

// Undoes the placing, x = MinX + (canvasX - 400) / ScaleX and y = MaxY - (canvasY - 400) / ScaleY,
// then goes down to the hundredth below. From 7638 comes 2300 - 7238 / 38.318 = 2111.107, cut to
// 2111.1, so the 2111.11 that was placed there does not quite come back.
TEST_P(Inverse, CutsDownToHundredths)
{
    const auto &c = GetParam();
    Session session;
    session.Frame.MinX = c.minX;
    session.Frame.MaxY = c.maxY;
    // These two take no part.
    session.Frame.MaxX = 1e9;
    session.Frame.MinY = -1e9;
    session.Frame.ScaleX = c.scaleX;
    session.Frame.ScaleY = c.scaleY;
    EXPECT_EQ(CanvasToMap(session, c.canvasX, c.canvasY), (MapPoint{c.mapX, c.mapY}));
}

// The two scales of the worked frame, written as the same divisions as in the scale cases because
// the option test below compares them exactly.
constexpr double WorkedScale = 19159.0 / 500;
constexpr double WorkedScaleY = 11900.0 / 300;

// Down means towards minus infinity and not towards zero: -12.345 gives -12.35 and -0.001 gives
// -0.01, while 12.349 gives 12.34. Positions left of or above the corner are allowed: with scale
// 10, canvas 0 gives 0 - 400 / 10 = -40 across and 40 for Y.
INSTANTIATE_TEST_SUITE_P(
    Positions, Inverse,
    testing::Values(
        InverseCase{"UpperLeftCorner", 1000, 2300, WorkedScale, WorkedScale, 400, 400, 1000, 2300},
        InverseCase{"UpperLeftCornerCut", 1000.567, 2300.129, WorkedScale, WorkedScale, 400, 400, 1000.56, 2300.12},
        InverseCase{"WorkedPointUniform", 1000, 2300, WorkedScale, WorkedScale, 9388, 7638, 1234.56, 2111.1},
        InverseCase{"WorkedPointSeparate", 1000, 2300, WorkedScale, WorkedScaleY, 9388, 7893, 1234.56, 2111.1},
        InverseCase{"MinusOneThousandth", -0.001, -0.001, 1, 1, 400, 400, -0.01, -0.01},
        InverseCase{"NineThousandths", 0.009, 0.009, 1, 1, 400, 400, 0, 0},
        InverseCase{"NegativeGoesDown", -12.345, -12.345, 1, 1, 400, 400, -12.35, -12.35},
        InverseCase{"PositiveGoesDown", 12.349, 12.349, 1, 1, 400, 400, 12.34, 12.34},
        InverseCase{"HalfTwips", 0, 0, 2, 4, 401.5, 398, 0.75, 0.5},
        InverseCase{"LeftOfTheCanvasMargin", 0, 0, 10, 10, 0, 0, -40, 40}),
    [](const auto &row) { return std::string(row.param.name); });

// One zero scale is enough to fail, whichever axis it is on. At 400, 400 the dividend is zero as
// well, and that must still count as a division by zero.
TEST(InverseTransform, ZeroScaleDividesByZero)
{
    for (auto [scaleX, scaleY] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, 1.0}}) {
        SCOPED_TRACE(std::to_string(scaleX) + " " + std::to_string(scaleY));
        Session session;
        session.Frame.ScaleX = scaleX;
        session.Frame.ScaleY = scaleY;
        ExpectFailure(FailureKind::DivisionByZero, [&] { CanvasToMap(session, 400, 400); });
    }
}

// ---------------------------------------------------------------- readout

TEST(Readout, ShowsTheWorkedPoint)
{
    Session session;
    DrawnFrame(session, Worked, true);
    RecordingWindowSystem windows;
    // The placed position of the worked point is pressed, so the label shows the cut values. Y
    // appears as 2111.1, without a trailing zero.
    PressMapCanvas(session, windows, 9388, 7638);
    EXPECT_EQ(windows.Lines(), (Lines{R"(label readout "    X =   1234.56    Y =   2111.1")"}));
}

TEST(Readout, NegativeValueStandsRightAfterTheEqualsSign)
{
    Session session;
    session.Frame.MinX = -12.345;
    session.Frame.MaxY = 2300;
    session.Frame.ScaleX = 1;
    session.Frame.ScaleY = 1;
    RecordingWindowSystem windows;
    PressMapCanvas(session, windows, 400, 400);
    // With scale 1 this is 2312.345 below the corner, and 2300 - 2312.345 = -12.345 is cut to
    // -12.35. The minus sign takes up one of the three blanks that stand before a positive number.
    PressMapCanvas(session, windows, 400, 2712.345f);
    EXPECT_EQ(windows.Lines(), (Lines{R"(label readout "    X =  -12.35    Y =   2300")",
                                      R"(label readout "    X =  -12.35    Y =  -12.35")"}));
}

TEST(Readout, BeforeAnyDrawingRunLeavesTheLabel)
{
    Session session;
    RecordingWindowSystem windows;
    // A new session has no scales yet, so the conversion fails. It has to do so before the label
    // is written, which the empty list confirms.
    ExpectFailure(FailureKind::DivisionByZero, [&] { PressMapCanvas(session, windows, 400, 400); });
    EXPECT_TRUE(windows.Lines().empty());
}

TEST(Readout, AfterABuildUsesTheLastDrawingRunsValues)
{
    // The readout reads the frame as it stands, whoever set it last.
    Session session;
    DrawnFrame(session, Worked, true);
    // Changes the corner after the scales were computed. Pressing 400, 400 gives the corner itself
    // whatever the scales are, so the label must show 0 and 0 and not the drawn 1000 and 2300.
    session.Frame.MinX = 0;
    session.Frame.MaxY = 0;
    RecordingWindowSystem windows;
    PressMapCanvas(session, windows, 400, 400);
    EXPECT_EQ(windows.Lines(), (Lines{R"(label readout "    X =   0    Y =   0")"}));
}

// ---------------------------------------------------------------- scale option

TEST(ScaleOption, SwitchingTwiceComesBack)
{
    Session session;
    RecordingWindowSystem windows;
    // The two labels are expected in a fixed order, which holds only if the session starts with
    // the uniform option; otherwise the test ends here.
    ASSERT_TRUE(session.UniformScale);
    SwitchScaleOption(session, windows);
    EXPECT_FALSE(session.UniformScale);
    SwitchScaleOption(session, windows);
    EXPECT_TRUE(session.UniformScale);
    // Greek capitals chi and upsilon.
    EXPECT_EQ(windows.Lines(), (Lines{"label scale \"Διαφορετική κλίμακα σε \xCE\xA7, \xCE\xA5\"",
                                      "label scale \"Ομοιόμορφη κλίμακα\""}));
}

TEST(ScaleOption, ChangesNothingInTheFrame)
{
    Session session;
    DrawnFrame(session, Worked, true);
    // A copy, not a reference, so that it keeps the values from before the switch.
    auto before = session.Frame;
    RecordingWindowSystem windows;
    SwitchScaleOption(session, windows);
    EXPECT_EQ(session.Frame.ScaleX, before.ScaleX);
    EXPECT_EQ(session.Frame.ScaleY, before.ScaleY);
    EXPECT_EQ(session.Frame.MapWidth, before.MapWidth);
    // It takes effect at the next scale computation.
    ComputeScales(session);
    // The X scale is the same under both options in this frame, being the smaller one. The Y scale
    // shows the change, from 38.318 to 39.667.
    EXPECT_EQ(session.Frame.ScaleX, WorkedScale);
    EXPECT_EQ(session.Frame.ScaleY, WorkedScaleY);
}

} // namespace
} // namespace chartis
