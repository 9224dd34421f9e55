// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/terrain/contours.h"
#include "core/terrain/surface.h"
#include "tests/core/terrain/terrainfixtures.h"

using namespace chartis;
using test::GridSurface;

namespace {

// The index keeps its default of 5 in all the tests here. The interval must be a text that
// ReadContourInterval accepts, as the optional is read without a check.
ContourSettings Every(const char *interval, int32_t index = 5) { return {*ReadContourInterval(interval), index}; }

// A segment as level and ends, in the direction it runs.
using Directed = std::tuple<double, double, double, double, double>;

// Orders by level, then by coordinates, so that two lists can be compared whatever order they were
// made in. Equal segments are kept side by side, so one that appears twice on one side only makes
// the lists differ.
std::vector<Directed> Sorted(std::vector<Directed> segments)
{
    std::sort(segments.begin(), segments.end());
    return segments;
}

// The ends stay in the order the line runs and are not swapped, so a segment turned round does not
// match its piece.
std::vector<Directed> SegmentsOfTheLines(const Contours &contours)
{
    std::vector<Directed> segments;
    for (const auto &s : test::SegmentsOf(contours))
        segments.emplace_back(s.Level, s.A.X, s.A.Y, s.B.X, s.B.Y);
    return Sorted(segments);
}

// Uses the same order of fields as SegmentsOfTheLines: level, start, end. The two results are only
// comparable while both keep to it.
std::vector<Directed> SegmentsOfThePieces(std::span<const ContourPiece> pieces)
{
    std::vector<Directed> segments;
    for (const auto &p : pieces)
        segments.emplace_back(p.Level, p.From.X, p.From.Y, p.To.X, p.To.Y);
    return Sorted(segments);
}

struct StepCase
{
    // Names the test, and a name that begins with "random" also marks a surface that is
    // triangulated by BuildSurface; the test skips those when the build has no surface.
    const char *name;
    // A function and not a finished surface, so that nothing is built while the tests are being
    // registered. A random hill would otherwise fail in a build without the surface before the
    // test could skip it.
    std::function<Surface()> surface;
    const char *interval;
};

// Lets GoogleTest print a failing case by its name; a std::function has no readable form.
std::ostream &operator<<(std::ostream &out, const StepCase &c) { return out << c.name; }

// Whole metres with random steps on a 15 x 15 grid, 0 m round its edge.
Surface SteppedHill(unsigned seed, bool alternate)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> bump(-1, 1);
    std::vector<double> heights(size_t{15} * 15);
    for (int j = 0; j < 15; ++j)
        for (int i = 0; i < 15; ++i) {
            // Steps to the nearest grid edge, so the hill climbs from 0 at the border to about 7
            // in the middle. The floor of 1 below keeps the inner ground above the border.
            const int ring = std::min({i, j, 14 - i, 14 - j});
            heights[(static_cast<size_t>(j) * 15) + static_cast<size_t>(i)] = ring == 0
                                                                                  ? 0
                                                                                  : std::max(1, ring + bump(random));
        }
    // At spacing 1 the coordinates are whole, so y * 15 + x is exactly the position in the list.
    // The heights are copied into the function, which then does not depend on this method's local
    // list.
    return GridSurface(
        15, 15, 1, [heights](double x, double y) { return heights[static_cast<size_t>(y * 15 + x)]; }, alternate);
}

// A hill of random points, triangulated (in a build with the surface).
Surface RandomHill(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> across(0, 200);
    std::vector<SurfaceVertex> points;
    for (int i = 0; i < count; ++i) {
        // Two separate initialisers, so x is always drawn before y; as arguments of one call their
        // order would be left to the compiler.
        const double x = across(random), y = across(random);
        // A cone round (90, 110) that falls 1 m in 3, with a ripple of up to 4 m along x, so that
        // the contours are not plain rings.
        points.push_back({i + 1, x, y, 120 - std::hypot(x - 90, y - 110) / 3 + std::sin(x / 17) * 4});
    }
    return BuildSurface(points, {}, {});
}

class Steps : public testing::TestWithParam<StepCase>
{
};

// The pieces of all the steps are the contours' segments, each once and
// each the way its line runs; each triangle comes once; what a step adds
// is that triangle's working, one piece a level that crosses it.
TEST_P(Steps, ThePiecesAreTheContours)
{
    const auto &c = GetParam();
    const std::string name = c.name;
    // Must come before c.surface() is called, since that is where the triangulation would fail in
    // such a build.
    if (name.starts_with("random") && !SurfaceInThisBuild())
        GTEST_SKIP() << "a build without the surface";
    const Surface surface = c.surface();
    const ContourSettings settings = Every(c.interval);
    const Contours contours = TraceContours(surface, settings);
    const ContourSteps steps = StepContours(surface, settings);
    // With no lines the comparisons below would hold without testing anything.
    ASSERT_FALSE(contours.Lines.empty());

    EXPECT_EQ(steps.Levels, contours.Levels);
    ASSERT_EQ(steps.Steps(), surface.Triangles.size());
    // One entry more than there are steps, so that the last step also has a following entry to
    // compare with in the loop below.
    ASSERT_EQ(steps.FirstPiece.size(), steps.Steps() + 1);
    // A sorted copy must read 0, 1, 2 and so on, which shows that no triangle is missing or comes
    // twice. The original order is still needed below.
    std::vector<int32_t> order = steps.Order;
    std::sort(order.begin(), order.end());
    for (size_t t = 0; t < order.size(); ++t)
        ASSERT_EQ(order[t], static_cast<int32_t>(t));

    // This compares both content and direction: a piece that is missing, doubled or reversed makes
    // the two sorted lists differ.
    EXPECT_EQ(SegmentsOfThePieces(steps.PiecesBefore(steps.Steps())), SegmentsOfTheLines(contours));
    EXPECT_EQ(steps.PiecesBefore(steps.Steps()).size(), steps.Pieces.size());

    // Counts the pieces step by step, to hold against PiecesBefore after each one.
    size_t pieces = 0;
    for (size_t i = 0; i < steps.Steps(); ++i) {
        ASSERT_LE(steps.FirstPiece[i], steps.FirstPiece[i + 1]);
        // Order[i] is the triangle's index in the surface; i itself is only its place in the
        // sequence.
        const auto working = TriangleWorking(surface, steps.Order[i], settings);
        const auto added = steps.PiecesOf(i);
        // At most, and not equal: the working also lists levels that meet the triangle only in a
        // corner, and those draw no piece.
        EXPECT_LE(added.size(), working.size()) << "step " << i;
        for (const auto &piece : added) {
            // The levels are compared exactly, which holds when both come from the same interval.
            const auto level = std::find_if(working.begin(), working.end(),
                                            [&](const TriangleLevel &row) { return row.Level == piece.Level; });
            // Stops before the iterator is read, as end() points to no row.
            ASSERT_NE(level, working.end()) << "step " << i << " level " << piece.Level;
            EXPECT_EQ(piece.Index, level->Index);
            // The piece runs from the first crossing to the second, with identical doubles and no
            // tolerance.
            EXPECT_EQ(std::tie(piece.From.X, piece.From.Y, piece.To.X, piece.To.Y),
                      std::tie(level->Crossings[0].X, level->Crossings[0].Y, level->Crossings[1].X,
                               level->Crossings[1].Y));
        }
        pieces += added.size();
        // PiecesBefore leaves out the step it is given, so i + 1 covers the steps 0 to i.
        EXPECT_EQ(steps.PiecesBefore(i + 1).size(), pieces);
    }
}

// The ridge, the plateau and the stepped hills have levels exactly at vertices, where a piece
// could be lost or doubled; the plane, the cone and the random hills mostly cut across edges.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, Steps,
    testing::Values(
        StepCase{"ridgeAtALevelThroughVertices",
                 [] {
                     return GridSurface(
                         5, 4, 1, [](double x, double) { return 3 - std::fabs(x - 2); }, true);
                 },
                 "1"},
        StepCase{"plateauAtALevel",
                 [] {
                     return GridSurface(7, 7, 1, [](double x, double y) {
                         return x >= 2 && x <= 4 && y >= 2 && y <= 4 ? 5.0 : 0.0;
                     });
                 },
                 "5"},
        StepCase{"steppedHillWholeMetres", [] { return SteppedHill(23, false); }, "1"},
        StepCase{"steppedHillOtherDiagonals", [] { return SteppedHill(24, true); }, "1"},
        StepCase{"plane",
                 [] { return GridSurface(9, 6, 2.5, [](double x, double y) { return 0.3 * x - 0.7 * y + 40; }); },
                 "0.5"},
        StepCase{"coneQuarterMetres",
                 [] {
                     // The summit stands at 20 m on the vertex (10, 10) and the corners at about
                     // 5.9 m, so with 0.25 m many levels can cross one triangle.
                     return GridSurface(
                         21, 21, 1, [](double x, double y) { return 20 - std::hypot(x - 10, y - 10); }, true);
                 },
                 "0.25"},
        StepCase{"randomHill", [] { return RandomHill(7, 400); }, "1"},
        StepCase{"randomHillCoarse", [] { return RandomHill(8, 60); }, "2.5"}),
    [](const auto &param) { return std::string(param.param.name); });

// Rows from the top, each from the left: on a grid of squares cut in
// two, the first steps are the top row's squares from x = 0.
TEST(Steps, InReadingOrder)
{
    // The grid is 50 wide and 40 high, with 5 x 4 squares and so 40 triangles.
    const Surface surface = GridSurface(6, 5, 10, [](double x, double y) { return x + y; });
    const ContourSteps steps = StepContours(surface, Every("5"));
    ASSERT_EQ(steps.Steps(), surface.Triangles.size());
    // The mean of the three corners, which stands for the triangle's place in the reading order.
    auto centroid = [&](int32_t t) {
        double x = 0, y = 0;
        for (const auto v : surface.Triangles[static_cast<size_t>(t)]) {
            x += surface.Vertices[static_cast<size_t>(v)].X / 3;
            y += surface.Vertices[static_cast<size_t>(v)].Y / 3;
        }
        return std::pair{x, y};
    };
    for (size_t i = 0; i + 1 < steps.Steps(); ++i) {
        const auto [x, y] = centroid(steps.Order[i]);
        const auto [nextX, nextY] = centroid(steps.Order[i + 1]);
        // Rows are counted down from the top at y = 40. A centroid lies a third or two thirds of
        // the way up its square, as at y = 36.67, which gives row 0, so rounding cannot move it
        // into another row.
        const int row = static_cast<int>(std::floor((40 - y) / 10)),
                  nextRow = static_cast<int>(std::floor((40 - nextY) / 10));
        // Equal x is allowed within a row; a step back to the left is only right when the row
        // changes.
        EXPECT_TRUE(row < nextRow || (row == nextRow && x <= nextX)) << "step " << i;
    }
    // The first square: x from 0 to 10, y from 30 to 40.
    const auto [x, y] = centroid(steps.Order[0]);
    EXPECT_LT(x, 10);
    EXPECT_GT(y, 30);
}

TEST(Steps, TooManyLevelsIsSaid)
{
    // Heights up to 200000 m at 0.000001 m would make 2e11 levels, which is also more than a
    // 32-bit count can hold.
    const Surface surface = GridSurface(3, 3, 1, [](double x, double) { return x * 1e5; });
    // Stepping has to refuse the range by itself, as TraceContours is not called first here.
    EXPECT_THROW(StepContours(surface, Every("0.000001")), Failure);
}

} // namespace
