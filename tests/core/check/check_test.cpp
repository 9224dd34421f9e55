// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/check/check.h"

#include <bit>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <tuple>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "core/text/utf8.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// A finding as the table names it: which file, where, how serious, what.
struct Expected
{
    std::string file; // "list.txt", "map.img", "db.raf"
    // Both are 0 when a finding belongs to the file as a whole, as zero-extent does; otherwise
    // both count from 1. In the DecimalComma row the entry "2, 150,5, 210,5, 11,0" has its split
    // values starting at positions 4, 11 and 18, and those are the columns expected.
    int64_t line, column;
    Severity level;
    // The identifier that the text report prints in square brackets, such as unknown-style. The
    // messages are Greek prose, so the tables compare this and look at the wording only through a
    // separate substring.
    std::string kind;
    friend bool operator==(const Expected &, const Expected &) = default;
    // GoogleTest prints the values of a failed comparison through this operator, so a mismatch
    // reads like "list.txt:2:4 ... decimal-comma" instead of a dump of bytes.
    friend std::ostream &operator<<(std::ostream &out, const Expected &e)
    {
        return out << e.file << ":" << e.line << ":" << e.column << " " << SeverityName(e.level) << " " << e.kind;
    }
};

// Reduces findings to the fields that Expected compares. The order is kept, so a comparison with
// the result also checks the order of the findings. Only the last part of the path is taken,
// because the folder differs from test to test; the message and the instruction are dropped and
// have to be checked on the finding itself.
std::vector<Expected> Found(const std::vector<Finding> &findings)
{
    std::vector<Expected> found;
    for (const auto &f : findings)
        found.push_back({f.File.filename().string(), f.Line, f.Column, f.Level, f.Kind});
    return found;
}

constexpr auto E = Severity::Error;
constexpr auto W = Severity::Warning;
constexpr auto I = Severity::Info;

// Points 1 to 5 in order; the chain D, 1, 1, 5 uses them all.
const char *const Five = "1, 100, 200, 10\n2, 150, 250, 11\n3, 120, 230, 12\n4, 180, 210, 13\n5, 130, 260, 14\n"
                         "0, 0, 0, 0\n";

// One row of the table: the contents of the files to check and what the check has to say about
// them. A null list or map stands for a file the user did not choose, which is different from an
// empty string, since that would write an empty file.
struct CheckCase
{
    const char *name;
    const char *list; // nullptr: not chosen
    const char *map;
    // The complete result in order; an empty list demands silence. A point of the list that the
    // map does not use adds an unused-point finding, so many rows that test one faulty instruction
    // also carry "D, 1, 1, 5", which uses all the points of Five and keeps that finding away.
    std::vector<Expected> expected;
    // Only the front finding is searched for this text, so in a row with several findings it has
    // to come from the one listed first. The empty default leaves the message unchecked.
    const char *said = ""; // part of the first finding's message
};

class CheckTable : public testing::TestWithParam<CheckCase>
{
};

// Writes the chosen files into a folder of its own, runs the check once and compares the whole
// result. One finding too many, one too few or two in another order all fail the row.
TEST_P(CheckTable, GivesExactlyItsFindings)
{
    const auto &c = GetParam();
    TempFolder folder;
    CheckedFiles files;
    // A null pointer leaves the path in CheckedFiles at its default, the empty path, which is how
    // a file that was not chosen is passed on.
    if (c.list)
        files.CoordinateList = folder.Write("list.txt", c.list);
    if (c.map)
        files.MapFile = folder.Write("map.img", c.map);
    auto findings = CheckFiles(files);
    EXPECT_EQ(Found(findings), c.expected) << FindingsText(findings);
    // The first test reads the first character of the text, which is the terminator when the row
    // gives none. The second is needed because EXPECT_EQ goes on after a failure, and front() on
    // an empty vector is undefined.
    if (*c.said && !findings.empty()) {
        EXPECT_NE(findings.front().Message.find(c.said), std::string::npos) << findings.front().Message;
    }
}

// The rows with a null map test the list alone; the later ones mostly pair the sound list Five
// with one faulty instruction. ChainThroughRecords shows why a list of its own is sometimes
// needed: a chain follows the order of the records and not the numbers, so "D, 2, 40, 43" also
// passes through 97 and gives 40, 41, 97, 42, 43. The function at the end makes each row's name
// part of the test's name, so names must be unique here and consist of ASCII letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckTable,
    testing::Values(
        CheckCase{"Clean", Five, "D, 1, 1, 5\nL, 0, 0, 0\n", {}},
        // The coordinate list.
        CheckCase{"DecimalComma",
                  "1, 100.0, 200.0, 10\n2, 150,5, 210,5, 11,0\n3, 120,5, 230.0, 12\n0, 0, 0, 0\n",
                  nullptr,
                  {{"list.txt", 2, 4, W, "decimal-comma"},
                   {"list.txt", 2, 11, W, "decimal-comma"},
                   {"list.txt", 2, 18, W, "decimal-comma"},
                   {"list.txt", 3, 4, W, "decimal-comma"}},
                  "Μάλλον εννοούσες 150.5"},
        CheckCase{"DecimalCommaWithLeadingZero",
                  "1, 100.0, 200.0, 10\n2, 150.5, 210.5, 11,05\n0, 0, 0, 0\n0, 0, 0\n",
                  nullptr,
                  {{"list.txt", 2, 18, W, "decimal-comma"}},
                  "11.05"},
        CheckCase{"DecimalCommasWithoutBlanks",
                  "1,100,200,10\n2,150,5,250,11\n3,120,230,12,5\n0,0,0,0\n0,0\n",
                  nullptr,
                  {{"list.txt", 2, 1, W, "decimal-comma"}, {"list.txt", 3, 1, W, "decimal-comma"}},
                  "5 τιμές"},
        CheckCase{"Semicolons", "1;100.0;200.0;10\n0;0;0;0\n", nullptr, {{"list.txt", 1, 1, E, "semicolon"}}, "«;»"},
        CheckCase{"Tabs",
                  "1\t100\t200\t10\n2\t150\t250\t11\n0\t0\t0\t0\n",
                  nullptr,
                  {{"list.txt", 1, 2, I, "tab-separated"}}},
        CheckCase{"NoEndEntry",
                  "1, 100, 200, 10\n2, 150, 250, 11\n",
                  nullptr,
                  {{"list.txt", 2, 1, E, "no-end-entry"}},
                  "0, 0, 0, 0"},
        CheckCase{"IncompleteEndEntry",
                  "1, 100, 200, 10\n2, 150, 250, 11\n0, 0\n",
                  nullptr,
                  {{"list.txt", 3, 1, E, "incomplete-entry"}}},
        CheckCase{"NotANumber", "1, 100, abc, 10\n0, 0, 0, 0\n", nullptr, {{"list.txt", 1, 9, E, "bad-value"}}},
        CheckCase{"DuplicatePoint",
                  "7, 100, 200, 10\n8, 150, 250, 11\n7, 120, 230, 12\n0, 0, 0, 0\n",
                  nullptr,
                  {{"list.txt", 3, 1, W, "duplicate-point"}},
                  "γραμμές 1, 3"},
        CheckCase{"PointNumberTooLarge",
                  "1, 100, 200, 10\n10001, 150, 250, 11\n0, 0, 0, 0\n",
                  nullptr,
                  {{"list.txt", 2, 1, E, "point-range"}}},
        CheckCase{"NegativePointNumber",
                  "1, 100, 200, 10\n-4, 150, 250, 11\n0, 0, 0, 0\n",
                  nullptr,
                  {{"list.txt", 2, 1, E, "point-range"}}},
        CheckCase{"FirstEntryZero",
                  "0, 100, 200, 10\n1, 150, 250, 11\n0, 0, 0, 0\n",
                  nullptr,
                  {{"list.txt", 1, 1, W, "first-entry-zero"}}},
        CheckCase{"TextAfterTheEndEntry",
                  "1, 100, 200, 10\n2, 150, 250, 11\n0, 0, 0, 0\n\n3, 120, 230, 12\n",
                  nullptr,
                  {{"list.txt", 5, 1, W, "text-after-end"}}},
        CheckCase{"TextAfterBlankLinesAfterTheEndEntry",
                  "1, 100, 200, 10\n2, 150, 250, 11\n0, 0, 0, 0\n \t\r\n\n   x\n",
                  nullptr,
                  {{"list.txt", 6, 4, W, "text-after-end"}}},
        CheckCase{"BlanksAndLineEndsAfterTheEndEntry",
                  "1, 100, 200, 10\n2, 150, 250, 11\n0, 0, 0, 0\n \t\r\n\n  ",
                  nullptr,
                  {}},
        CheckCase{"SameCoordinates",
                  "1, 100, 200, 10\n2, 150, 250, 11\n3, 100, 200, 12\n0, 0, 0, 0\n",
                  nullptr,
                  {{"list.txt", 3, 1, W, "same-coordinates"}},
                  "1 (γραμμή 1), 3 (γραμμή 3)"},
        CheckCase{"AllOnOneLine",
                  "1, 100, 200, 10\n2, 100, 250, 11\n0, 0, 0, 0\n",
                  nullptr,
                  {{"list.txt", 0, 0, E, "zero-extent"}}},
        // The drawing run and the DXF export stop before they start; the
        // sheet lays out a frame of its own and draws the point.
        CheckCase{"OnePoint",
                  "1, 100, 200, 10\n0, 0, 0, 0\n",
                  "S, 25, 1, 0\nL, 0, 0, 0\n",
                  {{"list.txt", 0, 0, E, "zero-extent"}},
                  "η σχεδίαση και η εξαγωγή DXF δεν θα ξεκινήσουν: διαίρεση με το μηδέν: όλα τα σημεία της βάσης "
                  "έχουν την ίδια X, οπότε δεν βγαίνει κλίμακα για τον χάρτη. Το φύλλο (chartis sheet, χωρίς "
                  "επιλογές: A4 κατακόρυφο, κλίμακα 1:100) όμως σχεδιάζεται"},
        // Their distance is no double: the scales become 0, so that point 3
        // lands at the canvas's corner and points 1 and 2, whose distance
        // from the corners is none either, nowhere. No listed scale fits the
        // sheet.
        CheckCase{"HugeCoordinates",
                  "1, 1e308, 1e308, 10\n2, -1e308, -1e308, 11\n3, 0, 0, 12\n0, 0, 0, 0\n",
                  "S, 25, 3, 0\nL, 1, 3, 1\nL, 0, 0, 0\n",
                  {{"list.txt", 0, 0, W, "sheet-refused"},
                   {"list.txt", 0, 0, W, "dxf-refused"},
                   {"list.txt", 2, 1, I, "unused-point"},
                   {"map.img", 2, 1, E, "canvas-overflow"}},
                  "Το φύλλο (chartis sheet, χωρίς επιλογές: A4 κατακόρυφο) δεν θα σχεδιαστεί: ο χάρτης δεν χωρά"},
        // The drawing fits, but the DXF's extents, with its texts beside the
        // points, would be wider than a double holds.
        CheckCase{"DxfExtentsBeyondDoubles",
                  "1, 8.5e307, 1, 10\n2, -8.5e307, 2, 11\n0, 0, 0, 0\n",
                  "L, 1, 1, 2\nS, 25, 1, 0\nL, 0, 0, 0\n",
                  {{"list.txt", 0, 0, W, "sheet-refused"}, {"list.txt", 0, 0, W, "dxf-refused"}},
                  "Το φύλλο"},
        // The chain's third record lands nowhere; the drawing stops there.
        CheckCase{"HugeCoordinateInAChain",
                  "1, 100, 200, 10\n2, 150, 250, 11\n3, 1e308, 230, 12\n4, -1e308, 210, 13\n0, 0, 0, 0\n",
                  "S, 25, 4, 0\nD, 1, 1, 4\nL, 0, 0, 0\n",
                  {{"list.txt", 0, 0, W, "sheet-refused"},
                   {"list.txt", 0, 0, W, "dxf-refused"},
                   {"map.img", 2, 1, E, "canvas-overflow"}},
                  "Το φύλλο"},
        // The map file, against the list.
        CheckCase{"UnknownStyle",
                  Five,
                  "L, 9, 1, 2\nD, 1, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, W, "unknown-style"}}},
        CheckCase{"UnknownStyleOfAChain",
                  Five,
                  "D, 0, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, W, "unknown-style"}},
                  "μόνο την τελεία του σημείου 1"},
        CheckCase{"UnknownSymbol",
                  Five,
                  "D, 1, 1, 5\nS, 7, 3, 0\nL, 0, 0, 0\n",
                  {{"map.img", 2, 1, W, "unknown-symbol"}}},
        CheckCase{"LowerCaseL",
                  Five,
                  "l, 1, 1, 2\nD, 1, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, W, "lowercase-code"}},
                  "«K»"},
        CheckCase{"LowerCaseD", Five, "D, 1, 1, 5\nd, 2, 1, 5\nL, 0, 0, 0\n", {{"map.img", 2, 1, W, "lowercase-code"}}},
        CheckCase{"GreekLambda", Five, "Λ, 1, 1, 2\nD, 1, 1, 5\nL, 0, 0, 0\n", {{"map.img", 1, 1, W, "greek-code"}}},
        CheckCase{"OtherLetterWithASecondPoint",
                  Five,
                  "P, 4, 1, 2\nD, 1, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, W, "symbol-code"}},
                  "«Σ»"},
        CheckCase{"BlanksForCommas",
                  Five,
                  "L 3 1 2\nD, 1, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, E, "blank-separated"}},
                  "«L, 3, 1, 2»"},
        // The numbers after the joined code happen to make the instruction
        // meant: only a warning.
        CheckCase{"TabsForCommasThatStillDraw",
                  Five,
                  "L\t3\t1\t2, 3, 1, 2\nD, 1, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, W, "blank-separated"}},
                  "στηλοθέτες"},
        CheckCase{"SemicolonsForCommas",
                  Five,
                  "L;3;1;2\nD, 1, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, E, "semicolon"}}},
        CheckCase{"ChainThroughRecords",
                  "40, 100, 200, 10\n41, 150, 250, 11\n97, 120, 230, 12\n42, 180, 210, 13\n"
                  "43, 130, 260, 14\n0, 0, 0, 0\n",
                  "D, 2, 40, 43\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, W, "chain-order"}},
                  "40, 41, 97, 42, 43"},
        CheckCase{"ChainEndBeforeItsStart",
                  "1, 100, 200, 10\n3, 150, 250, 11\n2, 120, 230, 12\n0, 0, 0, 0\n",
                  "D, 1, 1, 3\nL, 1, 2, 3\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, W, "chain-backwards"}}},
        CheckCase{"MissingPoint",
                  Five,
                  "D, 1, 1, 5\nL, 1, 1, 9\nL, 0, 0, 0\n",
                  {{"map.img", 2, 1, E, "missing-point"}},
                  "το σημείο 9 δεν υπάρχει"},
        CheckCase{"MissingStartOfAChain",
                  Five,
                  "D, 1, 5, 5\nD, 1, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, E, "missing-point"}},
                  "το σημείο 6"},
        CheckCase{"MissingEndOfAChain",
                  Five,
                  "D, 1, 4, 9\nD, 1, 1, 5\nL, 0, 0, 0\n",
                  {{"map.img", 1, 1, W, "missing-point"}}},
        CheckCase{"PointNumberOutsideTheIndex",
                  Five,
                  "D, 1, 1, 5\nS, 4, 10001, 0\nL, 0, 0, 0\n",
                  {{"map.img", 2, 1, E, "point-range"}}},
        CheckCase{"NoEndMarker", Five, "D, 1, 1, 5\n", {{"map.img", 1, 1, E, "no-end-marker"}}},
        CheckCase{"IncompleteInstruction",
                  Five,
                  "D, 1, 1, 5\nL, 0\n",
                  {{"map.img", 2, 1, E, "incomplete-instruction"}}},
        CheckCase{"LetterForANumber",
                  Five,
                  "D, 1, 1, 5\nL, x, 1, 2\nL, 0, 0, 0\n",
                  {{"map.img", 2, 4, E, "bad-value"}}},
        CheckCase{"InstructionsAfterTheEndMarker",
                  Five,
                  "D, 1, 1, 5\nL, 0, 0, 0\nL, 1, 1, 2\n",
                  {{"map.img", 3, 1, W, "text-after-end"}}},
        CheckCase{"BlankLinesAfterTheEndMarker", Five, "D, 1, 1, 5\nL, 0, 0, 0\n\n \r\n\t", {}},
        CheckCase{"UnusedPoint", Five, "D, 1, 1, 4\nL, 0, 0, 0\n", {{"list.txt", 5, 1, I, "unused-point"}}},
        CheckCase{"MapWithoutPoints",
                  nullptr,
                  "L, 1, 1, 2\nL, 0, 0, 0\n",
                  {{"map.img", 0, 0, I, "points-not-checked"}}}),
    [](const auto &row) { return std::string(row.param.name); });

// With a database and no list the map is checked against the database.
TEST(Check, MapAgainstTheDatabase)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", Five);
    Session session;
    // The database has to be built before the check runs, because the check reads a database but
    // does not make one.
    BuildDatabase(session, list, folder / "db.raf");
    // The members are the list, the database and the map, in that order. The empty first one
    // leaves the list unchosen although it lies in the same folder, so the points have to come
    // from the database.
    CheckedFiles files{{}, folder / "db.raf", folder.Write("map.img", "D, 1, 1, 4\nL, 1, 1, 9\nL, 0, 0, 0\n")};
    auto findings = CheckFiles(files);
    // Point 5 is left over because the chain ends at 4, and point 9 does not exist. The database
    // has no lines to point at, so its finding stands at 0:0, and it comes before the finding of
    // the map.
    std::vector<Expected> expected{{"db.raf", 0, 0, I, "unused-point"}, {"map.img", 2, 1, E, "missing-point"}};
    EXPECT_EQ(Found(findings), expected) << FindingsText(findings);
    // Without line numbers the message names the record instead. Three header records come before
    // the points, so point 5 is record 3 + 5 = 8.
    EXPECT_NE(findings[0].Message.find("εγγραφή 8"), std::string::npos) << findings[0].Message;
    // Instructions are counted from 1, so the line to the missing point 9 is the second one. Its
    // text is given back without the line end.
    EXPECT_EQ(findings[1].Instruction, 2);
    EXPECT_EQ(findings[1].InstructionText, "L, 1, 1, 9");
}

// A record of 28 bytes as the database holds it (little-endian).
std::string Record(int32_t number, double x, double y, double elevation)
{
    // The fields lie without gaps: 4 bytes for the number and three times 8 for the doubles make
    // 28, at offsets 0, 4, 12 and 20. A plain struct with these members would usually be padded to
    // 32 bytes, so the record is put together by hand.
    std::string bytes(28, '\0');
    // Copies as many bytes as the type of the value has, so the types of Record's parameters
    // decide the layout: an int passed on directly as x would fill only 4 of its 8 bytes. memcpy
    // is used because a double at offset 4, 12 or 20 is not aligned to 8.
    auto put = [&bytes](size_t at, const auto &value) {
        auto v = value;
        std::memcpy(bytes.data() + at, &v, sizeof v);
    };
    put(0, number), put(4, x), put(12, y), put(20, elevation);
    return bytes;
}

// A database that no build wrote, against what each command does with it:
// the check says where the drawing run, the DXF export and the sheet stop.
TEST(Check, WhatEachCommandDoesWithADatabase)
{
    // The records are copied in the machine's own byte order, which matches the file only on a
    // little-endian machine. GTEST_SKIP returns from the test, so the rows below are not run
    // elsewhere, though they are still compiled.
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the records are written as this machine holds them";
    // Like CheckCase, but with the raw bytes of a database in place of a list. The map is not part
    // of the row, since all rows share the same one.
    struct Row
    {
        const char *name;
        // A std::string and not a const char *, because the records contain zero bytes, at which a
        // C string would end.
        std::string database;
        std::vector<Expected> expected;
        // May stand in the message of any finding of the row, not just the first: in HugeCorners
        // it belongs to the second one, dxf-refused.
        const char *said;
    };
    // Three records stand before the points. In each row they carry the number of points, here 2,
    // and the second and third hold two opposite corners: the smallest X with the largest Y (10,
    // 40), then the largest X with the smallest Y (30, 20). The points follow from record 4 on, so
    // point 2 is record 5, as the messages say.
    const std::string header = Record(2, 0, 0, 0) + Record(2, 10, 40, 0) + Record(2, 30, 20, 0);
    // The corners are written by hand and need not agree with the points, which a build from a
    // list could not give. In HugeCorners the width is 1e308 + 1e308 = 2e308, more than the
    // largest double of about 1.8e308, so it becomes infinite. In OnePoint both corners are (10,
    // 20), so the width is 10 - 10 = 0 and there is nothing to divide by.
    const Row rows[] = {
        // Corners whose distance is no double: every point lands at the
        // canvas's corner and the drawing runs through, but the DXF's texts
        // would be infinitely tall, and the sheet fits no scale.
        {"HugeCorners",
         Record(2, 0, 0, 0) + Record(2, -1e308, 1e308, 0) + Record(2, 1e308, -1e308, 0) + Record(1, 10, 20, 5)
             + Record(2, 30, 40, 6),
         {{"db.raf", 0, 0, W, "sheet-refused"}, {"db.raf", 0, 0, W, "dxf-refused"}},
         "υπερχείλιση: ένας αριθμός του αρχείου DXF βγαίνει άπειρος"},
        // An elevation that is no number: drawn, but not written to a DXF.
        {"NoElevation",
         header + Record(1, 10, 20, std::numeric_limits<double>::quiet_NaN()) + Record(2, 30, 40, 6),
         {{"map.img", 1, 1, W, "dxf-elevation"}},
         "η εξαγωγή DXF (chartis dxf) θα σταματήσει σε αυτή την εντολή: το σημείο 1 (εγγραφή 4) έχει υψόμετρο"},
        // A point far outside the header's corners fits neither the screen's
        // canvas nor the sheet's.
        {"PointOutsideTheCorners",
         header + Record(1, 10, 20, 1) + Record(2, 3e9, 40, 6),
         {{"map.img", 1, 1, W, "sheet-stops"}, {"map.img", 1, 1, E, "canvas-overflow"}},
         "κλίμακα 1:200) θα σταματήσει σε αυτή την εντολή: υπερχείλιση: η θέση του σημείου 2 (εγγραφή 5)"},
        // One point: the sheet draws it, the others do not start; the map's
        // points are still checked for the sheet.
        {"OnePoint",
         Record(1, 0, 0, 0) + Record(1, 10, 20, 0) + Record(1, 10, 20, 0) + Record(1, 10, 20, 5),
         {{"db.raf", 0, 0, E, "zero-extent"}, {"map.img", 1, 1, E, "missing-point"}},
         "Η σχεδίαση και η εξαγωγή DXF δεν θα ξεκινήσουν: διαίρεση με το μηδέν"},
    };
    for (const auto &row : rows) {
        // All rows run within one test, so this adds the row's name to each failure message;
        // without it a failure would not tell which database it belongs to.
        SCOPED_TRACE(row.name);
        TempFolder folder;
        auto database = folder.Write("db.raf", row.database);
        auto map = folder.Write("map.img", "L, 1, 1, 2\nS, 25, 1, 0\nL, 0, 0, 0\n");
        auto findings = CheckFiles({{}, database, map});
        EXPECT_EQ(Found(findings), row.expected) << FindingsText(findings);
        // Collects over all findings and is tested once after the loop, so that one match is
        // enough and the failure message shows the whole report.
        bool said = false;
        for (const auto &finding : findings)
            said = said || finding.Message.find(row.said) != std::string::npos;
        EXPECT_TRUE(said) << FindingsText(findings);
    }
}

// Compares the two file times in both directions. No map is chosen, so the unused points of the
// list are not reported and the age of the database is the only thing left to find.
TEST(Check, DatabaseOlderThanItsList)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", Five);
    Session session;
    BuildDatabase(session, list, folder / "db.raf");
    // Setting the time makes the list clearly newer without waiting, and a gap of 10 seconds stays
    // visible on file systems that store times coarsely.
    fs::last_write_time(list, fs::last_write_time(folder / "db.raf") + std::chrono::seconds(10));
    auto findings = CheckFiles({list, folder / "db.raf", {}});
    EXPECT_EQ(Found(findings), (std::vector<Expected>{{"db.raf", 0, 0, W, "stale-database"}}))
        << FindingsText(findings);

    // The time of the database has not been touched, so the list now lies 10 seconds before it and
    // the same selection must give no findings.
    fs::last_write_time(list, fs::last_write_time(folder / "db.raf") - std::chrono::seconds(10));
    EXPECT_EQ(Found(CheckFiles({list, folder / "db.raf", {}})), std::vector<Expected>{});
}

// A missing database stays missing, and nothing in the folder changes.
TEST(Check, WritesNothing)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", Five);
    auto map = folder.Write("map.img", "D, 1, 1, 5\nL, 1, 1, 9\nL, 0, 0, 0\n");
    // Takes a snapshot of the folder at each call: name, contents and time of last writing for
    // each entry. The time is included so that a file rewritten with the same bytes would still
    // count as a change. The std::map sorts by name, because directory_iterator promises no order
    // and two snapshots must be comparable.
    auto before = [&] {
        std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
        for (const auto &entry : fs::directory_iterator(folder.Path()))
            files[entry.path().filename().string()] = {test::ReadFileBytes(entry.path()), entry.last_write_time()};
        return files;
    };
    // Taken after the list and the map are written, so these two files are the whole of the state
    // that has to survive the check.
    auto was = before();
    auto findings = CheckFiles({list, folder / "db.raf", map});
    // With a list chosen the missing database is only information, since the points can still be
    // read from the list. That is how the line to point 9 is found out all the same.
    EXPECT_EQ(Found(findings),
              (std::vector<Expected>{{"db.raf", 0, 0, I, "no-database"}, {"map.img", 2, 1, E, "missing-point"}}))
        << FindingsText(findings);
    EXPECT_FALSE(fs::exists(folder / "db.raf"));
    EXPECT_EQ(before(), was);
    // Only a map and a missing database: the drawing run would stop at the
    // empty database; the check does not make it.
    findings = CheckFiles({{}, folder / "db.raf", map});
    // Without a list nothing supplies the points, so the same missing database is now an error.
    // The line to point 9 is no longer reported; one finding at 0:0 says that the points were not
    // checked.
    EXPECT_EQ(Found(findings),
              (std::vector<Expected>{{"db.raf", 0, 0, E, "no-database"}, {"map.img", 0, 0, I, "points-not-checked"}}))
        << FindingsText(findings);
    EXPECT_FALSE(fs::exists(folder / "db.raf"));
}

// The examples: the hill is clean, the deliberate mistake gives its
// missing point and nothing else.
TEST(Check, Examples)
{
    // A macro that the build has to define as the path of the folder with the examples.
    fs::path examples = CHARTIS_EXAMPLES;
    auto lofos = CheckFiles({examples / "lofos.txt", {}, examples / "lofos.img"});
    // Findings at the level Info are let through here, so the example may leave points unused; a
    // warning or an error fails the test. The second example below is compared exactly instead.
    EXPECT_FALSE(std::any_of(lofos.begin(), lofos.end(), [](const Finding &f) { return f.Level != Severity::Info; }))
        << FindingsText(lofos);
    auto lathos = CheckFiles({examples / "lathos.txt", {}, examples / "lathos.img"});
    EXPECT_EQ(Found(lathos), (std::vector<Expected>{{"lathos.img", 4, 1, E, "missing-point"}})) << FindingsText(lathos);
    EXPECT_NE(lathos[0].Message.find("το σημείο 510 δεν υπάρχει"), std::string::npos);
    // The instruction is quoted whole, so the user can see that 510, its last number, is the point
    // the message calls missing.
    EXPECT_EQ(lathos[0].InstructionText, "L, 1, 504, 510");
}

// A database whose name cannot be looked up is said to be that, not one
// that is not built yet.
TEST(Check, ADatabaseThatCannotBeLookedAtIsNotMissing)
{
    // Not every system or account may create symbolic links, and the test has no other way to make
    // a name that fails to resolve.
    if (!test::SymbolicLinksWork())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    auto list = folder.Write("list.txt", Five);
    auto map = folder.Write("map.img", "D, 1, 1, 5\nL, 0, 0, 0\n");
    // The target is relative and so is looked up in the link's own folder, where it leads back to
    // the link. Following it fails with an error instead of the answer that no such file exists,
    // and the check has to keep these two apart.
    fs::create_symlink("db.raf", folder / "db.raf"); // a loop: neither there nor missing
    // The database is once chosen with a list and once with a map alone. For one that is merely
    // missing these selections differ in severity, Info or Error; one that cannot be looked at has
    // to be an error in both.
    for (const CheckedFiles &files :
         {CheckedFiles{list, folder / "db.raf", {}}, CheckedFiles{{}, folder / "db.raf", map}}) {
        auto findings = CheckFiles(files);
        // An ASSERT, because the next lines read the first finding and must not run when there is
        // none. Findings after the first are not compared.
        ASSERT_FALSE(findings.empty());
        EXPECT_EQ(Found(findings)[0], (Expected{"db.raf", 0, 0, E, "database"})) << FindingsText(findings);
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the text, whatever the system's own description adds after it.
        EXPECT_EQ(findings[0].Message.rfind("Η βάση δεδομένων δεν μπορεί να εξεταστεί: σφάλμα στην πρόσβαση", 0), 0u)
            << findings[0].Message;
    }
}

// Checks the report as the user reads it, in pieces: position, level and message, then the kind in
// brackets and the totals.
TEST(Check, TextReport)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", Five);
    auto map = folder.Write("map.img", "D, 1, 1, 5\nL, 9, 1, 2\nL, 0, 0, 0\n");
    auto text = FindingsText(CheckFiles({list, {}, map}));
    // A line starts with path, line and column, each followed by a colon, and then a blank.
    // Cutting at the first blank therefore relies on a folder whose path contains none.
    EXPECT_EQ(text.substr(0, text.find(' ')), PathText(map) + ":2:1:");
    EXPECT_NE(text.find(": προειδοποίηση: Η εντολή «L, 9, 1, 2»: το είδος γραμμής 9 δεν υπάρχει"), std::string::npos)
        << text;
    // The totals follow straight after the last finding. The counts are worded by number: one
    // warning takes the singular, while 0 takes the plural for errors and information.
    EXPECT_NE(text.find(" [unknown-style]\n0 σφάλματα, 1 προειδοποίηση, 0 πληροφορίες\n"), std::string::npos) << text;
    // Without findings the report is this one sentence, and the line with the totals is left out.
    EXPECT_EQ(FindingsText({}), "Ο έλεγχος δεν βρήκε τίποτα να διορθωθεί.\n");
}

} // namespace
} // namespace chartis
