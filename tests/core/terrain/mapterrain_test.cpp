// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/mapterrain.h"

#include <string>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "tests/support/testsupport.h"

using namespace chartis;
namespace fs = std::filesystem;

namespace {

constexpr ScreenSize Screen{28800, 16200};

// Ten points on a slope, a chain of style 2 through 1 to 4, a segment of
// style 3 from 5 to 9, one of style 0 (which draws nothing) and symbols.
constexpr const char *List = "1, 0, 0, 100\n2, 10, 1, 101\n3, 20, 0, 102\n4, 30, 1, 103\n5, 0, 20, 110\n"
                             "6, 10, 21, 111\n7, 20, 20, 112\n8, 30, 21, 113\n9, 30, 40, 120\n10, 0, 40, 121\n"
                             "0, 0, 0, 0\n";
// Instructions are numbered from 1 in the order of this text, so D is 1 and the first L is 2. The
// tests below check Instruction and Place.Line against that.
constexpr const char *Map = "D, 2, 1, 4\nL, 3, 5, 9\nL, 0, 6, 10\nS, 4, 7, 0\nS, 25, 8, 0\nL, 0, 0, 0\n";

// Writes the point list and the map to a folder and builds the database from the list. Both paths
// lie inside Folder, so a test keeps the whole object for as long as it uses them.
struct Files
{
    test::TempFolder Folder;
    fs::path Database, MapFile;
    Files()
    {
        // A session of its own, gone when the constructor ends, so the one in the test starts
        // without any points.
        Session session;
        BuildDatabase(session, Folder.Write("list.txt", List), Folder / "points.raf");
        Database = Folder / "points.raf";
        MapFile = Folder.Write("map.img", Map);
    }
};

TEST(MapTerrain, BreaklinesAreTheStyledLinesOfTheMap)
{
    // Comes before the files are made, as they are of no use in a build that cannot triangulate.
    if (!SurfaceInThisBuild())
        GTEST_SKIP() << "a build without the surface";
    Files files;
    const Session session;
    TerrainOptions options;
    options.Contours = true;
    auto terrain = BuildMapTerrain(session, files.Database, files.MapFile, options, Screen);
    // The list has eleven rows, but the closing row of zeros is not a point.
    ASSERT_EQ(terrain.Points.size(), 10U);
    // Positions count from 0 and numbers from 1, so point 9 is at 8. First and Second below are
    // positions too.
    EXPECT_EQ(terrain.Points[8].Number, 9);
    // The chain's three steps (instruction 1), the segment (instruction 2).
    ASSERT_EQ(terrain.Breaklines.size(), 4U);
    EXPECT_EQ(terrain.Breaklines[0].First, 0U);
    // The chain's third step joins points 3 and 4, which are at the positions 2 and 3.
    EXPECT_EQ(terrain.Breaklines[2].Second, 3U);
    EXPECT_EQ(terrain.Breaklines[2].Instruction, 1);
    EXPECT_EQ(terrain.Breaklines[3].First, 4U);
    EXPECT_EQ(terrain.Breaklines[3].Second, 8U);
    EXPECT_EQ(terrain.Breaklines[3].Instruction, 2);
    EXPECT_EQ(terrain.Breaklines[3].Place.Line, 2);
    // The range 100 to 121 m: 1 m, 22 levels.
    EXPECT_EQ(ContourIntervalText(terrain.Settings.Interval), "1");
    EXPECT_FALSE(terrain.Contours.Lines.empty());
    size_t breaklineEdges = 0;
    // Each triangle has its own bits, one for each flagged edge, so an edge between two triangles
    // can be counted twice. The check is therefore for at least 4.
    for (const auto bits : terrain.Surface.BreaklineEdges)
        breaklineEdges += static_cast<size_t>(std::popcount(bits));
    EXPECT_GE(breaklineEdges, 4U);

    // Only the segment from 5 to 9 has style 3; the chain's three steps drop out.
    options.BreaklineStyles = std::vector<int32_t>{3};
    EXPECT_EQ(BuildMapTerrain(session, files.Database, files.MapFile, options, Screen).Breaklines.size(), 1U);
    // An empty list is not the same as no list: left unset, the option took all the styled lines
    // above, while an empty one takes none.
    options.BreaklineStyles = std::vector<int32_t>{};
    options.Contours = false;
    options.Triangles = true;
    terrain = BuildMapTerrain(session, files.Database, files.MapFile, options, Screen);
    EXPECT_TRUE(terrain.Breaklines.empty());
    // With Contours off no lines are traced, though the surface is still asked for through
    // Triangles.
    EXPECT_TRUE(terrain.Contours.Lines.empty());
    // The session keeps what it had: no drawing has run on it.
    EXPECT_EQ(session.PointCount, 0);
}

struct StylesCase
{
    const char *name;
    const char *text;
    bool valid;
    // The styles as they are written back; empty and not read when the text is refused.
    const char *shown;
};

class BreaklineStyles : public testing::TestWithParam<StylesCase>
{
};

TEST_P(BreaklineStyles, ReadAsTheyAreWritten)
{
    const auto &row = GetParam();
    const auto styles = ReadBreaklineStyles(row.text);
    ASSERT_EQ(styles.has_value(), row.valid);
    if (styles) {
        // Hands over the optional itself and not its value, as "none" is also an answer that can
        // be written back.
        EXPECT_EQ(BreaklineStylesText(styles), row.shown);
    }
}

// Repeated styles are merged and sorted, so "5,1,2,1" becomes "1,2,5". Blanks are refused even
// after a comma, and so are an empty text, a trailing comma and the styles 0 and 9. "none" is a
// valid answer and differs from a refused text.
INSTANTIATE_TEST_SUITE_P(Texts, BreaklineStyles,
                         testing::Values(StylesCase{"None", "none", true, "none"}, StylesCase{"One", "2", true, "2"},
                                         StylesCase{"Sorted", "5,1,2,1", true, "1,2,5"},
                                         StylesCase{"OutOfRange", "9", false, ""}, StylesCase{"Zero", "0", false, ""},
                                         StylesCase{"Blank", "", false, ""},
                                         StylesCase{"TrailingComma", "1,", false, ""},
                                         StylesCase{"Spaces", "1, 2", false, ""}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(MapTerrain, NotInThisBuildIsSaid)
{
    if (SurfaceInThisBuild())
        GTEST_SKIP() << "this build has the surface";
    // Three points that do form a triangle, so the failure can only come from the build and not
    // from the points.
    const std::vector<SurfaceVertex> points{{1, 0, 0, 1}, {2, 1, 0, 1}, {3, 0, 1, 2}};
    const auto failure = test::ExpectFailure(FailureKind::Surface, [&] { BuildSurface(points, {}, {}); });
    EXPECT_EQ(failure.Text(), "η επιφάνεια και οι ισοϋψείς δεν υπάρχουν σε αυτή την έκδοση του προγράμματος "
                              "(φτιάχτηκε χωρίς τη βιβλιοθήκη CGAL)");
}

} // namespace
