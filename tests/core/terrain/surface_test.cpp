// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/surface.h"

#include <cmath>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "core/terrain/contours.h"
#include "tests/support/testsupport.h"

using namespace chartis;

namespace {

// The point at position i gets the number i + 1, and its height comes from z, so a test knows the
// true ground at each point. The coordinates lie between 0 and 100.
std::vector<SurfaceVertex> RandomPoints(size_t count, uint32_t seed, const std::function<double(double, double)> &z)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(0, 100);
    std::vector<SurfaceVertex> points;
    for (size_t i = 0; i < count; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        points.push_back({static_cast<int32_t>(i + 1), x, y, z(x, y)});
    }
    return points;
}

// Takes positions in surface.Vertices, not point numbers, and accepts the edge in either
// direction, since two neighbouring triangles run along it in opposite ways.
bool HasEdge(const Surface &surface, int32_t a, int32_t b)
{
    for (const auto &c : surface.Triangles)
        for (size_t k = 0; k < 3; ++k)
            if ((c[k] == a && c[(k + 1) % 3] == b) || (c[k] == b && c[(k + 1) % 3] == a))
                return true;
    return false;
}

// Finds the position that a point number has in the surface, which need not be its place in the
// input when points are left out. The -1 for a missing number matches no corner, so HasEdge then
// answers false.
int32_t VertexNumbered(const Surface &surface, int32_t number)
{
    for (size_t v = 0; v < surface.Vertices.size(); ++v)
        if (surface.Vertices[v].Number == number)
            return static_cast<int32_t>(v);
    return -1;
}

TEST(Surface, DelaunayOfAGridWithPointsOnOneCircle)
{
    // A 6 x 6 grid: every square's four corners lie on one circle, which
    // only exact predicates decide consistently.
    std::vector<SurfaceVertex> points;
    // Steps of 0.1 from 1000 and 2000 are not exact in doubles, so the four corners of a square
    // are on one circle only up to rounding.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
            points.push_back({j * 6 + i + 1, 1000.0 + i * 0.1, 2000.0 + j * 0.1, static_cast<double>(i + j)});
    const auto surface = BuildSurface(points, {}, {});
    EXPECT_EQ(surface.Vertices.size(), 36U);
    // 5 x 5 squares.
    EXPECT_EQ(surface.Triangles.size(), 50U); // 2 a square
    EXPECT_EQ(surface.MinElevation, 0);
    EXPECT_EQ(surface.MaxElevation, 10);
    // The neighbours agree both ways and the hull has 20 edges.
    size_t hull = 0;
    for (size_t t = 0; t < surface.Triangles.size(); ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const int32_t n = surface.Neighbours[t][k];
            // A negative neighbour marks an edge with no triangle on its other side, which is an
            // edge of the hull.
            if (n < 0) {
                ++hull;
                continue;
            }
            const auto &back = surface.Neighbours[static_cast<size_t>(n)];
            // If triangle n is t's neighbour, t must be among those of n; walking from triangle to
            // triangle depends on this.
            EXPECT_NE(std::find(back.begin(), back.end(), static_cast<int32_t>(t)), back.end());
        }
    }
    // Four sides of 5 edges each.
    EXPECT_EQ(hull, 20U);
}

TEST(Surface, OnAPlaneTheElevationEverywhereIsThePlanes)
{
    // Linear interpolation in a triangle repeats a plane exactly, so what is left over is rounding
    // and 1e-9 is enough.
    auto plane = [](double x, double y) { return 0.031 * x - 0.017 * y + 412.5; };
    const auto surface = BuildSurface(RandomPoints(400, 7, plane), {}, {});
    SurfaceLocator locator(surface);
    std::mt19937 random(8);
    std::uniform_real_distribution<double> coordinate(0, 100);
    int inside = 0;
    for (int i = 0; i < 2000; ++i) {
        const double x = coordinate(random), y = coordinate(random);
        const auto triangle = locator.TriangleAt(x, y);
        // The random points do not reach the corners of the 100 x 100 square, so some of the
        // places asked for lie outside the surface.
        if (!triangle)
            continue;
        ++inside;
        EXPECT_NEAR(ElevationIn(surface, *triangle, x, y), plane(x, y), 1e-9);
    }
    // Guards the loop above: if the locator found almost nothing, the elevation check would pass
    // without testing much.
    EXPECT_GT(inside, 1800);
    EXPECT_FALSE(locator.TriangleAt(-1, 50));
    const auto contours = TraceContours(surface, {*ReadContourInterval("0.25"), 5});
    ASSERT_FALSE(contours.Lines.empty());
    for (const auto &line : contours.Lines) {
        // A plane has no summit, so each contour runs from border to border.
        EXPECT_FALSE(line.Closed);
        for (const auto &p : contours.PointsOf(line))
            EXPECT_NEAR(plane(p.X, p.Y), line.Level, 1e-9);
    }
}

TEST(Surface, BreaklinesAreEdges)
{
    auto z = [](double x, double y) { return std::sin(x / 9) * 10 + y / 7; };
    // These take the positions 0 to 299; the six points added next are at 300 to 305 with the
    // numbers 301 to 306.
    auto points = RandomPoints(300, 11, z);
    // Long segments across the survey between points of their own, which
    // the Delaunay triangulation alone would cut.
    for (const auto &[x, y] :
         std::vector<std::pair<double, double>>{{5, 50}, {95, 52}, {5, 20}, {95, 25}, {50, 70}, {90, 95}})
        points.push_back({static_cast<int32_t>(points.size() + 1), x, y, z(x, y)});
    // Each breakline gives the positions of its two ends in points, then its instruction and its
    // place in the map.
    const std::vector<Breakline> kept{{300, 301, 1, {1, 1}}, {302, 303, 2, {2, 1}}, {304, 305, 3, {3, 1}}};
    EXPECT_TRUE(CrossingBreaklines(points, kept).empty());
    const auto delaunay = BuildSurface(points, {}, {});
    // Checks the premise first: if the plain triangulation already had these edges, finding them
    // later would prove nothing.
    for (const auto &line : kept)
        EXPECT_FALSE(HasEdge(delaunay, VertexNumbered(delaunay, points[line.First].Number),
                             VertexNumbered(delaunay, points[line.Second].Number)));
    const auto surface = BuildSurface(points, kept, {});
    EXPECT_TRUE(surface.Crossings.empty());
    for (const auto &line : kept) {
        const int32_t a = VertexNumbered(surface, points[line.First].Number);
        const int32_t b = VertexNumbered(surface, points[line.Second].Number);
        // The breakline must be one whole edge from end to end, not a chain of shorter ones.
        EXPECT_TRUE(HasEdge(surface, a, b)) << "breakline " << line.Instruction;
    }
    size_t flagged = 0;
    for (const auto bits : surface.BreaklineEdges)
        flagged += static_cast<size_t>(std::popcount(bits));
    EXPECT_GT(flagged, 0U);
    const auto plain = BuildSurface(points, {}, {});
    // Without breaklines there is still one entry for each triangle, and all are zero.
    EXPECT_EQ(plain.BreaklineEdges, std::vector<uint8_t>(plain.Triangles.size(), 0));
}

TEST(Surface, CrossingBreaklinesAreToldAndTheLaterLeftOut)
{
    std::vector<SurfaceVertex> points{{1, 0, 0, 1},  {2, 10, 10, 2}, {3, 0, 10, 3}, {4, 10, 0, 4},
                                      {5, 5, 12, 5}, {6, 5, -2, 6},  {7, 2, 8, 7}};
    // 1-2 and 3-4 cross at (5, 5), where no point is; 5-6 crosses both
    // there too; 1-7 meets 1-2 at its end, 7 lies on 3-4.
    std::vector<Breakline> lines{{0, 1, 1, {1, 1}}, {2, 3, 2, {2, 1}}, {4, 5, 3, {3, 1}}, {0, 6, 4, {4, 1}}};
    using Pairs = std::vector<std::array<uint32_t, 2>>;
    EXPECT_EQ(CrossingBreaklines(points, lines), (Pairs{{0, 1}, {0, 2}, {1, 2}}));
    const auto surface = BuildSurface(points, lines, {});
    EXPECT_EQ(surface.Crossings, (Pairs{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_EQ(surface.LeftOutBreaklines, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(HasEdge(surface, 0, 1));
    // All seven places differ, so no point is dropped and positions in the surface are those of
    // the input.
    EXPECT_TRUE(HasEdge(surface, 0, 6));
}

TEST(Surface, TheFirstOfPointsInOnePlaceCounts)
{
    // Point 4 lies on point 2, and point 5 on point 3, where -0.0 has to count as equal to 0.
    // Their heights of 99 and 98 would show if the wrong one were kept.
    std::vector<SurfaceVertex> points{{1, 0, 0, 1}, {2, 10, 0, 2}, {3, 0, 10, 3}, {4, 10, 0, 99}, {5, -0.0, 10, 98}};
    // Starts at position 3, the point 4 that is left out, so the breakline has to be led over to
    // point 2 in the same place.
    const std::vector<Breakline> lines{{3, 2, 1, {1, 1}}};
    const auto surface = BuildSurface(points, lines, {});
    ASSERT_EQ(surface.Vertices.size(), 3U);
    EXPECT_EQ(surface.Vertices[1].Number, 2);
    EXPECT_EQ(surface.Vertices[1].Elevation, 2);
    EXPECT_EQ(surface.Vertices[2].Number, 3);
    EXPECT_EQ(surface.Triangles.size(), 1U);
    // Only the three lowest bits may be set, one for each edge of the triangle.
    EXPECT_EQ(surface.BreaklineEdges[0], surface.BreaklineEdges[0] & 7U);
}

TEST(Surface, TheOutlineLeavesOutLongTriangles)
{
    // A 10 x 10 grid 1 m apart and one point far off: with a maximum edge
    // of 2 m, the triangles to it go.
    std::vector<SurfaceVertex> points;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i)
            points.push_back({j * 10 + i + 1, double(i), double(j), 100.0 + i});
    // This point is 21 m from the nearest column, so each triangle that reaches it has an edge far
    // over 2 m.
    points.push_back({101, 30, 4.5, 50});
    const auto all = BuildSurface(points, {}, {});
    const auto outlined = BuildSurface(points, {}, {2});
    // 9 x 9 squares of two triangles each. Their diagonals of about 1.41 m are within the 2 m, so
    // the grid stays whole.
    EXPECT_EQ(outlined.Triangles.size(), 162U);
    EXPECT_EQ(outlined.TrianglesBeyondMaxEdge, static_cast<int64_t>(all.Triangles.size()) - 162);
    for (const auto &c : outlined.Triangles)
        for (const auto v : c)
            EXPECT_NE(outlined.Vertices[static_cast<size_t>(v)].Number, 101);
    // Taking out triangles moves the rest, so neighbours must be renumbered; an old number could
    // point past the end of the shorter list.
    for (size_t t = 0; t < outlined.Triangles.size(); ++t)
        for (const auto n : outlined.Neighbours[t])
            EXPECT_LT(n, static_cast<int32_t>(outlined.Triangles.size()));
    // Contours of the outlined surface end on its outline, at x = 9.
    const auto contours = TraceContours(outlined, {*ReadContourInterval("1"), 5});
    // 101 to 109; 109 runs along the outline's last column of points,
    // drawn once by the triangles below it.
    EXPECT_EQ(contours.Lines.size(), 9U);
    for (const auto &line : contours.Lines)
        EXPECT_FALSE(line.Closed);

    // The shortest edges are 1 m, so with a maximum of 0.5 m no triangle is left, and that is told
    // as a failure and not returned as an empty surface.
    const auto failure = test::ExpectFailure(FailureKind::Surface, [&] { BuildSurface(points, {}, {0.5}); });
    EXPECT_EQ(failure.Text(), "δεν μένει κανένα τρίγωνο: όλα έχουν πλευρά μεγαλύτερη από το μέγιστο μήκος πλευράς "
                              "των 0.5 m· δώσε μεγαλύτερο μήκος");
}

TEST(Surface, NoSurfaceIsSaid)
{
    // Three points but only two places, since 3 lies on 1; the count that matters is taken after
    // such points are merged.
    const std::vector<SurfaceVertex> two{{1, 0, 0, 1}, {2, 1, 1, 1}, {3, 0, 0, 5}};
    auto failure = test::ExpectFailure(FailureKind::Surface, [&] { BuildSurface(two, {}, {}); });
    EXPECT_EQ(failure.Text(),
              "δεν σχηματίζεται επιφάνεια: η βάση δεδομένων έχει λιγότερα από τρία σημεία σε διαφορετικές θέσεις");
    // Four places on the line y = x enclose no area, which gets its own message.
    const std::vector<SurfaceVertex> line{{1, 0, 0, 1}, {2, 1, 1, 1}, {3, 2, 2, 5}, {4, 3, 3, 0}};
    failure = test::ExpectFailure(FailureKind::Surface, [&] { BuildSurface(line, {}, {}); });
    EXPECT_EQ(failure.Text(),
              "δεν σχηματίζεται επιφάνεια: όλα τα σημεία της βάσης δεδομένων βρίσκονται πάνω σε μία ευθεία");
    // The positions alone would form a triangle; the elevation that is not a number makes it fail.
    // Only the kind of failure is checked, not the text.
    const std::vector<SurfaceVertex> notANumber{{1, 0, 0, 1}, {2, 1, 0, 1}, {3, 0, 1, std::nan("")}};
    test::ExpectFailure(FailureKind::Surface, [&] { BuildSurface(notANumber, {}, {}); });
}

TEST(Surface, RandomHillsContoursNeverCross)
{
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        auto hill = [](double x, double y) {
            // A bell of 80 m with its top at (50, 40), smooth and with a single summit, sampled at
            // 250 random points.
            return 80 * std::exp(-((x - 50) * (x - 50) + (y - 40) * (y - 40)) / 900);
        };
        const auto surface = BuildSurface(RandomPoints(250, seed, hill), {}, {});
        const auto contours = TraceContours(surface, {*ReadContourInterval("5"), 5});
        std::vector<std::pair<ContourPoint, ContourPoint>> segments;
        std::vector<double> levels;
        for (const auto &line : contours.Lines) {
            const auto p = contours.PointsOf(line);
            // An open line of n points has n - 1 segments, a closed one n, the last of which leads
            // back to the start through the modulo. Adding on the right side avoids subtracting
            // from an unsigned size that could be 0.
            for (size_t i = 0; i + 1 < p.size() + (line.Closed ? 1 : 0); ++i) {
                segments.push_back({p[i], p[(i + 1) % p.size()]});
                // Kept in step with segments: the same position in both lists belongs to one
                // segment.
                levels.push_back(line.Level);
            }
        }
        auto cross = [](ContourPoint o, ContourPoint a, ContourPoint b) {
            return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
        };
        for (size_t i = 0; i < segments.size(); ++i)
            for (size_t j = i + 1; j < segments.size(); ++j) {
                // Segments of one level share their ends, which the test below would take for a
                // crossing.
                if (levels[i] == levels[j])
                    continue;
                const auto &[a, b] = segments[i];
                const auto &[c, d] = segments[j];
                // Each segment's ends lie on both sides of the other's line, or on it. As a
                // product of 0 counts, a mere touch between two levels fails too.
                EXPECT_FALSE(cross(a, b, c) * cross(a, b, d) <= 0 && cross(c, d, a) * cross(c, d, b) <= 0);
            }
    }
}

} // namespace
