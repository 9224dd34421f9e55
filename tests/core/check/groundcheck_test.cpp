// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/check/check.h"
#include "core/terrain/surface.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

// A 5 by 5 grid of points 10 m apart, numbers 1 to 25, and `more` after it.
std::string Grid(const std::string &more = "")
{
    // Numbers run along the rows, and the elevation grows by 1 with each step in either direction.
    // Row 2, column 3 gives number 2 * 5 + 3 + 1 = 14 at X 1030, Y 2020, elevation 105.
    std::string list;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            list += std::to_string(row * 5 + column + 1) + ", " + std::to_string(1000 + column * 10) + ", "
                    + std::to_string(2000 + row * 10) + ", " + std::to_string(100 + row + column) + "\n";
    // The addition goes before the end entry, because text after that entry is not read as points.
    // It must end with a line end of its own, or it would run into the zeros.
    return list + more + "0, 0, 0, 0\n";
}

// One row of the table below. Only findings of the two ground kinds are listed; anything else the
// check reports is compared with a run without the ground instead.
struct GroundCase
{
    const char *name;
    std::string list;
    const char *map; // nullptr: not chosen
    // The findings of the ground: "file:line kind instruction", in order.
    std::vector<std::string> expected;
    // Needs at least one expected finding when it is not empty, since the texts are looked for in
    // the first one's message.
    std::vector<std::string> said; // parts of the first such finding's message
};

std::ostream &operator<<(std::ostream &out, const GroundCase &c) { return out << c.name; }

// Separates the findings that the Ground option adds from those the check makes without it. A
// further kind added by that option has to be named here too, or the test would take it for a
// change in the ordinary report.
bool OfTheGround(const Finding &f) { return f.Kind == "crossing-breaklines" || f.Kind == "long-outline-triangles"; }

class GroundCheck : public testing::TestWithParam<GroundCase>
{
};

// Runs the check twice on the same files, first without the ground and then with it. The findings
// of the second run are split in two: those of the ground must match the row, and the rest must
// equal the first run.
TEST_P(GroundCheck, TellsTheCrossingsAndTheLongOutline)
{
    if (!SurfaceInThisBuild())
        GTEST_SKIP() << "a build without the surface";
    const auto &c = GetParam();
    TempFolder folder;
    CheckedFiles files;
    files.CoordinateList = folder.Write("list.txt", c.list);
    if (c.map)
        files.MapFile = folder.Write("map.img", c.map);

    // Without the ground asked for, the report is the one it always was.
    const auto before = CheckFiles(files);
    for (const auto &f : before)
        EXPECT_FALSE(OfTheGround(f)) << FindingsText(before);

    // Nothing but this flag changes between the two runs, so each difference in the report comes
    // from it.
    files.Ground = true;
    const auto findings = CheckFiles(files);
    std::vector<std::string> found;
    std::vector<Finding> others, othersBefore;
    for (const auto &f : findings) {
        if (OfTheGround(f))
            found.push_back(f.File.filename().string() + ":" + std::to_string(f.Line) + " " + f.Kind + " "
                            + std::to_string(f.Instruction));
        else
            others.push_back(f);
    }
    // Each entry reads like "map.img:2 crossing-breaklines 2": file, line, kind and instruction.
    // Both numbers are 0 for the long outline, which belongs to no single line or instruction.
    EXPECT_EQ(found, c.expected) << FindingsText(findings);
    // Every other finding stays as it was, in its place.
    EXPECT_EQ(FindingsText(others), FindingsText(before));
    const auto first = std::find_if(findings.begin(), findings.end(), OfTheGround);
    for (const auto &part : c.said) {
        // Stops before the iterator is dereferenced when no ground finding exists. It stands
        // inside the loop so that rows without texts, which may have no such finding, pass.
        ASSERT_NE(first, findings.end());
        EXPECT_NE(first->Message.find(part), std::string::npos) << part << "\n" << first->Message;
    }
}

const char *const Cross = "1, 0, 0, 10\n2, 10, 10, 11\n3, 0, 10, 12\n4, 10, 0, 13\n5, 20, 0, 14\n0, 0, 0, 0\n";

// Where two lines cross, the later one is reported. In AChainAcrossItself the segment 1-2 follows
// y = x + 100 and 3-4 follows y = 230 - (x - 120) / 3; they meet at x = 127.5, y = 227.5. In
// APointFarOutBridgesTheBay the grid ends at X 1040 and point 26 lies at 1200, so the edges to it
// are at least 160 m long, against the limit of 50 m named in the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroundCheck,
    testing::Values(GroundCase{"TwoLinesCross",
                               Cross,
                               "L, 1, 1, 2\nL, 1, 3, 4\nS, 25, 5, 0\nL, 0, 0, 0\n",
                               {"map.img:2 crossing-breaklines 2"},
                               {"Η εντολή «L, 1, 3, 4»", "από το σημείο 3 ως το σημείο 4",
                                "τη γραμμή της εντολής 1 «L, 1, 1, 2» (γραμμή 1)", "στο (5, 5) χωρίς κοινό σημείο",
                                "αφήνει έξω αυτή, τη μεταγενέστερη"}},
                    GroundCase{"LinesThatMeetAtAPointDoNotCross",
                               Cross,
                               "L, 1, 1, 2\nL, 1, 2, 4\nL, 1, 4, 5\nS, 25, 3, 0\nL, 0, 0, 0\n",
                               {},
                               {}},
                    GroundCase{"AChainAcrossItself",
                               "1, 100, 200, 10\n2, 150, 250, 11\n3, 120, 230, 12\n4, 180, 210, 13\n0, 0, 0, 0\n",
                               "D, 1, 1, 4\nL, 0, 0, 0\n",
                               {"map.img:1 crossing-breaklines 1"},
                               {"από το σημείο 3 ως το σημείο 4", "ένα προηγούμενο τμήμα της ίδιας εντολής",
                                "από το σημείο 1 ως το σημείο 2", "(127.5, 227.5)"}},
                    GroundCase{
                        "ThreeLinesOverOne",
                        "1, 0, 0, 1\n2, 30, 0, 1\n3, 10, -5, 1\n4, 10, 5, 1\n5, 20, -5, 1\n6, 20, 5, 1\n0, 0, 0, 0\n",
                        // The first line is kept; the two across it go, each told once.
                        "L, 1, 1, 2\nL, 1, 3, 4\nL, 1, 5, 6\nL, 0, 0, 0\n",
                        {"map.img:2 crossing-breaklines 2", "map.img:3 crossing-breaklines 3"},
                        {"στο (10, 0)"}},
                    GroundCase{"ACrossingAfterTheRunStopsIsNotTold",
                               Cross,
                               "S, 25, 5, 0\nL, 1, 1, 2\nL, 1, 9, 1\nL, 1, 3, 4\nL, 0, 0, 0\n",
                               {},
                               {}},
                    GroundCase{"AGridHasNoLongOutline", Grid(), nullptr, {}, {}},
                    GroundCase{"APointFarOutBridgesTheBay",
                               Grid("26, 1200, 2020, 104\n"),
                               nullptr,
                               {"list.txt:0 long-outline-triangles 0"},
                               {"περίπου 10 m", "ακμή μακρύτερη από 50 m", "«--max-edge 50»"}}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(GroundCheck, TheJsonAndTextTellTheCrossing)
{
    if (!SurfaceInThisBuild())
        GTEST_SKIP() << "a build without the surface";
    TempFolder folder;
    CheckedFiles files;
    files.CoordinateList = folder.Write("list.txt", Cross);
    files.MapFile = folder.Write("map.img", "L, 1, 1, 2\nL, 1, 3, 4\nS, 25, 5, 0\nL, 0, 0, 0\n");
    files.Ground = true;
    const auto findings = CheckFiles(files);
    const std::string text = FindingsText(findings);
    EXPECT_NE(text.find("map.img:2:1: προειδοποίηση: Η εντολή «L, 1, 3, 4»: η γραμμή της"), std::string::npos) << text;
    EXPECT_NE(text.find("[crossing-breaklines]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0 σφάλματα, 1 προειδοποίηση"), std::string::npos) << text;
    // A crossing is a warning, and warnings alone must not make HasErrors true.
    EXPECT_FALSE(HasErrors(findings));
}

} // namespace
} // namespace chartis
