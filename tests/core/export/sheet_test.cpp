// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/export/sheet.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/io/fileio.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::ExpectFailure;
using test::TempFolder;

// Both X limits come first, then both Y limits. All four are plain doubles, so a call in the order
// minX, minY, maxX, maxY would compile and give a wrong frame. The other members of MapFrame keep
// the values they have on construction.
MapFrame Extents(double minX, double maxX, double minY, double maxY)
{
    MapFrame frame;
    frame.MinX = minX;
    frame.MaxX = maxX;
    frame.MinY = minY;
    frame.MaxY = maxY;
    return frame;
}

// The near edges are compared exactly, the far ones with 1e-9 mm of slack, because a far edge is
// computed and may land a rounding error beyond the outer one.
bool Inside(const SheetRect &inner, const SheetRect &outer)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right() <= outer.Right() + 1e-9
           && inner.Bottom() <= outer.Bottom() + 1e-9;
}

// Two rectangles overlap when their ranges cross on both axes by more than 1e-9 mm. Parts that
// merely share an edge, such as one ending at 200 and the next starting at 200, therefore count as
// apart.
bool Overlap(const SheetRect &a, const SheetRect &b)
{
    return a.Left < b.Right() - 1e-9 && b.Left < a.Right() - 1e-9 && a.Top < b.Bottom() - 1e-9
           && b.Top < a.Bottom() - 1e-9;
}

// ---------------------------------------------------------------- layout

struct PaperCase
{
    // Becomes the end of the test's name, where googletest wants letters, digits or underscores
    // and no repeats within the suite.
    const char *name;
    Paper paper;
    bool landscape;
    double width, height; // mm
};

class SheetPaper : public testing::TestWithParam<PaperCase>
{
};

TEST_P(SheetPaper, HasThePapersSizeAndItsPartsInsideTheFrameApart)
{
    const auto &c = GetParam();
    auto sheet = LayoutSheet(c.paper, c.landscape);
    EXPECT_EQ(sheet.PaperWidth, c.width);
    EXPECT_EQ(sheet.PaperHeight, c.height);
    // The margin is 20 mm on the left and 10 mm on the other three sides. Upright A4, 210 x 297,
    // gives a frame of 180 x 277 that starts at (20, 10) and ends at 200 and 287.
    EXPECT_EQ(sheet.Frame, (SheetRect{20, 10, c.width - 30, c.height - 20}));
    const SheetRect *parts[] = {&sheet.MapArea, &sheet.Legend, &sheet.ScaleBox, &sheet.TitleBlock};
    // Each pair is compared in both orders. The address comparison keeps a part from being tested
    // against itself, which would count as an overlap.
    for (const auto *part : parts) {
        EXPECT_TRUE(Inside(*part, sheet.Frame));
        for (const auto *other : parts) {
            if (other != part) {
                EXPECT_FALSE(Overlap(*part, *other));
            }
        }
    }
    // The map takes most of the sheet; the legend's twelve lines of 8 pt fit.
    EXPECT_GT(sheet.MapArea.Width * sheet.MapArea.Height, 0.6 * sheet.Frame.Width * sheet.Frame.Height);
    // 25.4 / 72 turns points into millimetres: twelve lines of 8 pt are 96 pt or 33.87 mm, and a
    // line spacing of 1.2 makes that 40.64 mm, the least height the legend may have.
    EXPECT_GE(sheet.Legend.Height, 12 * 8 * 25.4 / 72 * 1.2);
}

INSTANTIATE_TEST_SUITE_P(Papers, SheetPaper,
                         testing::Values(PaperCase{"A4Upright", Paper::A4, false, 210, 297},
                                         PaperCase{"A4Landscape", Paper::A4, true, 297, 210},
                                         PaperCase{"A3Upright", Paper::A3, false, 297, 420},
                                         PaperCase{"A3Landscape", Paper::A3, true, 420, 297}),
                         [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- scales

TEST(SheetScale, TheLargestListedScaleThatFitsIsChosen)
{
    auto a4 = LayoutSheet(Paper::A4, false); // map area 180 x 225 mm
    // The worked numbers below rest on this width, so the test stops here if the layout changes.
    // With 5 mm of padding on both sides, 170 mm are left for the map.
    ASSERT_EQ(a4.MapArea.Width, 180);
    // 550 m x 300 m: 1:2500 needs 230 mm across, 1:5000 needs 120.
    auto lofos = Extents(412250, 412800, 4423420, 4423720);
    // The width decides here: 300 m at 1:5000 are 60 mm, or 70 with the padding, far below the 225
    // mm of height.
    EXPECT_EQ(LargestFittingScale(a4, lofos), 5000);
    // A scale of 0 asks PlaceMap to choose, and its choice has to agree with LargestFittingScale.
    EXPECT_EQ(PlaceMap(a4, lofos, 0).Scale, 5000);
    // Exactly as wide as the area with its padding fits; a centimetre more does not.
    auto exact = Extents(0, 170, 0, 10); // 170 mm + 2 x 5 at 1:1000
    EXPECT_TRUE(MapFits(a4, exact, 1000));
    EXPECT_FALSE(MapFits(a4, Extents(0, 170.01, 0, 10), 1000));
    // At 1:500 the 170 m would already need 340 mm plus the padding.
    EXPECT_EQ(LargestFittingScale(a4, exact), 1000);
    // A single point fits at the largest scale.
    EXPECT_EQ(LargestFittingScale(a4, Extents(5, 5, 7, 7)), 100);
    // Landscape and A3 take larger scales.
    EXPECT_EQ(LargestFittingScale(LayoutSheet(Paper::A3, true), lofos), 2000);
}

TEST(SheetScale, AScaleThatDoesNotFitIsRefusedNamingTheLargestThatDoes)
{
    auto a4 = LayoutSheet(Paper::A4, false);
    auto lofos = Extents(412250, 412800, 4423420, 4423720);
    // 550 m at 1:1000 are 550 mm, about three times the width of the map area. PlaceMap refuses a
    // given scale that is too large instead of quietly taking a smaller one.
    auto refused = ExpectFailure(FailureKind::DoesNotFit, [&] { PlaceMap(a4, lofos, 1000); });
    EXPECT_EQ(refused.Text(), "ο χάρτης δεν χωρά σε φύλλο A4 κατακόρυφο σε κλίμακα 1:1000· η μεγαλύτερη κλίμακα "
                              "του καταλόγου στην οποία χωρά είναι 1:5000");
    // A scale outside the list that fits is taken as it is.
    EXPECT_EQ(PlaceMap(a4, lofos, 4000).Scale, 4000);

    auto county = Extents(0, 5000, 0, 100); // 500 mm at 1:10000
    auto none = ExpectFailure(FailureKind::DoesNotFit, [&] { PlaceMap(a4, county, 0); });
    EXPECT_EQ(none.Text(), "ο χάρτης δεν χωρά σε φύλλο A4 κατακόρυφο σε καμία κλίμακα του καταλόγου ως το 1:10000· "
                           "διάλεξε μεγαλύτερο χαρτί");
    // The frame of a landscape A3 sheet is 390 mm wide, so the 500 mm are too much there as well.
    // The message then names the requested scale and adds that no listed one would do.
    auto given = ExpectFailure(FailureKind::DoesNotFit, [&] { PlaceMap(LayoutSheet(Paper::A3, true), county, 500); });
    EXPECT_NE(given.Text().find("A3 οριζόντιο σε κλίμακα 1:500, ούτε σε καμία"), std::string::npos) << given.Text();

    // Ordered comparisons with NaN are false, so a size check written the wrong way round would
    // let it pass as fitting. NaN and infinity both have to give an empty result, not a scale.
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(LargestFittingScale(a4, Extents(0, nan, 0, 1)));
    EXPECT_FALSE(LargestFittingScale(a4, Extents(0, std::numeric_limits<double>::infinity(), 0, 1)));
}

TEST(SheetScale, TheMapIsCentredAndTheCanvasIsMicrometresOfPaper)
{
    auto sheet = LayoutSheet(Paper::A4, true);
    auto extents = Extents(1000, 1100, 2000, 2060);
    auto placement = PlaceMap(sheet, extents, 1000);
    // (1050, 2030) is the middle of the extents, so it has to land on the middle of the map area
    // whatever the size of the map.
    auto centre = ToPaper(sheet, placement, {1050, 2030});
    EXPECT_NEAR(centre.X, sheet.MapArea.Left + sheet.MapArea.Width / 2, 1e-9);
    EXPECT_NEAR(centre.Y, sheet.MapArea.Top + sheet.MapArea.Height / 2, 1e-9);
    // 100 m at 1:1000 is 100 mm; Y upwards on the map is up on the paper.
    auto corner = ToPaper(sheet, placement, {1100, 2060});
    EXPECT_NEAR(corner.X - centre.X, 50, 1e-9);
    EXPECT_NEAR(corner.Y - centre.Y, -30, 1e-9);

    // SetSheetFrame changes the frame it is given, so it works on a copy. Canvas positions and
    // ToPaper are then two routes to the same spot on the sheet, and the loop checks that they
    // agree.
    MapFrame frame = extents;
    SetSheetFrame(frame, placement);
    // The middle point falls between whole micrometres: 33.3333 m from the left edge are 33333.3
    // micrometres of paper at 1:1000. The other two are opposite corners of the extents.
    for (MapPoint point : {MapPoint{1000, 2000}, MapPoint{1033.3333, 2047.77777}, MapPoint{1100, 2060}}) {
        auto canvas = CanvasPosition(frame, point);
        auto paper = ToPaper(sheet, placement, point);
        // Canvas positions are measured from the corner of the map area, paper positions from the
        // corner of the sheet, hence the added Left. The tolerance of 0.0005 mm leaves room for
        // rounding to the nearest micrometre.
        EXPECT_NEAR(sheet.MapArea.Left + canvas.X / CanvasUnitsPerMm, paper.X, 0.0005 + 1e-9);
        EXPECT_NEAR(sheet.MapArea.Top + canvas.Y / CanvasUnitsPerMm, paper.Y, 0.0005 + 1e-9);
    }
}

// ---------------------------------------------------------------- grid and scale bar

struct RoundCase
{
    // The denominator: 500 stands for 1:500.
    int32_t scale;
    double grid; // metres
    double bar;  // metres
    // Chosen so that a segment is a round length too: a bar of 20 m has 4 segments of 5 m, one of
    // 50 m has 5 of 10 m.
    int segments;
};

class SheetRounds : public testing::TestWithParam<RoundCase>
{
};

TEST_P(SheetRounds, GridAndScaleBarAreRoundAndAtMostFiveCentimetres)
{
    const auto &c = GetParam();
    // Grid and bar follow different round steps. At 1:500, 50 mm are 25 m: the grid takes 25, the
    // bar stays at 20.
    EXPECT_DOUBLE_EQ(GridInterval(c.scale), c.grid);
    auto bar = ScaleBarFor(c.scale);
    EXPECT_DOUBLE_EQ(bar.Metres, c.bar);
    EXPECT_EQ(bar.Segments, c.segments);
    // Metres times 1000 over the denominator gives millimetres of paper: 200 m at 1:5000 are 40
    // mm.
    EXPECT_DOUBLE_EQ(bar.Millimetres, c.bar * 1000 / c.scale);
    EXPECT_LE(bar.Millimetres, 50 + 1e-9);
    EXPECT_GE(bar.Millimetres, 20 - 1e-9);
}

// 1:750 shows the rounding down: 50 mm are 37.5 m there, so the grid drops to 25 m and the bar to
// 20 m, which is 26.7 mm long.
INSTANTIATE_TEST_SUITE_P(ListedScales, SheetRounds,
                         testing::Values(RoundCase{100, 5, 5, 5}, RoundCase{200, 10, 10, 5}, RoundCase{250, 10, 10, 5},
                                         RoundCase{500, 25, 20, 4}, RoundCase{1000, 50, 50, 5},
                                         RoundCase{2000, 100, 100, 5}, RoundCase{2500, 100, 100, 5},
                                         RoundCase{5000, 250, 200, 4}, RoundCase{10000, 500, 500, 5},
                                         RoundCase{1, 0.05, 0.05, 5}, RoundCase{750, 25, 20, 4}),
                         [](const auto &row) { return "OneTo" + std::to_string(row.param.scale); });

TEST(SheetGrid, LinesAreWholeMultiplesInsideTheMapArea)
{
    auto sheet = LayoutSheet(Paper::A4, false);
    auto placement = PlaceMap(sheet, Extents(412250, 412800, 4423420, 4423720), 5000);
    // The lines cover the whole map area, not just the extents, which is why 412250 and 412750
    // come from a map centred on 412525. The neighbours 412000 and 413000 fall outside.
    auto lines = GridLinesOf(sheet, placement, 250);
    // 180 mm across at 1:5000 is 900 m: from 412075 to 412975.
    EXPECT_EQ(lines.X, (std::vector<double>{412250, 412500, 412750}));
    ASSERT_FALSE(lines.Y.empty());
    // The map area is 225 mm high, 1125 m at this scale, so Y runs from 4423007.5 to 4424132.5.
    // The multiple 4423000 lies 7.5 m outside and must not appear.
    for (double y : lines.Y) {
        EXPECT_EQ(std::fmod(y, 250), 0);
        auto at = ToPaper(sheet, placement, {0, y});
        EXPECT_GT(at.Y, sheet.MapArea.Top);
        EXPECT_LT(at.Y, sheet.MapArea.Bottom());
    }
    EXPECT_LT(lines.Y.front(), lines.Y.back());
    // An interval of 0 means no grid and gives no lines, unlike a negative one, which is refused
    // as too fine.
    EXPECT_TRUE(GridLinesOf(sheet, placement, 0).X.empty());
}

// Finer than a millimetre on the paper: refused, naming the finest round
// interval that is drawn.
TEST(SheetGrid, FinerThanAMillimetreIsRefused)
{
    auto sheet = LayoutSheet(Paper::A4, false);
    struct Case
    {
        int32_t scale;
        double interval;
        const char *finest;
    };
    // A millimetre at 1:S is S / 1000 m, so the limit is 5 m at 1:5000 and 0.25 m at 1:250. The
    // value 0.999 lies just under its limit, while 1e-300 would ask for an absurd number of lines.
    for (Case c : {Case{5000, 4, "5"}, Case{500, 0.1, "0.5"}, Case{250, 0.2, "0.25"}, Case{1000, 0.999, "1"},
                   Case{200, 1e-300, "0.2"}, Case{1000, -1, "1"}}) {
        SCOPED_TRACE(c.scale);
        // Ten metres fit at each of these scales, 50 mm at 1:200 being the largest, so the
        // placement succeeds and the refusal can come from the grid alone.
        auto placement = PlaceMap(sheet, Extents(412250, 412260, 4423420, 4423430), c.scale);
        auto failure = ExpectFailure(FailureKind::DoesNotFit, [&] { GridLinesOf(sheet, placement, c.interval); });
        EXPECT_NE(failure.Text().find("είναι πολύ πυκνός για να σχεδιαστεί σε κλίμακα 1:" + std::to_string(c.scale)
                                      + "· ο πυκνότερος που σχεδιάζεται είναι των " + c.finest + " m"),
                  std::string::npos)
            << failure.Text();
        // The finest that is refused not.
        EXPECT_FALSE(GridLinesOf(sheet, placement, FinestGridInterval(c.scale)).X.empty());
    }
    EXPECT_EQ(ExpectFailure(FailureKind::DoesNotFit,
                            [&] { GridLinesOf(sheet, PlaceMap(sheet, Extents(0, 10, 0, 10), 5000), 4); })
                  .Text(),
              "ο κάνναβος των 4 m είναι πολύ πυκνός για να σχεδιαστεί σε κλίμακα 1:5000· ο πυκνότερος που "
              "σχεδιάζεται είναι των 5 m");
}

// Far from the origin the doubles lie metres apart: such a map is refused
// before anything is drawn, and a grid there ends at once, whatever the
// placement says.
TEST(SheetGrid, CoordinatesThatCannotBePlacedAreRefused)
{
    auto sheet = LayoutSheet(Paper::A4, false);
    // At 1e17 neighbouring doubles are 16 apart, so adding 5 gives the same number back and a loop
    // stepping by the interval would not advance. 4e18 still fits a 64-bit integer, 1e300 does
    // not.
    for (double far : {1e17, 4e18, -1e17, 1e300}) {
        SCOPED_TRACE(far);
        // Both Y limits are equal, so the map has no height and would fit the sheet. It is the
        // position that gets refused, not the size.
        auto failure = ExpectFailure(FailureKind::DoesNotFit, [&] { PlaceMap(sheet, Extents(0, 10, far, far), 1000); });
        EXPECT_NE(failure.Text().find("δεν τοποθετείται στο χαρτί σε κλίμακα 1:1000"), std::string::npos)
            << failure.Text();
        // Filled in by hand to get round the check in PlaceMap. The interval of 5 m is 50 mm at
        // 1:100, so the refusal is not about a grid that is too fine.
        SheetPlacement placement;
        placement.Scale = 100;
        placement.MapLeft = far;
        placement.MapTop = far;
        ExpectFailure(FailureKind::DoesNotFit, [&] { GridLinesOf(sheet, placement, 5); });
    }
    EXPECT_EQ(ExpectFailure(FailureKind::DoesNotFit, [&] { PlaceMap(sheet, Extents(1e17, 1e17, 0, 10), 1000); }).Text(),
              "η συντεταγμένη 1e+17 δεν τοποθετείται στο χαρτί σε κλίμακα 1:1000: τόσο μακριά από το 0 οι αριθμοί "
              "του προγράμματος απέχουν 16 m μεταξύ τους και ο χάρτης θα σχεδιαζόταν με άλματα· μετάφερε τις "
              "συντεταγμένες πιο κοντά στο 0 (αφαίρεσε μια σταθερή τιμή από όλες)");
    // A survey in the Greek grid is placed at every scale.
    for (int32_t scale : ListedScales) {
        // Around 4.4 million, neighbouring doubles are about 1e-9 m apart, far finer than anything
        // drawn at these scales.
        EXPECT_TRUE(PlacesOnPaper(4423420.987654321, scale));
        EXPECT_TRUE(PlacesOnPaper(-4423420.987654321, scale));
    }
    EXPECT_FALSE(PlacesOnPaper(std::numeric_limits<double>::quiet_NaN(), 1000));
    EXPECT_FALSE(PlacesOnPaper(std::numeric_limits<double>::infinity(), 1000));
}

TEST(SheetTexts, MetresAndScale)
{
    EXPECT_EQ(MetresText(50), "50");
    EXPECT_EQ(MetresText(12.5), "12.5");
    EXPECT_EQ(MetresText(0.05), "0.05");
    EXPECT_EQ(MetresText(4423750), "4423750");
    EXPECT_EQ(MetresText(-250), "-250");
    // What rounds to nothing loses its minus sign as well, so no "-0" appears beside a grid line.
    EXPECT_EQ(MetresText(-0.0001), "0");
    EXPECT_EQ(ScaleText(500), "Κλίμακα 1:500");
}

// ---------------------------------------------------------------- clipping

struct ClipCase
{
    const char *name;
    Segment in;
    // Empty when no part of the segment lies inside.
    std::optional<Segment> out;
};

class SheetClip : public testing::TestWithParam<ClipCase>
{
};

TEST_P(SheetClip, KeepsThePartInsideTheRectangle)
{
    const auto &c = GetParam();
    auto clipped = ClipSegment(c.in, 0, 0, 100, 50);
    // An assertion, not an expectation: the comparisons below dereference the result and must not
    // be reached when it is empty.
    ASSERT_EQ(clipped.has_value(), c.out.has_value());
    if (c.out) {
        // The ends are compared in order, so clipping has to keep the direction of the segment.
        EXPECT_NEAR(clipped->X1, c.out->X1, 1e-9);
        EXPECT_NEAR(clipped->Y1, c.out->Y1, 1e-9);
        EXPECT_NEAR(clipped->X2, c.out->X2, 1e-9);
        EXPECT_NEAR(clipped->Y2, c.out->Y2, 1e-9);
    }
}

// "PastTheCorner" reaches into the rectangle's range on each axis, yet misses it: at Y = 0 it is
// already at X = 110. "VerticalBeyondTheLeft" has no extent in X, which a clipper that divides by
// that extent must handle.
INSTANTIATE_TEST_SUITE_P(Segments, SheetClip,
                         testing::Values(ClipCase{"Inside", {10, 10, 90, 40}, Segment{10, 10, 90, 40}},
                                         ClipCase{"AcrossTheRightEdge", {50, 10, 150, 10}, Segment{50, 10, 100, 10}},
                                         ClipCase{"ThroughBothSides", {-50, 25, 150, 25}, Segment{0, 25, 100, 25}},
                                         ClipCase{"DiagonalFromOutside", {-10, -10, 20, 20}, Segment{0, 0, 20, 20}},
                                         ClipCase{"Above", {10, -5, 90, -1}, std::nullopt},
                                         ClipCase{"VerticalBeyondTheLeft", {-1, 10, -1, 40}, std::nullopt},
                                         ClipCase{"PastTheCorner", {90, -20, 130, 20}, std::nullopt}),
                         [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- whole files

TEST(WholeFile, CommitReplacesTheTargetAndAnAbandonedOneLeavesItAsItWas)
{
    TempFolder folder;
    auto target = folder.Write("sheet.pdf", "old");
    {
        // The block ends the object's life without Commit, which is how a drawing that failed
        // halfway gives up.
        FileReplacement file(target, FileRole::Sheet);
        // The work file lies in the target's own folder, so it can be renamed over the target
        // without leaving the file system.
        EXPECT_EQ(file.WorkFile().parent_path(), folder.Path());
        test::WriteFileBytes(file.WorkFile(), "half");
        // abandoned
    }
    EXPECT_EQ(test::ReadFileBytes(target), "old");
    {
        FileReplacement file(target, FileRole::Sheet);
        test::WriteFileBytes(file.WorkFile(), "new");
        file.Commit();
    }
    EXPECT_EQ(test::ReadFileBytes(target), "new");
    size_t files = 0;
    // One file left means that neither the abandoned nor the committed work file stayed behind.
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST(WholeFile, NoFolderOrAFolderInTheWayIsRefused)
{
    TempFolder folder;
    // The constructor itself refuses, so a bad target is known before any drawing work is done.
    auto missing = ExpectFailure(FailureKind::Open,
                                 [&] { FileReplacement file(folder / "no" / "sheet.pdf", FileRole::Sheet); });
    EXPECT_NE(missing.Text().find("το αρχείο του φύλλου «" + PathText(folder / "no" / "sheet.pdf") + "»"),
              std::string::npos)
        << missing.Text();
    EXPECT_NE(missing.Text().find("δεν υπάρχει"), std::string::npos) << missing.Text();
    // The target's name is taken by a folder, which a file cannot replace.
    std::filesystem::create_directory(folder / "sheet.svg");
    auto directory = ExpectFailure(FailureKind::Open,
                                   [&] { FileReplacement file(folder / "sheet.svg", FileRole::Sheet); });
    EXPECT_NE(directory.Text().find("είναι φάκελος"), std::string::npos) << directory.Text();
}

} // namespace
} // namespace chartis
