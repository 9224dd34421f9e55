// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/survey/measure.h"

namespace chartis {
namespace {

// Checks survey measurements against answers worked out by hand: the azimuth and its quadrant
// rule, the distance, height difference and slope between two ends, the area of a polygon, and
// numbers written with fixed decimals. Tables of cases drive the azimuth, area and number tests.
// The longer reports are built from a measured result and searched for expected lines, so these
// tests fix the wording and figures of those lines but not their order.
struct AzimuthCase
{
    const char *name;
    // X grows to the east and Y to the north, so the azimuth turns clockwise from plus Y.
    double dx, dy;
    AzimuthRule rule;
    double grads;
};

class Azimuths : public testing::TestWithParam<AzimuthCase>
{
};

TEST_P(Azimuths, FollowTheQuadrantRule)
{
    const auto &c = GetParam();
    const Azimuth az = AzimuthOf(c.dx, c.dy);
    EXPECT_EQ(az.Rule, c.rule);
    EXPECT_NEAR(az.Grads, c.grads, 1e-9);
    EXPECT_GE(az.Grads, 0);
    // The upper bound needs care just west of north. With dx -1e-12 and dy 1e6 the angle α is
    // about 6e-17 grad, far below the spacing of doubles near 400, so 400 - α rounds to 400
    // itself. The expected result is 0, still under the Fourth rule.
    EXPECT_LT(az.Grads, 400);
}

// Textbook answers: arctan 1 is 50 grad; arctan(1/√3) is 100/3 grad (30°).
INSTANTIATE_TEST_SUITE_P(
    Textbook, Azimuths,
    testing::Values(AzimuthCase{"FirstQuadrant", 100, 100, AzimuthRule::First, 50},
                    AzimuthCase{"SecondQuadrant", 100, -100, AzimuthRule::Second, 150},
                    AzimuthCase{"ThirdQuadrant", -100, -100, AzimuthRule::Third, 250},
                    AzimuthCase{"FourthQuadrant", -100, 100, AzimuthRule::Fourth, 350},
                    AzimuthCase{"FirstSteep", 50, 50 * std::sqrt(3.0), AzimuthRule::First, 100.0 / 3},
                    AzimuthCase{"SecondShallow", 50 * std::sqrt(3.0), -50, AzimuthRule::Second, 200 - 200.0 / 3},
                    AzimuthCase{"ThirdSteep", -50, -50 * std::sqrt(3.0), AzimuthRule::Third, 200 + 100.0 / 3},
                    AzimuthCase{"FourthShallow", -50 * std::sqrt(3.0), 50, AzimuthRule::Fourth, 400 - 200.0 / 3},
                    AzimuthCase{"NorthAlongPlusY", 0, 25, AzimuthRule::North, 0},
                    AzimuthCase{"EastAlongPlusX", 25, 0, AzimuthRule::East, 100},
                    AzimuthCase{"SouthAlongMinusY", 0, -25, AzimuthRule::South, 200},
                    AzimuthCase{"WestAlongMinusX", -25, 0, AzimuthRule::West, 300},
                    AzimuthCase{"SamePoint", 0, 0, AzimuthRule::SamePoint, 0},
                    AzimuthCase{"JustWestOfNorthIsNeverFourHundred", -1e-12, 1e6, AzimuthRule::Fourth, 0}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(DistanceAzimuth, GivesDistanceHeightAndSlope)
{
    // 100 east and 100 south: α is 50 grad, and the second quadrant gives 200 - 50 = 150.
    const DistanceAzimuth m = MeasureDistanceAzimuth({{1000, 2000}, 12, 100.0}, {{1100, 1900}, 15, 95.0});
    EXPECT_DOUBLE_EQ(m.DX, 100);
    EXPECT_DOUBLE_EQ(m.DY, -100);
    EXPECT_NEAR(m.Distance, 141.42135623730951, 1e-9);
    EXPECT_NEAR(m.Direction.Grads, 150, 1e-9);
    // Stops the test here if a value is missing, since the lines below dereference them.
    ASSERT_TRUE(m.DH && m.SlopePercent && m.SlopeGrads && m.SlopeDistance);
    EXPECT_DOUBLE_EQ(*m.DH, -5);
    // The height difference over the horizontal distance, -5 / 141.421, times 100.
    EXPECT_NEAR(*m.SlopePercent, -3.5355339059327378, 1e-9);
    EXPECT_NEAR(*m.SlopeGrads, std::atan(-5 / 141.42135623730951) * 200 / std::numbers::pi, 1e-12);
    // The squared horizontal distance is 100² + 100² = 20000, and the height adds 5² = 25.
    EXPECT_NEAR(*m.SlopeDistance, std::sqrt(20000.0 + 25), 1e-9);
    const std::string text = DistanceAzimuthText(m);
    for (const char *line : {"από σημείο 12 σε σημείο 15", "ΔX = X2 − X1 = 100.000 m", "ΔY = Y2 − Y1 = -100.000 m",
                             "S = √(ΔX² + ΔY²) = 141.421 m", "α = arctan |ΔX / ΔY| = arctan 1.000000 = 50.0000 grad",
                             "2ο τεταρτημόριο, Az = 200 − α = 150.0000 grad (135.0000°)", "ΔH = H2 − H1 = -5.000 m",
                             "Κλίση = ΔH / S = -3.536 %", "Κεκλιμένη απόσταση = √(S² + ΔH²) = 141.510 m"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(DistanceAzimuth, WithoutElevationsHasNoSlope)
{
    // One elevation is not enough for a height difference. The second end has no number either, so
    // the text names it as a place on the map.
    const DistanceAzimuth m = MeasureDistanceAzimuth({{0, 0}, 1, 10.0}, {{3, 4}, std::nullopt, std::nullopt});
    EXPECT_DOUBLE_EQ(m.Distance, 5);
    EXPECT_FALSE(m.DH);
    EXPECT_FALSE(m.SlopeDistance);
    EXPECT_NE(DistanceAzimuthText(m).find("σημείο του χάρτη"), std::string::npos);
}

TEST(DistanceAzimuth, StraightUpHasHeightButNoSlope)
{
    // The horizontal distance is 0, so a slope would divide by zero and is left empty. The slope
    // distance needs no division: √(0² + 2.5²) = 2.5.
    const DistanceAzimuth m = MeasureDistanceAzimuth({{5, 5}, 1, 10.0}, {{5, 5}, 2, 12.5});
    EXPECT_EQ(m.Direction.Rule, AzimuthRule::SamePoint);
    ASSERT_TRUE(m.DH);
    EXPECT_FALSE(m.SlopePercent);
    EXPECT_DOUBLE_EQ(*m.SlopeDistance, 2.5);
}

// Numbers the vertices from 1 in the order given and leaves out elevations. The order decides the
// sign of the doubled area.
std::vector<SurveyEnd> Polygon(std::initializer_list<MapPoint> places)
{
    std::vector<SurveyEnd> ends;
    int32_t number = 1;
    for (const MapPoint &place : places)
        ends.push_back({place, number++, std::nullopt});
    return ends;
}

struct AreaCase
{
    const char *name;
    std::vector<SurveyEnd> vertices;
    // The doubled area is signed: positive for vertices given anticlockwise, negative for
    // clockwise.
    double twiceArea, perimeter;
    // Also true when the outline only touches itself at a vertex or runs back along a side.
    bool crosses;
};

class Areas : public testing::TestWithParam<AreaCase>
{
};

TEST_P(Areas, FollowTheCoordinateFormula)
{
    const auto &c = GetParam();
    const PolygonArea area = MeasureArea(c.vertices);
    EXPECT_NEAR(area.TwiceArea, c.twiceArea, 1e-6);
    EXPECT_NEAR(area.Area, std::abs(c.twiceArea) / 2, 1e-6);
    EXPECT_NEAR(area.Perimeter, c.perimeter, 1e-9);
    EXPECT_EQ(area.Crossing.has_value(), c.crosses);
}

// For the triangle the terms Xi (Yi+1 − Yi−1) are 480000 * -4, 480003 * 4 and 480003 * 0, which
// add up to 12. Repeating the first vertex at the end changes neither area nor perimeter and is no
// crossing. The two halves of the bow tie cancel to 0, so the crossing flag is what tells it from
// an empty area.
INSTANTIATE_TEST_SUITE_P(
    Known, Areas,
    testing::Values(
        AreaCase{"SquareAnticlockwise", Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 20000, 400, false},
        AreaCase{"SquareClockwise", Polygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}}), -20000, 400, false},
        // A 3-4-5 right triangle far from the origin: 6 m².
        AreaCase{"TriangleOnTheGrid", Polygon({{480000, 4200000}, {480003, 4200000}, {480003, 4200004}}), 12, 12,
                 false},
        AreaCase{"TriangleClosedOnItsFirst",
                 Polygon({{480000, 4200000}, {480003, 4200000}, {480003, 4200004}, {480000, 4200000}}), 12, 12, false},
        // An L of three squares of 10 m.
        AreaCase{"LShapeClockwise", Polygon({{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}}), -600, 80, false},
        AreaCase{"BowTie", Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), 0, 20 + 20 * std::sqrt(2.0), true},
        AreaCase{"TouchingAtAVertex", Polygon({{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}), 100,
                 20 + 4 * std::sqrt(50.0), true},
        AreaCase{"BackOverItself", Polygon({{0, 0}, {10, 0}, {20, 0}, {10, 0}, {10, 10}}), 100, 40 + std::sqrt(200.0),
                 true}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(AreaText, ListsTheTermsAndBothUnits)
{
    // A clockwise square, so the text must explain the negative sum. In the row of vertex 3 the
    // factor is Y4 − Y2 = 0 − 100, and 100 * -100 gives -10000. One στρέμμα is 1000 m².
    const std::string text = AreaText(MeasureArea(Polygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}})));
    for (const char *line : {"Εμβαδόν πολυγώνου 4 κορυφών: σημείο 1, σημείο 2, σημείο 3, σημείο 4",
                             "2E = Σ Xi (Yi+1 − Yi−1)", "2E = -20000.000 m² (αρνητικό: οι κορυφές δόθηκαν δεξιόστροφα)",
                             "E = |2E| / 2 = 10000.000 m² = 10.000000 στρέμματα", "Περίμετρος = 400.000 m",
                             "   3         3         100.000         100.000        -100.000            -10000.000"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_NE(AreaText(MeasureArea(Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}))).find("τέμνει τον εαυτό του"),
              std::string::npos);
}

struct FixedCase
{
    double value;
    int decimals;
    const char *text;
};

class Fixed : public testing::TestWithParam<FixedCase>
{
};

TEST_P(Fixed, RoundsHalvesToEven) { EXPECT_EQ(FixedText(GetParam().value, GetParam().decimals), GetParam().text); }

// The values 2.5, 3.5, 0.125 and 0.375 are exact in binary, so they are true halves and go to the
// even digit: 0.125 to 0.12, 0.375 to 0.38. A negative value that rounds to zero loses its minus
// sign.
INSTANTIATE_TEST_SUITE_P(Texts, Fixed,
                         testing::Values(FixedCase{2.5, 0, "2"}, FixedCase{3.5, 0, "4"}, FixedCase{0.125, 2, "0.12"},
                                         FixedCase{0.375, 2, "0.38"}, FixedCase{-0.0004, 3, "0.000"},
                                         FixedCase{-1.5, 3, "-1.500"}, FixedCase{141.4213562, 3, "141.421"},
                                         FixedCase{0.05, 4, "0.0500"}, FixedCase{4200000.0004, 3, "4200000.000"}));

} // namespace
} // namespace chartis
