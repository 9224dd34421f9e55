// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/mapstyle.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/recordingwindowsystem.h"

namespace chartis {
namespace {

using test::RecordingWindowSystem;
using Lines = std::vector<std::string>;

// Drives the line style, point symbol and legend functions against a RecordingWindowSystem and
// compares the trace lines it collects with written-out expectations. The line style and symbol
// tables both feed more than one parameterized test, so one row pins a lookup such as LineStyleOf
// or SymbolText together with the drawing that must agree with it. The legend is compared as a
// whole trace, then again byte by byte where Latin and Greek letters look the same.
constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();

// ---------------------------------------------------------------- line styles

struct StyleCase
{
    // Becomes the test's suffix. GoogleTest accepts just letters, digits and underscores there and
    // wants no duplicates, so a style of -1 is spelt NoneMinus1.
    const char *name;
    int32_t style;
    bool draws;
    std::string colour; // as the trace writes it after the position: "" or " R G B"
};

class LineStyles : public testing::TestWithParam<StyleCase>
{
};

TEST_P(LineStyles, HaveTheirColours)
{
    const auto &c = GetParam();
    auto style = LineStyleOf(c.style);
    EXPECT_EQ(style.Draws, c.draws);
    std::string colour;
    // Drawing and having a colour are separate: style 1 draws but carries no colour, so the string
    // stays empty and its trace line ends after the position. Style 4 gives " 200 120 0".
    if (style.Colour)
        colour = " " + std::to_string(style.Colour->Red) + " " + std::to_string(style.Colour->Green) + " "
                 + std::to_string(style.Colour->Blue);
    EXPECT_EQ(colour, c.colour);
}

TEST_P(LineStyles, SegmentIsDrawnWithPenTwoThenOne)
{
    const auto &c = GetParam();
    RecordingWindowSystem windows;
    DrawSegment(windows, c.style, 100, -200, 30000, 4000);
    // The pen goes to 2 and back to 1 even for a style that draws nothing, so style 0 leaves
    // exactly these two pen lines.
    Lines expected{"pen map 2"};
    // The colour brings its own leading space, so it is appended directly: style 2 expects "line
    // map 100 -200 30000 4000 0 0 250".
    if (c.draws)
        expected.push_back("line map 100 -200 30000 4000" + c.colour);
    expected.push_back("pen map 1");
    EXPECT_EQ(windows.Lines(), expected);
}

TEST_P(LineStyles, ChainSegmentIsDrawnWithPenTwoThenOne)
{
    const auto &c = GetParam();
    RecordingWindowSystem windows;
    // A chain segment is given its end alone. The start is wherever the previous drawing left off,
    // which is why the trace word is lineto and one position follows it.
    DrawChainSegment(windows, c.style, 1878, 12300);
    Lines expected{"pen map 2"};
    if (c.draws)
        expected.push_back("lineto map 1878 12300" + c.colour);
    expected.push_back("pen map 1");
    EXPECT_EQ(windows.Lines(), expected);
}

// Styles 1 to 8 draw. 0 and 9 are the neighbours just outside that range, and the two ends of
// int32_t would expose an index or subtraction made before the range check.
INSTANTIATE_TEST_SUITE_P(
    Styles, LineStyles,
    testing::Values(StyleCase{"Foreground1", 1, true, ""}, StyleCase{"Blue2", 2, true, " 0 0 250"},
                    StyleCase{"Red3", 3, true, " 250 0 0"}, StyleCase{"OrangeBrown4", 4, true, " 200 120 0"},
                    StyleCase{"Purple5", 5, true, " 200 0 200"}, StyleCase{"DarkYellow6", 6, true, " 200 200 0"},
                    StyleCase{"DarkCyan7", 7, true, " 0 200 200"}, StyleCase{"Green8", 8, true, " 0 200 0"},
                    StyleCase{"None0", 0, false, ""}, StyleCase{"None9", 9, false, ""},
                    StyleCase{"NoneMinus1", -1, false, ""}, StyleCase{"NoneMostNegative", Min32, false, ""},
                    StyleCase{"NoneLargest", Max32, false, ""}),
    [](const auto &row) { return std::string(row.param.name); });

// The undrawn middle segment must not trace a move to (30, 40). The third lineto then continues
// from (10, 20), so the chain stays joined across the skipped style.
TEST(ChainSegments, StyleWithoutColourLeavesNoGap)
{
    RecordingWindowSystem windows;
    DrawChainSegment(windows, 3, 10, 20);
    DrawChainSegment(windows, 0, 30, 40);
    DrawChainSegment(windows, 3, 50, 60);
    EXPECT_EQ(windows.Lines(), (Lines{"pen map 2", "lineto map 10 20 250 0 0", "pen map 1", "pen map 2", "pen map 1",
                                      "pen map 2", "lineto map 50 60 250 0 0", "pen map 1"}));
}

// ---------------------------------------------------------------- point symbols

struct SymbolCase
{
    const char *name;
    int32_t code;
    // Matters to the rows of code 25, whose text is the number itself; the rows of the other codes
    // pass 0.
    double elevation;
    std::string text; // UTF-8 bytes; empty: no symbol
};

class Symbols : public testing::TestWithParam<SymbolCase>
{
};

TEST_P(Symbols, HaveTheirText)
{
    const auto &c = GetParam();
    EXPECT_EQ(SymbolText(c.code, c.elevation), c.text);
}

TEST_P(Symbols, MarkThePointWithABlackDotAndTheText)
{
    const auto &c = GetParam();
    RecordingWindowSystem windows;
    DrawPointSymbol(windows, c.code, 9388, -7638, c.elevation);
    // Stays empty for a code without a symbol: neither the text nor the dot may be drawn. An
    // elevation of 0 is different, since its text " 0" is not empty and both lines are expected.
    Lines expected;
    if (!c.text.empty())
        expected = {"point map 9388 -7638 0 0 0", "print map " + test::TraceText(c.text)};
    EXPECT_EQ(windows.Lines(), expected);
}

// The code points are spelt out: several symbols have look-alikes.
INSTANTIATE_TEST_SUITE_P(
    Codes, Symbols,
    testing::Values(SymbolCase{"SummitLatinK", 1, 0, "\x4B"}, SymbolCase{"PineGreekPi", 11, 0, "\xCE\xA0"},
                    SymbolCase{"PlaneTreeLatinT", 12, 0, "\x54"}, SymbolCase{"CypressLatinU", 13, 0, "\x55"},
                    SymbolCase{"WellLatinW", 20, 0, "\x57"}, SymbolCase{"SpringGreekBeta", 2, 0, "\xCE\x92"},
                    SymbolCase{"HutGreekLambda", 3, 0, "\xCE\x9B"}, SymbolCase{"HouseGreekSigma", 4, 0, "\xCE\xA3"},
                    SymbolCase{"ChurchPlusOmicron", 5, 0, "\x2B\xCE\xBF"}, SymbolCase{"ElevationZero", 25, 0, " 0"},
                    SymbolCase{"ElevationNegative", 25, -3.5, "-3.5"},
                    SymbolCase{"ElevationFraction", 25, 518.4, " 518.4"}, SymbolCase{"ElevationWhole", 25, 120, " 120"},
                    SymbolCase{"None0", 0, 0, ""}, SymbolCase{"None6", 6, 0, ""}, SymbolCase{"None10", 10, 0, ""},
                    SymbolCase{"None14", 14, 0, ""}, SymbolCase{"None26", 26, 0, ""},
                    SymbolCase{"NoneMinus1", -1, 0, ""}, SymbolCase{"NoneMostNegative", Min32, 0, ""}),
    [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- legend

const Lines LegendTrace{
    R"x(print legend "")x",
    R"x(print legend "     YΠΟΜΝΗΜΑ")x",
    R"x(print legend "  K = κορυφή (1)")x",
    R"x(print legend "  Y = υψόμετρο (25)")x",
    R"x(print legend "  Π = πεύκο (11)")x",
    R"x(print legend "  Τ = πλάτανος (12)")x",
    R"x(print legend "  U = κυπαρίσι(13)")x",
    R"x(print legend "  W = πηγάδι (20)")x",
    R"x(print legend "  B = πηγή/βρύση (2)")x",
    R"x(print legend "  Λ = καλύβα (3)")x",
    R"x(print legend "  Σ = σπίτι (4)")x",
    R"x(print legend " +ο = εκκλησία (5)")x",
};

// Comparing the whole trace also rules out extra calls: a pen change, a dot or a thirteenth line
// would fail it. The first expected line prints an empty text.
TEST(Legend, TwelveLinesOnTheLegendCanvas)
{
    RecordingWindowSystem windows;
    DrawLegend(windows);
    EXPECT_EQ(windows.Lines(), LegendTrace);
}

struct LookAlikeCase
{
    const char *name;
    size_t line; // 1 to 12
    size_t at;   // byte offset in the legend text
    std::string bytes;
};

class LegendLetters : public testing::TestWithParam<LookAlikeCase>
{
};

TEST_P(LegendLetters, AreTheRightLookAlikes)
{
    const auto &c = GetParam();
    RecordingWindowSystem windows;
    // Collects the legend texts through the line callback, which has to be set before DrawLegend
    // runs. Cutting the 14 bytes of the prefix makes offset 0 the first byte of the legend text;
    // the closing quote stays at the end.
    std::vector<std::string> texts;
    windows.OnLine(
        [&](const std::string &line) { texts.push_back(line.substr(std::string("print legend \"").size())); });
    DrawLegend(windows);
    // Stops the test here on a wrong count, because the next line indexes the vector with c.line -
    // 1.
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[c.line - 1].substr(c.at, c.bytes.size()), c.bytes) << texts[c.line - 1];
}

// Offsets count bytes, not letters: the title has five spaces, a one-byte Latin Y at 5, then Greek
// capitals of two bytes each from 6. The legend does not repeat the map's code points throughout:
// code 12 is Latin T on the map but Greek tau here, and code 2 is Greek beta there but Latin B
// here.
INSTANTIATE_TEST_SUITE_P(
    CodePoints, LegendLetters,
    testing::Values(LookAlikeCase{"TitleLatinY", 2, 5, "\x59"},
                    LookAlikeCase{"TitleGreekCapitals", 2, 6,
                                  "\xCE\xA0\xCE\x9F\xCE\x9C\xCE\x9D\xCE\x97\xCE\x9C\xCE\x91"},
                    LookAlikeCase{"SummitLatinK", 3, 2, "\x4B"}, LookAlikeCase{"ElevationLatinY", 4, 2, "\x59"},
                    LookAlikeCase{"PlaneTreeGreekTau", 6, 2, "\xCE\xA4"}, LookAlikeCase{"CypressLatinU", 7, 2, "\x55"},
                    LookAlikeCase{"WellLatinW", 8, 2, "\x57"}, LookAlikeCase{"SpringLatinB", 9, 2, "\x42"},
                    LookAlikeCase{"ChurchPlusGreekOmicron", 12, 1, "\x2B\xCE\xBF"},
                    LookAlikeCase{"WordsAreGreek", 3, 6, "\xCE\xBA\xCE\xBF\xCF\x81"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace chartis
