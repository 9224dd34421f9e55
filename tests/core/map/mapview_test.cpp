// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/map/drawmap.h"
#include "core/map/mapscene.h"
#include "core/map/mapview.h"
#include "core/map/recordedrun.h"
#include "core/map/session.h"
#include "tests/core/recordbytes.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

// The worked example's frame: a 1920 x 1080 screen, extents 1000..1500 and
// 2000..2300, one scale of 38.318 twips a metre.
MapFrame WorkedFrame()
{
    MapFrame frame;
    frame.MapWidth = 19959;
    frame.MapHeight = 12700;
    frame.MinX = 1000;
    frame.MaxX = 1500;
    frame.MinY = 2000;
    frame.MaxY = 2300;
    frame.ScaleX = 38.318;
    frame.ScaleY = 38.318;
    return frame;
}

struct ViewCase
{
    const char *name;
    MapView view;
};

class Views : public testing::TestWithParam<ViewCase>
{
};

TEST_P(Views, CanvasAndMapGoThereAndBack)
{
    const MapFrame frame = WorkedFrame();
    const MapView view = GetParam().view;
    for (double x = 990; x <= 1510; x += 13.7)
        for (double y = 1995; y <= 2305; y += 11.3) {
            const MapPoint map{x, y};
            const CanvasPlace place = MapToView(frame, view, map);
            const MapPoint back = ViewToMap(frame, view, place);
            EXPECT_NEAR(back.X, x, 1e-9) << x << " " << y;
            EXPECT_NEAR(back.Y, y, 1e-9) << x << " " << y;
            const CanvasPlace base = BaseFromView(view, place);
            const CanvasPlace again = ViewFromBase(view, base);
            EXPECT_NEAR(again.X, place.X, 1e-6);
            EXPECT_NEAR(again.Y, place.Y, 1e-6);
        }
}

MapView Zoom(double factor, CanvasPlace about, double dx = 0, double dy = 0)
{
    return Moved(ZoomedAbout(MapView{}, factor, about), dx, dy);
}

INSTANTIATE_TEST_SUITE_P(
    Many, Views,
    testing::Values(ViewCase{"Identity", MapView{}}, ViewCase{"TwiceAboutTheCorner", Zoom(2, {400, 400})},
                    ViewCase{"ThreeAndAHalfMoved", Zoom(3.5, {9000, 6000}, -1234.5, 876.25)},
                    ViewCase{"Deep", Zoom(640, {15000, 3000}, 77, -91)},
                    ViewCase{"ZoomedThenZoomedBack", ZoomedAbout(Zoom(8, {5000, 5000}), 0.125, {100, 100})},
                    ViewCase{"SeparateAxes", MapView{1.25, 0.8, -100, 80}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Readout, InTheIdentityViewIsThePressAsItStands)
{
    // The worked example: a press at (9388, 7638) reads X 1234.56, Y 2111.1.
    const MapPoint read = ReadoutAt(WorkedFrame(), MapView{}, 9388, 7638);
    EXPECT_EQ(read, (MapPoint{1234.56, 2111.1}));
    EXPECT_EQ(read, CanvasToMap(WorkedFrame(), 9388, 7638));
}

struct ReadoutCase
{
    const char *name;
    MapView view;
    float x, y;        // the press, view twips
    double mapX, mapY; // worked out by hand, then cut to hundredths
};

class ZoomedReadout : public testing::TestWithParam<ReadoutCase>
{
};

TEST_P(ZoomedReadout, IsTheAnalyticValueCutToHundredths)
{
    const auto &c = GetParam();
    EXPECT_EQ(ReadoutAt(WorkedFrame(), c.view, c.x, c.y), (MapPoint{c.mapX, c.mapY}));
}

// Four times about (400, 400): view = 4 base - 1200. A press at view
// (400 + 4 * 38.318 * 123.456, 400) lies 123.456 m east of MinX, on MaxY:
// X 1123.456 reads 1123.45. Ten times about (0, 0), moved 500 twips left:
// view x = 10 base - 500 and view y = 10 base, so base 400 is view x 3500
// and view y 4000; view (3500 + 10 * 38.318 * 50.505, 4000 + 10 * 38.318
// * 20.245) is X 1050.505, Y 2279.755, which read 1050.5 and 2279.75.
INSTANTIATE_TEST_SUITE_P(
    Many, ZoomedReadout,
    testing::Values(ReadoutCase{"FourTimes", Zoom(4, {400, 400}), 400 + 4 * 38.318f * 123.456f, 400, 1123.45, 2300},
                    ReadoutCase{"TenTimesMoved", Zoom(10, {0, 0}, -500), 3500 + 383.18f * 50.505f,
                                4000 + 383.18f * 20.245f, 1050.5, 2279.75},
                    ReadoutCase{"WestOfTheMap", Zoom(2, {400, 400}), 400 - 2 * 38.318f * 10.004f, 400, 989.99, 2300}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ZoomedAbout, KeepsItsPointInPlace)
{
    const CanvasPlace about{1234, 5678};
    const MapView view = ZoomedAbout(Zoom(3, {10, 20}, 5, 6), 1.7, about);
    const CanvasPlace before = BaseFromView(Zoom(3, {10, 20}, 5, 6), about);
    const CanvasPlace after = BaseFromView(view, about);
    EXPECT_NEAR(after.X, before.X, 1e-9);
    EXPECT_NEAR(after.Y, before.Y, 1e-9);
}

TEST(Limited, StaysBetweenHomeAndTheLargestZoom)
{
    const MapView home;
    EXPECT_EQ(Limited(ZoomedAbout(home, 0.5, {100, 100}), home, 20000, 12000), home);
    const MapView deep = Limited(ZoomedAbout(home, 5000, {10000, 6000}), home, 20000, 12000);
    EXPECT_NEAR(deep.ScaleX, LargestZoom, 1e-9);
    // Moved far off: the canvas's centre comes back over the edge of what home shows.
    const MapView off = Limited(Moved(ZoomedAbout(home, 2, {0, 0}), 1e6, 0), home, 20000, 12000);
    EXPECT_NEAR(BaseFromView(off, {10000, 6000}).X, 0, 1e-9);
}

TEST(Relaid, PutsEveryPointWhereTheNewFrameDoes)
{
    const MapFrame from = WorkedFrame();
    MapFrame to = from;
    to.ScaleX = 21.5;
    to.ScaleY = 19.25;
    const MapView view = Relaid(from, to);
    for (const MapPoint point : {MapPoint{1000, 2300}, MapPoint{1234.56, 2111.11}, MapPoint{1500, 2000}}) {
        const CanvasPlace through = ViewFromBase(view, BasePlace(from, point));
        const CanvasPlace direct = BasePlace(to, point);
        EXPECT_NEAR(through.X, direct.X, 1e-9);
        EXPECT_NEAR(through.Y, direct.Y, 1e-9);
    }
    EXPECT_TRUE(Relaid(from, from).IsIdentity());
}

// ---------------------------------------------------------------- scene

class Scene : public testing::Test
{
protected:
    void SetUp() override
    {
        // Points 1 to 4 on a square of 100 m, 5 (a house) in its middle,
        // at ten twips a metre: point 1 at (400, 1400), 3 at (1400, 400).
        test::WriteDatabase(database, {{5, 0, 0, 0},
                                       {5, 0, 100, 0},
                                       {5, 100, 0, 0},
                                       {1, 0, 0, 10},
                                       {2, 100, 0, 11},
                                       {3, 100, 100, 12},
                                       {4, 0, 100, 13},
                                       {5, 50.05, 50.05, 14}});
        options.Layout = [](Session &laid, WindowSystem &) {
            laid.Frame.ScaleX = 10;
            laid.Frame.ScaleY = 10;
        };
        options.Observer = &run;
        DrawMap(session, run, database, folder.Write("map.img", "L,3,1,2\nD,2,1,4\n4,4,5,0\n25,25,3,0\nL,1,0,0\n"),
                options);
    }

    std::vector<std::string> Drawn(const MapView &view, size_t step, double width = 1800, double height = 1800)
    {
        test::RecordingWindowSystem windows;
        DrawView(MapScene(run, session.Frame), view, step, width, height, windows);
        return windows.Lines();
    }

    test::TempFolder folder;
    std::filesystem::path database = folder.Path() / "points.raf";
    Session session;
    DrawOptions options;
    RecordedRun run;
};

TEST_F(Scene, InTheIdentityViewDrawsWhatTheRunDrew)
{
    // The same lines in the same pens and colours, a chain's steps as
    // lines; the house at (50.05, 50.05) lies at (900.5, 899.5), both
    // halves rounded to the even twip as the run rounds them.
    EXPECT_EQ(Drawn(MapView{}, 4),
              (std::vector<std::string>{"clear map", "pen map 1", "pen map 2", "line map 400 1400 1400 1400 250 0 0",
                                        "pen map 1", "point map 400 1400", "pen map 2",
                                        "line map 400 1400 1400 1400 0 0 250", "line map 1400 1400 1400 400 0 0 250",
                                        "line map 1400 400 400 400 0 0 250", "pen map 1", "point map 900 900 0 0 0",
                                        "print map \"Σ\"", "point map 1400 400 0 0 0", "print map \" 12\""}));
}

TEST_F(Scene, ZoomedDrawsAtTheExactPlacesOfThePoints)
{
    // Eight times about (900, 900): view = 8 base - 6300. The house's dot
    // at base (900.5, 899.5) comes to (904, 896), not to 8 x its rounded twips.
    const std::vector<std::string> lines = Drawn(ZoomedAbout(MapView{}, 8, {900, 900}), 4);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "point map 904 896 0 0 0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "print map \"Σ\""), lines.end());
    // The corners at base 400 and 1400 lie at view -3100 and 4900, outside
    // the canvas of 1800: no side of the square reaches into it.
    for (const std::string &line : lines)
        EXPECT_EQ(line.rfind("line", 0), std::string::npos) << line;
}

TEST_F(Scene, DrawsOnlyTheStepsAsked)
{
    // After step 1: the red segment alone.
    EXPECT_EQ(Drawn(MapView{}, 1), (std::vector<std::string>{"clear map", "pen map 1", "pen map 2",
                                                             "line map 400 1400 1400 1400 250 0 0", "pen map 1"}));
}

} // namespace
} // namespace chartis
