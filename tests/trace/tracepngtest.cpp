// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The png step: the canvases as the program's own canvas code drew them,
// one pixel per 15 twips, checked pixel by pixel.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"
#include "tests/trace/toolrun.h"
#include "tests/trace/traceexpect.h"

namespace chartis::test {
namespace {

// Corners (0, 0) and (100, 119) make both scales 100 twips per map unit,
// and every point below lies on a whole pixel: map (X, Y) is canvas twips
// (100 X + 400, 100 (119 - Y) + 400), pixels a fifteenth of that.
const std::vector<SurveyPoint> Survey{
    {1, 0, 0, 0},   {2, 100, 119, 0}, {3, 2, 60, 0}, // pixel (40, 420)
    {4, 50, 60, 0},                                  // pixel (360, 420)
    {5, 20, 30, 0},                                  // pixel (160, 620)
    {6, 80, 30, 0},                                  // pixel (560, 620)
    {7, 32, 90, 0},                                  // pixel (240, 220)
    {8, 65, 57, 0},                                  // pixel (460, 440)
    {9, 65, 27, 0},                                  // pixel (460, 640)
};

// A red segment along row 420, a green chain step along row 620, a black
// (foreground) segment down column 460 and the summit symbol at (240, 220).
constexpr const char *Drawing = "L,3,3,4\nD,8,5,6\nL,1,8,9\nP,1,7,0\nL,0,0,0\n";

const QColor Red(250, 0, 0);
const QColor Green(0, 200, 0);
const QColor Black(0, 0, 0);

class TracePng : public testing::Test
{
protected:
    TracePng() : list_(folder_.Write("survey.txt", CoordinateList(Survey))), database_(folder_ / "survey.raf") {}

    // Builds the survey, draws each map file in turn and writes the png
    // files to `name`.
    std::filesystem::path Draw(const std::string &name, const std::vector<std::string> &maps, bool quiet = false)
    {
        std::vector<std::string> arguments;
        if (quiet)
            arguments.push_back("--quiet");
        arguments.insert(arguments.end(), {"build", list_.string(), database_.string()});
        int count = 0;
        for (const auto &map : maps) {
            auto path = folder_.Write(name + "-" + std::to_string(count++) + ".img", map);
            arguments.insert(arguments.end(), {"draw", database_.string(), path.string()});
        }
        auto out = folder_ / name;
        arguments.insert(arguments.end(), {"png", out.string()});
        auto run = RunTraceTool(folder_.Path(), arguments);
        EXPECT_EQ(run.Status, 0) << run.Errors;
        EXPECT_EQ(run.Lines.empty() ? "" : run.Lines.back(), "ok png") << run.Output;
        return out;
    }

    static QImage Load(const std::filesystem::path &path)
    {
        QImage image(QString::fromStdString(path.string()));
        EXPECT_FALSE(image.isNull()) << "cannot read " << path;
        return image;
    }

    TempFolder folder_;
    std::filesystem::path list_;
    std::filesystem::path database_;
};

// Nothing is ever drawn in a canvas's last pixels.
QColor Background(const QImage &image) { return image.pixelColor(image.width() - 2, image.height() - 2); }

int CountUnlike(const QImage &image, const QColor &colour, QRect area)
{
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != colour)
                ++count;
    return count;
}

// The rows (or columns) near `centre` across a line where it has `colour`.
std::vector<int> Across(const QImage &image, const QColor &colour, int along, int centre, bool horizontal)
{
    std::vector<int> hits;
    for (int at = centre - 5; at <= centre + 5; ++at) {
        QColor pixel = horizontal ? image.pixelColor(along, at) : image.pixelColor(at, along);
        if (pixel == colour)
            hits.push_back(at);
    }
    return hits;
}

void ExpectTwoPixelsWide(const std::vector<int> &hits, int centre)
{
    ASSERT_EQ(hits.size(), 2u) << "a styled line is 2 pixels wide";
    EXPECT_EQ(hits[1], hits[0] + 1);
    EXPECT_LE(std::abs(hits[0] - centre), 1);
    EXPECT_LE(std::abs(hits[1] - centre), 1);
}

TEST_F(TracePng, StyledLinesInTheirColourTwoPixelsWide)
{
    auto map = Load(Draw("png", {Drawing}) / "map.png");
    ASSERT_FALSE(map.isNull());
    ASSERT_NE(Background(map), Red);
    ExpectTwoPixelsWide(Across(map, Red, 200, 420, true), 420);
    ExpectTwoPixelsWide(Across(map, Green, 360, 620, true), 620);
    // Style 1 is the canvas's foreground colour, black.
    ExpectTwoPixelsWide(Across(map, Black, 540, 460, false), 460);
    // The red line runs from pixel 40 to pixel 360 and no further.
    EXPECT_EQ(map.pixelColor(45, 420), Red);
    EXPECT_EQ(map.pixelColor(355, 420), Red);
    EXPECT_EQ(CountUnlike(map, Background(map), QRect(366, 410, 30, 20)), 0);
    EXPECT_EQ(CountUnlike(map, Background(map), QRect(5, 410, 30, 20)), 0);
}

TEST_F(TracePng, SymbolIsABlackDotWithItsTextToTheRightAndBelow)
{
    auto map = Load(Draw("png", {Drawing}) / "map.png");
    ASSERT_FALSE(map.isNull());
    QColor background = Background(map);
    ASSERT_NE(background, Black);
    EXPECT_EQ(map.pixelColor(240, 220), Black);
    // One pixel: nothing to its left or above it.
    EXPECT_EQ(map.pixelColor(239, 220), background);
    EXPECT_EQ(map.pixelColor(240, 219), background);
    EXPECT_EQ(map.pixelColor(239, 219), background);
    EXPECT_EQ(CountUnlike(map, background, QRect(220, 200, 20, 60)), 0) << "text left of the point";
    EXPECT_EQ(CountUnlike(map, background, QRect(220, 200, 60, 20)), 0) << "text above the point";
    EXPECT_GT(CountUnlike(map, background, QRect(241, 221, 20, 25)), 10) << "no letter K below right";
}

TEST_F(TracePng, LegendIsPrintedAtTheRunsEnd)
{
    auto legend = Load(Draw("png", {Drawing}) / "legend.png");
    ASSERT_FALSE(legend.isNull());
    QColor background = Background(legend);
    // Twelve lines of text from the top-left corner down.
    EXPECT_GT(CountUnlike(legend, background, QRect(0, 0, legend.width(), 250)), 500);
    EXPECT_EQ(CountUnlike(legend, background, QRect(0, 300, legend.width(), legend.height() - 300)), 0);
}

TEST_F(TracePng, FailedRunKeepsWhatItDrewAndHasNoLegend)
{
    auto out = Draw("png", {"L,3,3,4\nP,1,999,0\nL,0,0,0\n"});
    auto map = Load(out / "map.png");
    auto legend = Load(out / "legend.png");
    ASSERT_FALSE(map.isNull());
    ASSERT_FALSE(legend.isNull());
    ExpectTwoPixelsWide(Across(map, Red, 200, 420, true), 420);
    EXPECT_EQ(CountUnlike(legend, Background(legend), legend.rect()), 0);
}

TEST_F(TracePng, NextRunClearsBothCanvases)
{
    auto out = Draw("png", {Drawing, "L,0,0,0\n"});
    auto map = Load(out / "map.png");
    auto legend = Load(out / "legend.png");
    ASSERT_FALSE(map.isNull());
    ASSERT_FALSE(legend.isNull());
    EXPECT_EQ(CountUnlike(map, Background(map), map.rect()), 0);
    EXPECT_GT(CountUnlike(legend, Background(legend), legend.rect()), 500);
}

TEST_F(TracePng, OnePixelPerFifteenTwips)
{
    auto out = Draw("png", {Drawing});
    auto map = Load(out / "map.png");
    auto legend = Load(out / "legend.png");
    // The map canvas is 19959 x 12720 twips, 1331 x 848 pixels; the
    // legend canvas 5184 x 12700, 346 x 847. A border may take a pixel
    // on each side.
    EXPECT_GE(map.width(), 1329);
    EXPECT_LE(map.width(), 1331);
    EXPECT_GE(map.height(), 846);
    EXPECT_LE(map.height(), 848);
    EXPECT_GE(legend.width(), 344);
    EXPECT_LE(legend.width(), 346);
    EXPECT_GE(legend.height(), 845);
    EXPECT_LE(legend.height(), 847);
}

TEST_F(TracePng, QuietRunDrawsTheSame)
{
    auto loud = Draw("loud", {Drawing});
    auto quiet = Draw("quiet", {Drawing}, true);
    for (const char *name : {"map.png", "legend.png"}) {
        auto a = Load(loud / name);
        auto b = Load(quiet / name);
        ASSERT_FALSE(a.isNull());
        EXPECT_TRUE(a == b) << name << " differs under --quiet";
    }
}

TEST_F(TracePng, FolderThatCannotBeMadeFailsTheStep)
{
    auto file = folder_.Write("plain-file", "");
    auto run = RunTraceTool(folder_.Path(), {"png", (file / "inside").string(), "frame"});
    EXPECT_EQ(run.Status, 0) << run.Errors;
    ASSERT_EQ(run.Lines.size(), 5u) << run.Output;
    EXPECT_EQ(run.Lines[0].substr(0, 10), "fail open ") << run.Lines[0];
    EXPECT_EQ(run.Lines[4], "ok frame");
}

} // namespace
} // namespace chartis::test
