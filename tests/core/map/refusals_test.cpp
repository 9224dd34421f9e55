// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/refusals.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/numbers.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The question the check asks answers as the command's throw does, at
// the edges of the 32-bit range and beyond.
TEST(Refusals, RoundsToIntAgreesWithRoundToInt)
{
    const double max = std::numeric_limits<int32_t>::max(), min = std::numeric_limits<int32_t>::min();
    std::vector<double> values{0,
                               -0.0,
                               max,
                               max + 0.5, // rounds to even: 2^31, past the range
                               max - 0.5,
                               std::nextafter(max + 0.5, 0.0),
                               max + 1,
                               min,
                               min - 0.5, // rounds to even: -2^31, in the range
                               std::nextafter(min - 0.5, -Infinity),
                               min - 1,
                               1e300,
                               -1e300,
                               Infinity,
                               -Infinity,
                               std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        bool thrown = false;
        try {
            (void)RoundToInt32(value);
        } catch (const Failure &) {
            thrown = true;
        }
        EXPECT_EQ(RoundsToInt<int32_t>(value), !thrown) << value;
    }
}

// A frame of scale 0 (extents whose distance is no double) places a point
// at the corner where its distance from the corner is 0, and nowhere where
// that distance is infinite (infinity times 0).
TEST(Refusals, PlacesOnCanvasAsPlaceOnCanvasDoes)
{
    MapFrame zero;
    zero.MinX = -1e308, zero.MaxX = 1e308, zero.MinY = -1e308, zero.MaxY = 1e308;
    MapFrame tiny; // a scale that is infinite
    tiny.MinX = 0, tiny.MaxX = 5e-324, tiny.MinY = 0, tiny.MaxY = 1, tiny.ScaleX = Infinity, tiny.ScaleY = 1;
    MapFrame usual;
    usual.MinX = 1000, usual.MaxX = 1500, usual.MinY = 2000, usual.MaxY = 2300, usual.ScaleX = 38.318,
    usual.ScaleY = 38.318;
    struct Row
    {
        const MapFrame &frame;
        PointRecord point;
        bool placed;
    };
    const Row rows[] = {
        {zero, {1, -1e308, 1e308, 0}, true},   {zero, {2, 1e308, 1e308, 0}, false},
        {zero, {3, -1e308, -1e308, 0}, false}, {zero, {4, 0, 0, 0}, true},
        {tiny, {5, 0, 1, 0}, false}, // 0 times infinity
        {tiny, {6, 5e-324, 1, 0}, false},      {usual, {7, 1234.56, 2111.11, 0}, true},
        {usual, {8, 6e7, 2111.11, 0}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.point.Number);
        EXPECT_EQ(PlacesOnCanvas(row.frame, row.point), row.placed);
        if (row.placed) {
            EXPECT_NO_THROW(PlaceOnCanvas(row.frame, row.point, 40));
        } else {
            auto failure = test::ExpectFailure(FailureKind::Overflow, [&] { PlaceOnCanvas(row.frame, row.point, 40); });
            EXPECT_EQ(failure.Record(), 40);
            EXPECT_NE(failure.Text().find("η θέση του σημείου " + std::to_string(row.point.Number) + " (εγγραφή 40)"),
                      std::string::npos)
                << failure.Text();
        }
    }
}

// The DXF's texts are as tall against the map as the screen's; a scale of
// 0 would make them infinitely tall, which no number of the file can say.
TEST(Refusals, DxfTextHeight)
{
    MapFrame frame;
    frame.ScaleY = 13;
    EXPECT_DOUBLE_EQ(DxfTextHeight(frame), 10);
    frame.ScaleY = -13;
    EXPECT_DOUBLE_EQ(DxfTextHeight(frame), 10);
    for (double scale : {0.0, 1e-310}) {
        frame.ScaleY = scale;
        test::ExpectFailure(FailureKind::Overflow, [&] { DxfTextHeight(frame); });
    }
    EXPECT_TRUE(HasDxfElevation({1, 0, 0, 1e308}));
    EXPECT_FALSE(HasDxfElevation({1, 0, 0, std::numeric_limits<double>::quiet_NaN()}));
    test::ExpectFailure(FailureKind::BadValue, [] { RefuseDxfElevation({3, 0, 0, -Infinity}, 7); });
}

} // namespace
} // namespace chartis
