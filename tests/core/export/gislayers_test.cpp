// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
// The GIS export's layers as the drawing run gives them, and the texts of
// its coordinate systems. The files that GDAL writes from them are read
// back in gisexport_test.cpp, where the build has GDAL.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/export/gislayers.h"
#include "core/map/session.h"
#include "core/terrain/surface.h"
#include "tests/core/recordbytes.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::ExpectFailure;
using test::TempFolder;

// Checks the layers that CollectGisLayers gathers from a drawing run, before any GIS file is
// written. The fixture writes a tiny database, and Collect turns a few instructions into a map
// file and draws it over whatever database is in the folder at that moment, so a test can rewrite
// db.raf first. The fixture's session is shared by the calls within one test. The tests at the end
// need no fixture: they cover the colours of the styles and the reading and writing of coordinate
// system names.
constexpr ScreenSize Screen{28800, 16200};

// Points 1 (0, 100, 10), 2 (100, 0, 20), 3 (50, 50, 30) and 4 (20, 30, 40.25),
// in records 4 to 7.
class GisLayersOf : public testing::Test
{
protected:
    void SetUp() override
    {
        // The first three records each begin with the number of points, here 4. The databases
        // rewritten further down keep to this with 2 and 3, and their points also start at record
        // 4.
        test::WriteDatabase(folder / "db.raf", {{4, 0, 0, 0},
                                                {4, 0, 100, 0},
                                                {4, 100, 0, 0},
                                                {1, 0, 100, 10},
                                                {2, 100, 0, 20},
                                                {3, 50, 50, 30},
                                                {4, 20, 30, 40.25}});
    }
    // The line of zeros that ends a map is added here, so callers give only the instructions. Text
    // is put after the caller's lines and not before them, which keeps the line numbers as the
    // caller counts them.
    GisLayers Collect(const std::string &map)
    {
        test::WriteFileBytes(folder / "map.img", map + "\nL, 0, 0, 0\n");
        return CollectGisLayers(session, folder / "db.raf", folder / "map.img", Screen);
    }
    // Keeps the layer's own order and any repeats, so a comparison checks both the order of first
    // use and that no point is listed twice.
    static std::vector<int32_t> PointNumbers(const GisLayers &layers)
    {
        std::vector<int32_t> numbers;
        for (const auto &point : layers.Points)
            numbers.push_back(point.Point);
        return numbers;
    }

    TempFolder folder;
    Session session;
};

TEST_F(GisLayersOf, HoldWhatTheMapDraws)
{
    struct Case
    {
        const char *Name;
        std::string Map;
        size_t Segments, Chains, Symbols, Elevations;
        std::vector<int32_t> Points; // in the order first drawn at
    };
    // A chain also lists the points it passes: "D, 2, 1, 3" runs over records 4, 5 and 6 and gives
    // 1, 2, 3. In the last case the segment brings points 1 and 2, the chain from 2 to 4 adds 3
    // and 4, and the symbol and the elevation add none.
    const Case cases[] = {
        {"segment", "L, 3, 1, 2", 1, 0, 0, 0, {1, 2}},
        {"segment in a style that draws nothing", "L, 9, 1, 2", 0, 0, 0, 0, {}},
        {"two segments share their points", "L, 1, 1, 2\nL, 1, 2, 1", 2, 0, 0, 0, {1, 2}},
        {"chain", "D, 2, 1, 3", 0, 1, 0, 0, {1, 2, 3}},
        {"chain in a style that draws nothing keeps its start dot", "D, 9, 1, 3", 0, 0, 0, 0, {1}},
        {"chain whose end comes before its next record is only its dot", "D, 2, 3, 2", 0, 0, 0, 0, {3}},
        {"symbol", "S, 4, 2, 0", 0, 0, 1, 0, {2}},
        {"elevation", "S, 25, 4, 0", 0, 0, 0, 1, {4}},
        {"symbol code without a symbol", "S, 99, 1, 0", 0, 0, 0, 0, {}},
        {"lower-case l is a point symbol: a hut", "l, 3, 1, 2", 0, 0, 1, 0, {1}},
        {"all at once", "L, 3, 1, 2\nD, 2, 2, 4\nS, 1, 3, 0\nS, 25, 1, 0", 1, 1, 1, 1, {1, 2, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto layers = Collect(c.Map);
        EXPECT_EQ(layers.Segments.size(), c.Segments);
        EXPECT_EQ(layers.Chains.size(), c.Chains);
        EXPECT_EQ(layers.Symbols.size(), c.Symbols);
        EXPECT_EQ(layers.Elevations.size(), c.Elevations);
        EXPECT_EQ(PointNumbers(layers), c.Points);
    }
}

TEST_F(GisLayersOf, KeepTheInstructionItsPlaceAndEveryValue)
{
    auto layers = Collect("\n\nL, 3, 1, 2\nD, 2, 2, 4\nS, 4, 2, 0\nS, 25, 4, 0");
    ASSERT_EQ(layers.Segments.size(), 1U);
    const GisLine &segment = layers.Segments[0];
    EXPECT_EQ(segment.Instruction, 1);
    EXPECT_EQ(segment.Line, 3);
    EXPECT_EQ(segment.Style, 3);
    EXPECT_EQ(segment.Colour, "#fa0000");
    EXPECT_EQ(segment.FirstPoint, 1);
    EXPECT_EQ(segment.LastPoint, 2);
    // Sizes are asserted, not just expected, before an element is read, since indexing past a
    // vector's end is undefined.
    ASSERT_EQ(segment.Vertices.size(), 2U);
    EXPECT_EQ(segment.Vertices[0].X, 0);
    EXPECT_EQ(segment.Vertices[0].Y, 100);
    EXPECT_EQ(segment.Vertices[0].Z, 10);
    EXPECT_EQ(segment.Vertices[1].X, 100);
    EXPECT_EQ(segment.Vertices[1].Z, 20);

    ASSERT_EQ(layers.Chains.size(), 1U);
    const GisLine &chain = layers.Chains[0];
    EXPECT_EQ(chain.Instruction, 2);
    EXPECT_EQ(chain.Line, 4);
    EXPECT_EQ(chain.Colour, "#0000fa");
    EXPECT_EQ(chain.FirstPoint, 2);
    EXPECT_EQ(chain.LastPoint, 4);
    ASSERT_EQ(chain.Vertices.size(), 3U);
    // The middle vertex is point 3, which the instruction does not name; it lies between points 2
    // and 4 in the records.
    EXPECT_EQ(chain.Vertices[1].X, 50);
    EXPECT_EQ(chain.Vertices[2].Y, 30);
    EXPECT_EQ(chain.Vertices[2].Z, 40.25);

    ASSERT_EQ(layers.Symbols.size(), 1U);
    EXPECT_EQ(layers.Symbols[0].Instruction, 3);
    EXPECT_EQ(layers.Symbols[0].Line, 5);
    EXPECT_EQ(layers.Symbols[0].Code, 4);
    EXPECT_EQ(layers.Symbols[0].Text, "Σ");
    EXPECT_EQ(layers.Symbols[0].Meaning, "σπίτι");
    EXPECT_EQ(layers.Symbols[0].Point, 2);
    EXPECT_EQ(layers.Symbols[0].Elevation, 20);
    EXPECT_EQ(layers.Symbols[0].At.X, 100);

    ASSERT_EQ(layers.Elevations.size(), 1U);
    // The label keeps its leading space. 40.25 has an exact binary form, so the text and the
    // number can both be compared without a tolerance.
    EXPECT_EQ(layers.Elevations[0].Text, " 40.25");
    EXPECT_EQ(layers.Elevations[0].Point, 4);
    EXPECT_EQ(layers.Elevations[0].At.Z, 40.25);
}

TEST_F(GisLayersOf, RefuseAnElevationThatIsNoNumber)
{
    // Point 2 is the second after the three leading records, hence record 5 in the message. The
    // segment needs it as its far end, so the run stops at instruction 1.
    test::WriteDatabase(folder / "db.raf", {{2, 0, 0, 0},
                                            {2, 0, 100, 0},
                                            {2, 100, 0, 0},
                                            {1, 0, 100, 10},
                                            {2, 100, 0, std::numeric_limits<double>::quiet_NaN()}});
    auto failure = ExpectFailure(FailureKind::BadValue, [&] { Collect("L, 3, 1, 2"); });
    EXPECT_EQ(failure.Text(), "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): το σημείο 2 (εγγραφή 5) έχει υψόμετρο "
                              "που δεν είναι πεπερασμένος αριθμός και δεν γράφεται σε GeoPackage ή GeoJSON (έλεγξε "
                              "τη βάση)");
}

TEST_F(GisLayersOf, HaveASurfaceWhereTheSurveyHasOne)
{
    auto layers = Collect("L, 3, 1, 2");
    // Four points, point 3 on the edge from point 1 to point 2: two
    // triangles; none in a build without the triangulation (Windows), whose
    // map is exported all the same.
    EXPECT_EQ(layers.Segments.size(), 1U);
    EXPECT_EQ(layers.Triangles.size(), SurfaceInThisBuild() ? 2U : 0U);
    // Three points on one line have none; the map is exported all the same.
    test::WriteDatabase(
        folder / "db.raf",
        {{3, 0, 0, 0}, {3, 0, 100, 0}, {3, 100, 0, 0}, {1, 0, 100, 10}, {2, 50, 50, 20}, {3, 100, 0, 30}});
    // The points (0, 100), (50, 50) and (100, 0) all have x + y = 100, so they enclose no area. An
    // empty surface must not turn into a failure.
    layers = Collect("L, 3, 1, 3");
    EXPECT_EQ(layers.Segments.size(), 1U);
    EXPECT_TRUE(layers.Triangles.empty());
    EXPECT_TRUE(layers.Contours.empty());
}

TEST_F(GisLayersOf, LeaveTheSessionAsItWas)
{
    // An unlikely scale is set so that a run which leaves its own scale in the session is noticed.
    // The point count must likewise still be 0, although a database with four points was read.
    session.Frame.ScaleX = 7;
    Collect("L, 3, 1, 2");
    EXPECT_EQ(session.Frame.ScaleX, 7);
    EXPECT_EQ(session.PointCount, 0);
}

// The hexadecimal pairs are the drawing's colour values: fa is 250, c8 is 200 and 78 is 120, so
// style 4 is 200, 120, 0.
TEST(GisColour, IsTheStylesColourAndBlackForTheDrawingColour)
{
    EXPECT_EQ(GisColour(1), "#000000");
    EXPECT_EQ(GisColour(2), "#0000fa");
    EXPECT_EQ(GisColour(4), "#c87800");
    EXPECT_EQ(GisColour(8), "#00c800");
}

TEST(GisCrsText, ReadsEpsgCodesAndNone)
{
    struct Case
    {
        const char *Text;
        bool Read;
        std::optional<int32_t> Epsg;
    };
    // The prefix may be in any case, but none only in small letters. The code must be a positive
    // whole number with nothing after it, not even a space, and must fit 32 bits, which
    // 99999999999 does not. The last text starts with a Greek capital epsilon that only looks like
    // the Latin letter.
    const Case cases[] = {
        {"EPSG:2100", true, 2100},       {"epsg:4326", true, 4326}, {"Epsg:32634", true, 32634},
        {"none", true, std::nullopt},    {"EPSG:", false, {}},      {"EPSG:21x", false, {}},
        {"EPSG:-5", false, {}},          {"EPSG:0", false, {}},     {"2100", false, {}},
        {"EPSG 2100", false, {}},        {"None", false, {}},       {"EPSG:2100 ", false, {}},
        {"EPSG:99999999999", false, {}}, {"", false, {}},           {"ΕPSG:2100", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        auto crs = ParseGisCrs(c.Text);
        // Asserted so that a case read wrongly ends the test here; the code is compared only where
        // a value was read.
        ASSERT_EQ(crs.has_value(), c.Read);
        if (crs) {
            EXPECT_EQ(crs->Epsg, c.Epsg);
        }
    }
    // The way back to text: an empty GisCrs gives the default code, and one without a code gives
    // the same word that the parser accepts.
    EXPECT_EQ(GisCrsText(GisCrs{}), "EPSG:2100");
    EXPECT_EQ(GisCrsText(GisCrs{std::nullopt}), "none");
}

} // namespace
} // namespace chartis
