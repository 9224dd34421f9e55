// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/contours.h"

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/core/terrain/terrainfixtures.h"
#include "tests/support/testsupport.h"

using namespace chartis;
using test::GridSurface;

namespace {

// The optional from ReadContourInterval is dereferenced unchecked, so the text must be one that it
// accepts; "0,5" or "-1" would leave nothing to read. An index of 0 turns index contours off.
ContourSettings Every(const char *interval, int32_t index = 5) { return {*ReadContourInterval(interval), index}; }

// Twice the signed area of the triangle o, a, b: positive when b lies left of the direction from o
// to a, zero when the three are in line. With o (0, 0), a (1, 0) and b (0, 1) it gives 1.
double Cross(ContourPoint o, ContourPoint a, ContourPoint b)
{
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Compares exactly, with no tolerance, so two points a rounding error apart count as different.
bool SamePoint(ContourPoint a, ContourPoint b) { return a.X == b.X && a.Y == b.Y; }

// Every contour vertex lies on an edge of a triangle whose ends lie one
// below the level and one at or above it, where the interpolation puts it.
void ExpectVerticesOnEdges(const Surface &surface, const Contours &contours)
{
    // A brute-force search: each contour vertex is tried against the edges of the triangles until
    // one explains it, so the check leans on nothing that the tracing worked out.
    for (const auto &line : contours.Lines) {
        for (const auto &p : contours.PointsOf(line)) {
            bool found = false;
            for (const auto &c : surface.Triangles) {
                for (size_t k = 0; k < 3 && !found; ++k) {
                    const auto &a = surface.Vertices[static_cast<size_t>(c[k])];
                    const auto &b = surface.Vertices[static_cast<size_t>(c[(k + 1) % 3])];
                    // On a level edge both comparisons are false, which makes lower b and upper a
                    // with equal elevations. The half-open test below then rejects the edge before
                    // the division by their difference.
                    const auto &lower = a.Elevation < b.Elevation ? a : b;
                    const auto &upper = a.Elevation < b.Elevation ? b : a;
                    // The range is open below and closed above: level 3 crosses an edge from 2 to
                    // 3 at its upper end, but not an edge from 3 to 4. A vertex exactly at a level
                    // therefore counts as above it.
                    if (!(lower.Elevation < line.Level && line.Level <= upper.Elevation))
                        continue;
                    // After the test above t lies over 0 and up to 1, and is 1 when the level
                    // passes through the upper vertex.
                    const double t = (line.Level - lower.Elevation) / (upper.Elevation - lower.Elevation);
                    found = std::fabs(lower.X + t * (upper.X - lower.X) - p.X) < 1e-9
                            && std::fabs(lower.Y + t * (upper.Y - lower.Y) - p.Y) < 1e-9;
                }
                if (found)
                    break;
            }
            EXPECT_TRUE(found) << "level " << line.Level << " point " << p.X << ", " << p.Y;
        }
    }
}

// No two segments of different levels cross or touch, and no segment of
// one level appears twice.
void ExpectNoCrossingAndNoDouble(const Contours &contours)
{
    const auto segments = test::SegmentsOf(contours);
    // Keys are exact doubles, so a double is found only when both copies have the same coordinates
    // bit for bit, apart from the sign of zero.
    std::set<std::array<double, 5>> seen;
    for (const auto &s : segments) {
        auto a = s.A, b = s.B;
        // Puts the two ends in a fixed order, so that a segment from (2, 0) to (1, 0) and one from
        // (1, 0) to (2, 0) give the same key and count as a double.
        if (std::tie(b.X, b.Y) < std::tie(a.X, a.Y))
            std::swap(a, b);
        EXPECT_TRUE(seen.insert({s.Level, a.X, a.Y, b.X, b.Y}).second)
            << "level " << s.Level << " segment " << a.X << "," << a.Y << " " << b.X << "," << b.Y << " twice";
        EXPECT_FALSE(SamePoint(s.A, s.B));
    }
    // Each pair is looked at once, as j starts after i. The cost grows with the square of the
    // segment count, which keeps the surfaces in these tests small.
    for (size_t i = 0; i < segments.size(); ++i) {
        for (size_t j = i + 1; j < segments.size(); ++j) {
            const auto &s = segments[i], &t = segments[j];
            // Segments of one level meet end to end along their line, so touching is normal there
            // and only different levels are compared.
            if (s.Level == t.Level)
                continue;
            // d1 and d2 tell on which sides of the line through s the ends of t lie; d3 and d4 do
            // the same for the ends of s against t.
            const double d1 = Cross(s.A, s.B, t.A), d2 = Cross(s.A, s.B, t.B);
            const double d3 = Cross(t.A, t.B, s.A), d4 = Cross(t.A, t.B, s.B);
            // A product of 0 means an end on the other's line, so a touch counts as a crossing.
            // The last term leaves out pairs on one straight line, whose cross products are all 0
            // even when the segments lie far apart.
            EXPECT_FALSE(d1 * d2 <= 0 && d3 * d4 <= 0 && std::max({std::fabs(d1), std::fabs(d2)}) > 0)
                << "levels " << s.Level << " and " << t.Level << " cross";
        }
    }
}

// ---------------------------------------------------------------- intervals

struct IntervalCase
{
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char *name;
    const char *text;
    bool valid;
    // The normalised text expected back; it is empty, and never read, for a row that is not valid.
    const char *shown;
};

class Interval : public testing::TestWithParam<IntervalCase>
{
};

TEST_P(Interval, ReadsAsADecimal)
{
    const auto &row = GetParam();
    const auto interval = ReadContourInterval(row.text);
    // Stops the row on a mismatch. If "0" were accepted, the empty shown text would otherwise
    // reach std::stod below, which throws on it.
    ASSERT_EQ(interval.has_value(), row.valid);
    if (interval) {
        EXPECT_EQ(ContourIntervalText(*interval), row.shown);
        // Compared without tolerance: the metres must be the very double that parsing the
        // normalised text gives.
        EXPECT_EQ(interval->Metres(), std::stod(row.shown));
    }
}

// The rows hold the limits from both sides: six decimals are read and seven refused, blanks around
// the number are dropped, and a missing leading zero or surplus trailing zeros are put right in
// the text. The decimal mark is a point, and signs and exponents are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, Interval,
    testing::Values(IntervalCase{"Whole", "2", true, "2"}, IntervalCase{"Half", "2.5", true, "2.5"},
                    IntervalCase{"Quarter", "0.25", true, "0.25"}, IntervalCase{"NoLeadingZero", ".5", true, "0.5"},
                    IntervalCase{"TrailingZeros", "1.000", true, "1"}, IntervalCase{"Blanks", " 10 ", true, "10"},
                    IntervalCase{"Tiny", "0.000001", true, "0.000001"}, IntervalCase{"Zero", "0", false, ""},
                    IntervalCase{"Negative", "-1", false, ""}, IntervalCase{"Comma", "0,5", false, ""},
                    IntervalCase{"TooManyDecimals", "0.0000001", false, ""}, IntervalCase{"Empty", "", false, ""},
                    IntervalCase{"LonePoint", ".", false, ""}, IntervalCase{"Exponent", "1e2", false, ""},
                    IntervalCase{"TooLarge", "2000000", false, ""}),
    [](const auto &row) { return std::string(row.param.name); });

// The parameterised tests run under the name Texts/Interval, so this plain test of the suite
// Interval stands apart from them and runs once.
TEST(Interval, LevelsAreTheDecimalValues)
{
    // 3 x 0.1 in doubles is 0.30000000000000004; the level is 0.3 as a file reads it.
    const auto tenth = *ReadContourInterval("0.1");
    EXPECT_EQ(tenth.Level(3), 0.3);
    // Levels below zero must be rounded to their decimal value just as those above.
    EXPECT_EQ(tenth.Level(-7), -0.7);
    // 401 steps of 0.25 are 100.25, which a double holds exactly.
    EXPECT_EQ(ReadContourInterval("0.25")->Level(401), 100.25);
}

struct DefaultCase
{
    const char *name;
    // The lowest and highest elevation in metres; they may be equal, as on flat ground.
    double low, high;
    const char *interval;
};

class DefaultInterval : public testing::TestWithParam<DefaultCase>
{
};

// The interval follows from the range alone: 5 m at 0.2 makes 25 steps, 6.8 m at 0.25 about 27,
// 100 m at 5 makes 20. A flat range still gets 0.1 and not zero. At the upper end 2700 m and 9248
// m both get 50, which makes 54 and about 185 steps.
TEST_P(DefaultInterval, GivesTenToThirtyLevels)
{
    const auto &row = GetParam();
    EXPECT_EQ(ContourIntervalText(DefaultContourInterval(row.low, row.high)), row.interval);
}

INSTANTIATE_TEST_SUITE_P(Ranges, DefaultInterval,
                         testing::Values(DefaultCase{"Flat", 12, 12, "0.1"}, DefaultCase{"TwoMetres", 100, 102, "0.1"},
                                         DefaultCase{"FiveMetres", 100, 105, "0.2"},
                                         DefaultCase{"SevenMetres", 100.3, 107.1, "0.25"},
                                         DefaultCase{"TwentyMetres", 100, 120, "1"},
                                         DefaultCase{"FortyMetres", 93.2, 131.8, "2"},
                                         DefaultCase{"Hundred", 0, 100, "5"}, DefaultCase{"Mountain", 200, 2900, "50"},
                                         DefaultCase{"Everest", -400, 8848, "50"}),
                         [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- by hand

TEST(Contours, OneTriangleTheWorkingAsTaught)
{
    Surface surface;
    // Each vertex is number, x, y and elevation. The triangle below refers to positions in this
    // list, from 0, and not to the point numbers 1 to 3.
    surface.Vertices = {{1, 0, 0, 10}, {2, 10, 0, 20}, {3, 0, 10, 14}};
    surface.Triangles = {{0, 1, 2}};
    // The surface is put together by hand here and not by a builder, so it is connected before
    // anything is traced on it.
    test::Connect(surface);
    const auto working = TriangleWorking(surface, 0, Every("5"));
    ASSERT_EQ(working.size(), 2U); // 15 and 20; 10 touches only the lowest corner
    EXPECT_EQ(working[0].Level, 15);
    EXPECT_FALSE(working[0].Index);
    // 15 enters between 1 (10) and 2 (20), leaves between 3 (14) and 2,
    // with the ground above (corner 2) on its right.
    EXPECT_EQ(working[0].Crossings[0].Lower, 0);
    EXPECT_EQ(working[0].Crossings[0].Upper, 1);
    // (15 - 10) / (20 - 10) is 0.5, halfway along the edge from (0, 0) to (10, 0).
    EXPECT_EQ(working[0].Crossings[0].Fraction, 0.5);
    EXPECT_EQ(working[0].Crossings[0].X, 5);
    EXPECT_EQ(working[0].Crossings[0].Y, 0);
    EXPECT_EQ(working[0].Crossings[1].Lower, 2);
    EXPECT_EQ(working[0].Crossings[1].Upper, 1);
    // (15 - 14) / (20 - 14) is 1/6 of the way from corner 3 at (0, 10) to corner 2 at (10, 0),
    // hence x = 10/6 and y = 10 - 10/6.
    EXPECT_DOUBLE_EQ(working[0].Crossings[1].Fraction, 1.0 / 6);
    EXPECT_DOUBLE_EQ(working[0].Crossings[1].X, 10.0 / 6);
    EXPECT_DOUBLE_EQ(working[0].Crossings[1].Y, 10 - 10.0 / 6);
    // 20 is the top corner itself: both crossings end there.
    EXPECT_EQ(working[1].Level, 20);
    EXPECT_FALSE(working[1].Index); // 0, 25, 50 ... are
    // (20 - 10) / (20 - 10) is 1: the crossing falls on the upper end of the edge, corner 2 at x =
    // 10.
    EXPECT_EQ(working[1].Crossings[0].Fraction, 1);
    EXPECT_EQ(working[1].Crossings[1].X, 10);

    const auto contours = TraceContours(surface, Every("5"));
    // Levels counts 10, 15 and 20, the levels within the range of elevations, whether or not they
    // draw a line.
    EXPECT_EQ(contours.Levels, 3);
    ASSERT_EQ(contours.Lines.size(), 1U); // 20 collapses to the corner and draws nothing
    const auto points = contours.PointsOf(contours.Lines[0]);
    ASSERT_EQ(points.size(), 2U);
    // The line keeps the order of the working, from the crossing where it enters to the one where
    // it leaves.
    EXPECT_EQ(points[0].X, 5);
    EXPECT_DOUBLE_EQ(points[1].X, 10.0 / 6);
    // The triangle has no neighbour to carry the line on, so both ends stay on its border.
    EXPECT_FALSE(contours.Lines[0].Closed);
}

TEST(Contours, ALevelThroughVerticesHasNoGapAndNoDouble)
{
    // A ridge along x = 2 at exactly 3 m between slopes: the level 3 runs
    // along the ridge's vertices, once.
    const auto surface = GridSurface(
        5, 4, 1, [](double x, double) { return 3 - std::fabs(x - 2); }, true);
    // The columns x = 0 to 4 stand at 1, 2, 3, 2 and 1 m, so each level falls exactly on vertices,
    // where a careless comparison would draw a line twice or leave it out.
    const auto contours = TraceContours(surface, Every("1"));
    std::vector<ContourLine> at3;
    for (const auto &line : contours.Lines)
        if (line.Level == 3)
            at3.push_back(line);
    // The ground at or above 3 is the ridge line alone: no extent, no line.
    EXPECT_TRUE(at3.empty());
    // 2 m: the two lines x = 1 and x = 3, whole, open at the grid's edge.
    std::vector<ContourLine> at2;
    for (const auto &line : contours.Lines)
        if (line.Level == 2)
            at2.push_back(line);
    ASSERT_EQ(at2.size(), 2U);
    for (const auto &line : at2) {
        EXPECT_FALSE(line.Closed);
        const auto points = contours.PointsOf(line);
        // One point for each of the four grid rows. Edges that reach a vertex from several
        // triangles must add it only once.
        EXPECT_EQ(points.size(), 4U);
        // Exact equality holds because the crossings at 2 m are the grid's own vertices.
        for (const auto &p : points)
            EXPECT_TRUE(p.X == 1 || p.X == 3);
        // From y = 0 to y = 3, the whole depth of the grid, so the line is not broken into parts.
        EXPECT_EQ(std::fabs(points.front().Y - points.back().Y), 3);
    }
    ExpectNoCrossingAndNoDouble(contours);
    ExpectVerticesOnEdges(surface, contours);
}

TEST(Contours, APlateauAtALevelIsOutlinedOnce)
{
    // A plateau at 5 m in the middle of a 7 x 7 grid at 0 m: the level 5
    // is the plateau's border, once, closed.
    const auto surface = GridSurface(7, 7, 1, [](double x, double y) {
        return x >= 2 && x <= 4 && y >= 2 && y <= 4 ? 5.0 : 0.0;
    });
    const auto contours = TraceContours(surface, Every("5"));
    // The level 0 is the lowest ground and has nothing below it, so it draws no line and only the
    // level 5 is left.
    ASSERT_EQ(contours.Lines.size(), 1U);
    const auto &line = contours.Lines[0];
    EXPECT_EQ(line.Level, 5);
    EXPECT_TRUE(line.Closed);
    const auto points = contours.PointsOf(line);
    // Several edges climb from 0 m to the same border vertex and cross at its end. The count of 8
    // shows that these repeated points are merged, and that the closed line does not list its
    // first point again at the end.
    EXPECT_EQ(points.size(), 8U); // the 8 border vertices of the 3 x 3 plateau
    // Leaves out the plateau's middle vertex (3, 3), which has no lower neighbour and must not be
    // on the line.
    for (const auto &p : points)
        EXPECT_TRUE(p.X == 2 || p.X == 4 || p.Y == 2 || p.Y == 4);
    ExpectNoCrossingAndNoDouble(contours);
}

TEST(Contours, IntegerGridIntegerLevelsClosedLoopsNoDoubles)
{
    // The seed is fixed, but the standard leaves the way a distribution draws its numbers to the
    // library. The hills may differ between platforms, so the checks below hold for any hill and
    // name no heights.
    std::mt19937 random(23);
    std::uniform_int_distribution<int> bump(-1, 1);
    for (int round = 0; round < 20; ++round) {
        // A hill of whole metres with random steps, lowest all round its edge.
        std::vector<double> heights(15 * 15);
        for (int j = 0; j < 15; ++j)
            for (int i = 0; i < 15; ++i) {
                // The number of steps to the nearest edge of the grid: 0 on the edge, 7 at the
                // centre. For i = 3 and j = 5 it is 3, so the height there becomes 2, 3 or 4.
                const int ring = std::min({i, j, 14 - i, 14 - j});
                // Without the floor of 1, ring 1 with a step of -1 would fall to 0 and be as low
                // as the edge.
                heights[static_cast<size_t>(j * 15 + i)] = ring == 0 ? 0 : std::max(1, ring + bump(random));
            }
        // Spacing 1 makes x and y whole numbers, so y * 15 + x finds the height's place. The last
        // argument changes with odd and even rounds, so both ways of cutting the squares are
        // tried.
        const auto surface = GridSurface(
            15, 15, 1, [&](double x, double y) { return heights[static_cast<size_t>(y * 15 + x)]; }, round % 2 == 1);
        const auto contours = TraceContours(surface, Every("1"));
        ASSERT_FALSE(contours.Lines.empty());
        for (const auto &line : contours.Lines) {
            // Every level lies above the edge's 0 m: nothing reaches the hull.
            EXPECT_TRUE(line.Closed) << "round " << round << " level " << line.Level;
            const auto points = contours.PointsOf(line);
            // The modulo also compares the last point with the first, so a closed line that
            // repeats its start would fail.
            for (size_t i = 0; i < points.size(); ++i)
                EXPECT_FALSE(SamePoint(points[i], points[(i + 1) % points.size()]));
        }
        ExpectNoCrossingAndNoDouble(contours);
        ExpectVerticesOnEdges(surface, contours);
    }
}

TEST(Contours, OpenLinesEndOnTheEdgeOfTheSurface)
{
    // The grid runs from 0 to 20 in x and 0 to 12.5 in y. The ground rises steadily with both, so
    // there is no summit or hollow for a contour to close around.
    const auto surface = GridSurface(9, 6, 2.5, [](double x, double y) { return 0.37 * x + 0.11 * y * y; });
    const auto contours = TraceContours(surface, Every("0.5"));
    const SurfaceLocator locator(surface);
    ASSERT_FALSE(contours.Lines.empty());
    for (const auto &line : contours.Lines) {
        EXPECT_FALSE(line.Closed);
        const auto points = contours.PointsOf(line);
        for (const auto &end : {points.front(), points.back()}) {
            // Both ends of an edge along the border share the border's coordinate, so
            // interpolating between them gives exactly 20 or 12.5 and needs no tolerance.
            const bool onEdge = end.X == 0 || end.X == 20 || end.Y == 0 || end.Y == 12.5;
            EXPECT_TRUE(onEdge) << "level " << line.Level << " ends inside at " << end.X << ", " << end.Y;
        }
        // The ground above lies on the right of every segment.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const auto a = points[i], b = points[i + 1];
            // The middle of the segment moved to its right by a thousandth of its length. For a
            // segment running from (0, 0) to (0, 1) the step is +0.001 in x.
            const double x = (a.X + b.X) / 2 + (b.Y - a.Y) * 1e-3, y = (a.Y + b.Y) / 2 - (b.X - a.X) * 1e-3;
            const auto triangle = locator.TriangleAt(x, y);
            // Without a triangle the elevation below could not be asked for, so the test stops
            // here.
            ASSERT_TRUE(triangle);
            EXPECT_GT(ElevationIn(surface, *triangle, x, y), line.Level);
        }
    }
    ExpectNoCrossingAndNoDouble(contours);
    ExpectVerticesOnEdges(surface, contours);
}

TEST(Contours, IndexContoursEveryFifthLevelFromZero)
{
    // The columns x = 0, 10 and 20 stand at -3.3, 6.7 and 16.7 m, so the levels run through zero
    // from below.
    const auto surface = GridSurface(3, 3, 10, [](double x, double) { return -3.3 + x; });
    const auto contours = TraceContours(surface, Every("1", 5));
    std::vector<double> index;
    for (const auto &line : contours.Lines)
        if (line.Index)
            index.push_back(line.Level);
    // The index levels are multiples of 5 x 1 m counted from 0, not from the lowest level, -3.
    // Comparing whole vectors also asks that the lines come in rising order, with one line for
    // each of these levels.
    EXPECT_EQ(index, (std::vector<double>{0, 5, 10, 15}));
    EXPECT_EQ(contours.Levels, 20); // -3 to 16
    const auto none = TraceContours(surface, Every("1", 0));
    for (const auto &line : none.Lines)
        EXPECT_FALSE(line.Index);
}

TEST(Contours, TooManyLevelsIsSaid)
{
    // Heights of 0 and 1000 m at 0.01 m would make about 100000 levels, well over the limit of
    // 20000 that the message names.
    const auto surface = GridSurface(2, 2, 1, [](double x, double) { return x * 1000; });
    const auto failure = test::ExpectFailure(FailureKind::Surface, [&] { TraceContours(surface, Every("0.01")); });
    // The whole sentence is compared, so a change to the limit, the wording or the way the
    // interval is written shows up here.
    EXPECT_EQ(failure.Text(), "η ισοδιάσταση των 0.01 m δίνει περισσότερες από 20000 ισοϋψείς στο εύρος των "
                              "υψομέτρων· δώσε μεγαλύτερη ισοδιάσταση");
}

// ---------------------------------------------------------------- analytic

TEST(Contours, OnAPlaneEveryContourIsTheExactLine)
{
    struct Plane
    {
        double A, B, C;
    };
    // The third plane rises only with y, by 3 m a row, so levels such as 3 and 6 run exactly along
    // rows of vertices; the other two cut the triangles at a slant.
    for (const auto plane : {Plane{0.5, 0.25, 100}, Plane{-1.3, 0.7, 12.34}, Plane{0, 2, 0}}) {
        const auto surface = GridSurface(
            12, 9, 1.5, [&](double x, double y) { return plane.A * x + plane.B * y + plane.C; }, true);
        const auto contours = TraceContours(surface, Every("0.5"));
        ASSERT_FALSE(contours.Lines.empty());
        for (const auto &line : contours.Lines) {
            const auto points = contours.PointsOf(line);
            for (const auto &p : points)
                EXPECT_NEAR(plane.A * p.X + plane.B * p.Y + plane.C, line.Level, 1e-9);
            // Straight: a plane's contour is one open line with no turn.
            for (size_t i = 1; i + 1 < points.size(); ++i)
                EXPECT_NEAR(Cross(points[i - 1], points[i], points[i + 1]), 0, 1e-9);
        }
        ExpectNoCrossingAndNoDouble(contours);
    }
}

// The length and the enclosed area of the closed contours of a cone
// (z = 50 - r) and a paraboloid (z = 50 - r^2 / 20) sampled on a grid:
// circles of radius r(h), which the polygons approach as the spacing
// shrinks.
double ShoelaceArea(std::span<const ContourPoint> points)
{
    // The sum is signed: positive for a ring that runs anticlockwise, negative for a clockwise
    // one. The square (0, 0), (1, 0), (1, 1), (0, 1) sums to 2, so its area is 1.
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // The modulo joins the last point to the first, since a closed line does not repeat its
        // start.
        const auto &a = points[i], &b = points[(i + 1) % points.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return twice / 2;
}

TEST(Contours, ConeAndParaboloidApproachTheirCircles)
{
    const std::vector<std::pair<const char *, std::function<double(double)>>> shapes{
        {"cone", [](double r) { return 50 - r; }}, {"paraboloid", [](double r) { return 50 - r * r / 20; }}};
    for (const auto &[name, height] : shapes) {
        // Larger than any error, so the coarsest grid passes and gives the next one its measure;
        // it starts afresh for each shape.
        double previous = 1e300;
        for (const double spacing : {2.0, 1.0, 0.5}) {
            // 41, 81 and 161 points a side: each grid spans 0 to 80 and has a vertex exactly at
            // the summit (40, 40).
            const auto n = static_cast<int32_t>(80 / spacing) + 1;
            auto z = [&](double x, double y) { return height(std::hypot(x - 40, y - 40)); };
            const auto surface = GridSurface(n, n, spacing, z, true);
            const auto contours = TraceContours(surface, Every("10"));
            double worst = 0;
            for (const auto &line : contours.Lines) {
                // The cone's level 10 has a radius of 40 and touches the border, and lower ones
                // leave the grid; 50 is the summit, a single point. Levels 20, 30 and 40 remain
                // for both shapes.
                if (line.Level <= 10 || line.Level >= 50)
                    continue;
                ASSERT_TRUE(line.Closed) << name << " level " << line.Level;
                // The height formula solved for r: at level 20 the cone gives 30 and the
                // paraboloid the root of 600, about 24.5.
                const double r = std::string(name) == "cone" ? 50 - line.Level : std::sqrt(20 * (50 - line.Level));
                const auto points = contours.PointsOf(line);
                double length = 0;
                for (size_t i = 0; i < points.size(); ++i)
                    length += std::hypot(points[(i + 1) % points.size()].X - points[i].X,
                                         points[(i + 1) % points.size()].Y - points[i].Y);
                const double area = ShoelaceArea(points);
                // The ground above on the right: round the summit clockwise.
                EXPECT_LT(area, 0);
                // A radial error of at most s^2 / r (cone: z'' = 1 / r
                // across, slope 1; paraboloid: z'' = 1 / 10, slope r / 10)
                // with the diagonal's length, and the chords' shortfall.
                const double radial = spacing * spacing * 2 / r;
                // The radial error changes the circumference by 2 pi times itself, and the second
                // term allows for the chords. At spacing 2 and r = 10 that permits about 6.0 on
                // 62.8.
                EXPECT_NEAR(length, 2 * std::numbers::pi * r, 2 * std::numbers::pi * radial + 0.05 * r * spacing)
                    << name << " spacing " << spacing << " level " << line.Level;
                // An error in the radius changes the area by a ring of that width, 2 pi r times
                // it. The minus undoes the sign of the clockwise ring.
                EXPECT_NEAR(-area, std::numbers::pi * r * r, 2 * std::numbers::pi * r * radial)
                    << name << " spacing " << spacing << " level " << line.Level;
                // Taken relative to the circle's area, so that small and large contours can be
                // compared.
                worst = std::max(worst, std::fabs(-area - std::numbers::pi * r * r) / (std::numbers::pi * r * r));
            }
            // The worst error must fall strictly with each halving of the spacing, which a result
            // that stays within tolerance but does not converge would fail.
            EXPECT_LT(worst, previous) << name << ": a finer grid is no closer at spacing " << spacing;
            previous = worst;
            ExpectNoCrossingAndNoDouble(contours);
        }
    }
}

} // namespace
