// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/import/importpoints.h"

#include <charconv>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/import/codetable.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/utf8.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

// ------------------------------------------------------------- the forms

struct ExportCase
{
    const char *name;
    std::string file;
    std::string list; // the coordinate list, byte for byte
    ColumnOrder columns;
    FieldSeparator separator;
    DecimalMark decimal;
    // How many heading lines come before the first point; a list without a header has 0.
    int64_t skip;
    // Expected when a name cannot serve as a point number. One such name renumbers the whole file:
    // 7 and 10001 become 1 and 2, and the table keeps old name and line for both.
    std::string names = ""; // the names table; empty: none written
    // Left empty, columns, separator and decimal mark are guessed from the file. A case fills this
    // in when the guess would differ from the layout it wants to test.
    ImportSettings settings = {};
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would print the struct as raw bytes.
void PrintTo(const ExportCase &param, std::ostream *out) { *out << param.name; }

class Exports : public testing::TestWithParam<ExportCase>
{
};

// The whole path is run, from a file on disk to the finished list, and the list is compared as
// bytes, so blanks, digits and line ends count too. The layout reported in the result is checked
// as well, since a wrong guess can still give the right list.
TEST_P(Exports, GiveTheirListByteForByte)
{
    const auto &param = GetParam();
    TempFolder folder;
    ImportRequest request;
    request.Input = folder.Write("field.csv", param.file);
    request.List = folder / "list.txt";
    request.Settings = param.settings;
    auto result = ImportPoints(request);
    EXPECT_EQ(test::ReadFileBytes(request.List), param.list);
    // The caller does not name this table; its path comes from the list's, "list.txt" giving
    // "list-names.txt". Where no name was replaced the file must not exist at all.
    const auto names = folder / "list-names.txt";
    if (param.names.empty())
        EXPECT_FALSE(std::filesystem::exists(names));
    else
        EXPECT_EQ(test::ReadFileBytes(names), param.names);
    // The guesses, or what was given.
    EXPECT_EQ(ColumnOrderName(result.Layout.Columns), ColumnOrderName(param.columns));
    // GSI words carry their own structure, so separator and decimal mark say nothing about them.
    // The unit digit before the sign places the point: 0 gives three decimals (00318810 is
    // 318.810), 6 gives four (03201000 is 320.1000) and 8 gives five.
    if (param.columns != ColumnOrder::Gsi) {
        EXPECT_EQ(SeparatorName(result.Layout.Separator), SeparatorName(param.separator));
        EXPECT_EQ(DecimalMarkName(result.Layout.Decimal), DecimalMarkName(param.decimal));
    }
    EXPECT_EQ(result.Layout.Skip, param.skip);
}

// The list has number, X, Y and elevation, closed by an entry of zeros. Many cases below share it,
// which shows that different layouts of the same two points end in identical bytes. Files that put
// Y first, such as PNEZ, must come out with the two swapped.
const std::string GreekGrid = "1, 412318.81, 4423420.28, 319.8\n"
                              "2, 412320.1, 4423421.5, 320\n"
                              "0, 0, 0, 0\n";

INSTANTIATE_TEST_SUITE_P(
    Import, Exports,
    testing::Values(
        ExportCase{"PnezdWithAHeader", "P,N,E,Z,D\n1,4423420.28,412318.81,319.8,ΔΡ\n2,4423421.5,412320.1,320,ΔΡ\n",
                   GreekGrid, ColumnOrder::PNEZD, FieldSeparator::Comma, DecimalMark::Point, 1},
        ExportCase{"PnezdTakenFromTheValues", "1,4423420.28,412318.81,319.8,ΔΡ\n2,4423421.5,412320.1,320,ΔΡ\n",
                   GreekGrid, ColumnOrder::PNEZD, FieldSeparator::Comma, DecimalMark::Point, 0},
        ExportCase{"GreekSpreadsheetPenzdWithBomAndCrlf",
                   "\xEF\xBB\xBFΑ/Α;X;Y;H;Περιγραφή\r\n1;412318,81;4423420,28;319,8;σπίτι\r\n"
                   "2;412320,1;4423421,5;320;\r\n",
                   GreekGrid, ColumnOrder::PENZD, FieldSeparator::Semicolon, DecimalMark::Comma, 1},
        ExportCase{"PnezSeparatedByTabs", "1\t4423420.28\t412318.81\t319.8\n2\t4423421.5\t412320.1\t320\n", GreekGrid,
                   ColumnOrder::PNEZ, FieldSeparator::Tab, DecimalMark::Point, 0},
        ExportCase{"PenzSeparatedByBlanks", "  1   412318.81  4423420.28 319.8\n2 412320.1 4423421.5 320  \n",
                   GreekGrid, ColumnOrder::PENZ, FieldSeparator::Blanks, DecimalMark::Point, 0},
        ExportCase{"NezNumberedInOrder", "4423420.28,412318.81,319.8\n4423421.5,412320.1,320\n", GreekGrid,
                   ColumnOrder::NEZ, FieldSeparator::Comma, DecimalMark::Point, 0},
        ExportCase{"EnzBlanksAndDecimalCommas", "412318,81 4423420,28 319,8\n412320,1 4423421,5 320\n", GreekGrid,
                   ColumnOrder::ENZ, FieldSeparator::Blanks, DecimalMark::Comma, 0},
        ExportCase{"QuotedFieldsWithCommasInside",
                   "1,\"4423420,28\",\"412318,81\",\"319,8\",\"σπίτι, γωνία \"\"Α\"\"\"\n"
                   "2,\"4423421,5\",\"412320,1\",320,\n",
                   GreekGrid, ColumnOrder::PNEZD, FieldSeparator::Comma, DecimalMark::Comma, 0},
        ExportCase{"BlankLinesAndEmptySpreadsheetRows",
                   "\n1;4423420.28;412318.81;319.8;;\n;;;;\n   \n2;4423421.5;412320.1;320;\n\n", GreekGrid,
                   ColumnOrder::PNEZ, FieldSeparator::Semicolon, DecimalMark::Point, 0, "",
                   ImportSettings{ColumnOrder::PNEZ}},
        ExportCase{"ThousandsSeparatorsOfAGreekSpreadsheet",
                   "1;4.423.420,28;412.318,81;319,8\n2;4.423.421,5;412.320,1;320\n", GreekGrid, ColumnOrder::PNEZ,
                   FieldSeparator::Semicolon, DecimalMark::Comma, 0},
        ExportCase{"CarriageReturnsAlone", "1,4423420.28,412318.81,319.8\r2,4423421.5,412320.1,320\r", GreekGrid,
                   ColumnOrder::PNEZ, FieldSeparator::Comma, DecimalMark::Point, 0},
        ExportCase{"EveryDigitKept", "1;4423420,2812345678;412318,81234567891;0319,80000000000001\n2;-1,5E+3;+7;,5\n",
                   "1, 412318.81234567891, 4423420.2812345678, 0319.80000000000001\n2, 7, -1.5E+3, .5\n0, 0, 0, 0\n",
                   ColumnOrder::PNEZ, FieldSeparator::Semicolon, DecimalMark::Comma, 0},
        ExportCase{"NamesOutsideTheIndexAreNumbered",
                   "ST1,4423420.28,412318.81,319.8\nP1001,4423421.5,412320.1,320\n2001-5,4423422,412321,321\n"
                   "\"Σ, 1\",4423423,412322,322\n",
                   "1, 412318.81, 4423420.28, 319.8\n2, 412320.1, 4423421.5, 320\n3, 412321, 4423422, 321\n"
                   "4, 412322, 4423423, 322\n0, 0, 0, 0\n",
                   ColumnOrder::PNEZ, FieldSeparator::Comma, DecimalMark::Point, 0,
                   "νέος, παλιός, γραμμή\n1, ST1, 1\n2, P1001, 2\n3, 2001-5, 3\n4, \"Σ, 1\", 4\n"},
        ExportCase{"NumbersComeLateSoTheWholeFileIsNumbered",
                   "7,4423420.28,412318.81,319.8\n10001,4423421.5,412320.1,320\n",
                   "1, 412318.81, 4423420.28, 319.8\n2, 412320.1, 4423421.5, 320\n0, 0, 0, 0\n", ColumnOrder::PNEZ,
                   FieldSeparator::Comma, DecimalMark::Point, 0, "νέος, παλιός, γραμμή\n1, 7, 1\n2, 10001, 2\n"},
        ExportCase{"LeadingZerosOfANumberAreNoName", "007,4423420.28,412318.81,319.8\n2,4423421.5,412320.1,320\n",
                   "7, 412318.81, 4423420.28, 319.8\n2, 412320.1, 4423421.5, 320\n0, 0, 0, 0\n", ColumnOrder::PNEZ,
                   FieldSeparator::Comma, DecimalMark::Point, 0},
        // A list of the program's own form imports as itself: its end entry
        // is where it ends, no point 0 that would number the rest anew.
        ExportCase{"TheProgramsOwnListKeepsItsNumbers", GreekGrid, GreekGrid, ColumnOrder::PENZ, FieldSeparator::Comma,
                   DecimalMark::Point, 0},
        ExportCase{"AnEndEntryWithDecimalsInTheMiddle",
                   "1;412318,81;4423420,28;319,8\n0;0,00;0,000;0\n2;412320,1;4423421,5;320\n", GreekGrid,
                   ColumnOrder::PENZ, FieldSeparator::Semicolon, DecimalMark::Comma, 0},
        ExportCase{"Gsi8",
                   "110001+00000001 81..00+00318810 82..00+00420280 83..00+00319800 71....+000000SP\n"
                   "110002+00000002 81..06+03201000 82..06+04215000 83..06+03200000 \n",
                   "1, 318.810, 420.280, 319.800\n2, 320.1000, 421.5000, 320.0000\n0, 0, 0, 0\n", ColumnOrder::Gsi,
                   FieldSeparator::Blanks, DecimalMark::Point, 0},
        ExportCase{"Gsi16WithAMeasurementBlock",
                   "*110001+0000000000000ST1 81..10+0000000412318810 82..10+0000004423420280 "
                   "83..10+0000000000319800 \r\n"
                   "*110002+0000000000000ST1 21.324+0000000012345678 22.324+0000000009876543 \r\n"
                   "*110003+00000000000000P2 81..18+0000041232010000 82..18+0000442342150000 "
                   "83..18-0000000001000000 71....+0000000000000ΣΠ \r\n",
                   "1, 412318.810, 4423420.280, 319.800\n2, 412320.10000, 4423421.50000, -10.00000\n0, 0, 0, 0\n",
                   ColumnOrder::Gsi, FieldSeparator::Blanks, DecimalMark::Point, 0,
                   "νέος, παλιός, γραμμή\n1, ST1, 1\n2, P2, 3\n"}),
    [](const auto &row) { return std::string(row.param.name); });

// A value of 17 significant digits reads back as the double of its text.
TEST(Import, TheEndEntryOfAListIsSaidAndNotImported)
{
    TempFolder folder;
    ImportRequest request;
    request.Input = folder.Write("old.txt", "1, 10, 20, 5\n2, 11, 21, 6\n0, 0, 0, 0\n0,0,0,0\n");
    request.List = folder / "list.txt";
    const ImportResult result = ImportPoints(request);
    EXPECT_EQ(result.Points, 2);
    EXPECT_FALSE(result.Renumbered);
    EXPECT_EQ(result.EndEntries, 2);
    EXPECT_EQ(result.FirstEndEntry, 3);
    EXPECT_NE(ImportResultText(request, result)
                  .find("Η γραμμή 3 «0, 0, 0, 0» είναι η εγγραφή τέλους ενός καταλόγου συντεταγμένων, όχι σημείο· "
                        "δεν εισάχθηκε (ούτε οι άλλες 1 όμοιες).\n"),
              std::string::npos)
        << ImportResultText(request, result);
    // A point at the origin with a name is a point.
    request.Input = folder.Write("origin.txt", "1, 10, 20, 5\n3, 0, 0, 0\n");
    request.List = folder / "origin-list.txt";
    EXPECT_EQ(ImportPoints(request).Points, 2);
}

// Follows two values through every stage: the spreadsheet text, the list, the built database and
// the decoded record. Rounding at any stage would change the last bits and fail the exact
// comparisons.
TEST(Import, SeventeenDigitsRoundTripThroughTheDatabase)
{
    TempFolder folder;
    ImportRequest request;
    request.Input = folder.Write("field.csv", "1;4423420,2812345678;412318,81234567891;319,80000000000001\n"
                                              "2;4423421,5;412320,1;-0,000123456789012345\n");
    request.List = folder / "list.txt";
    ImportPoints(request);
    Session session;
    BuildDatabase(session, request.List, folder / "db.raf");
    auto bytes = test::ReadFileBytes(folder / "db.raf");
    // Two points make five records, the first three not being points. The size is asserted first
    // because the lambda below reads at computed offsets without checking them.
    ASSERT_EQ(bytes.size(), 5u * RecordLength);
    // Record numbers start at 1, so record 4 begins at 3 * RecordLength. Point 1 of the list is
    // record 4, point 2 is record 5.
    auto record = [&](size_t n) {
        return DecodeRecord(reinterpret_cast<const unsigned char *>(bytes.data()) + (n - 1) * RecordLength);
    };
    // Parses the expected text with from_chars, which gives the nearest double and ignores the
    // locale, so a decimal comma in the environment cannot disturb the result.
    auto value = [](const char *text) {
        double parsed = 0;
        std::from_chars(text, text + std::strlen(text), parsed);
        return parsed;
    };
    // EXPECT_EQ on purpose: the same double is required, not a near one. X is the third column of
    // the input and Y the second.
    EXPECT_EQ(record(4).X, value("412318.81234567891"));
    EXPECT_EQ(record(4).Y, value("4423420.2812345678"));
    EXPECT_EQ(record(4).Elevation, value("319.80000000000001"));
    EXPECT_EQ(record(5).Elevation, value("-0.000123456789012345"));
}

// ------------------------------------------------------------- encodings

TEST(Import, GreekDescriptionsInBothEncodingsGiveTheSameMap)
{
    const std::string utf8 = "1,4423420,412318,319,ΣΠ σπίτι\n2,4423421,412320,320,σπ\n";
    // The same two lines with the Greek letters as single windows-1253 bytes. These bytes are not
    // valid UTF-8, which gives the import something to tell the encodings apart by.
    const std::string windows = "1,4423420,412318,319,\xD3\xD0 \xF3\xF0\xDF\xF4\xE9\n2,4423421,412320,320,\xF3\xF0\n";
    for (const auto &file : {utf8, windows}) {
        TempFolder folder;
        ImportRequest request;
        request.Input = folder.Write("field.csv", file);
        request.List = folder / "list.txt";
        request.MapFile = folder / "map.img";
        // The preview runs with empty settings, as the import does, so both have to find the
        // encoding by themselves.
        auto preview = PreviewImport(request.Input, {});
        ASSERT_EQ(preview.Rows.size(), 2u);
        EXPECT_EQ(preview.Rows[0].Description, "ΣΠ σπίτι");
        // The code keeps the letters of the file; upper and lower case are brought together when
        // the code table is searched.
        EXPECT_EQ(preview.Rows[1].Code, "σπ");
        ImportPoints(request);
        // "ΣΠ σπίτι" and "σπ" both give symbol 4, so only the first word of a description is the
        // code and its case does not matter. No code table is given, so the built-in one applies.
        EXPECT_EQ(test::ReadFileBytes(request.MapFile), "S, 4, 1, 0\nS, 4, 2, 0\nL, 0, 0, 0\n");
    }
}

TEST(Import, TheEncodingIsStated)
{
    TempFolder folder;
    auto utf8 = GuessLayout(folder.Write("a.csv", "1,4423420,412318,319,σπίτι\n"), {});
    auto windows = GuessLayout(folder.Write("b.csv", "1,4423420,412318,319,\xF3\xF0\xDF\xF4\xE9\n"), {});
    // The encoding is the first of the statements shown to the user about what was guessed and
    // why.
    EXPECT_EQ(utf8.Statements.front(), "Κωδικοποίηση: UTF-8 — τα ελληνικά του αρχείου είναι γραμμένα σε UTF-8");
    EXPECT_EQ(EncodingName(windows.Encoding), "windows-1253");
}

// ------------------------------------------------------------- failures

struct BadCase
{
    const char *name;
    std::string file;
    // Both count from 1, and columns count characters, not bytes: in "Σ2,4423421,412319" the
    // missing elevation is reported at 18, just past the 17 characters, although Σ takes two bytes
    // in UTF-8.
    int64_t line, column;
    // Matched as a part of the failure's text but as the whole of the preview's Problem, so it has
    // to be complete and without the surrounding sentence.
    std::string reason;
};

void PrintTo(const BadCase &param, std::ostream *out) { *out << param.name; }

class BadRows : public testing::TestWithParam<BadCase>
{
};

TEST_P(BadRows, FailAtTheirLineAndColumn)
{
    const auto &param = GetParam();
    TempFolder folder;
    ImportRequest request;
    request.Input = folder.Write("field.csv", param.file);
    request.List = folder / "list.txt";
    // The rows around the bad one are good in these cases, yet the import fails as a whole because
    // SkipBadRows is not set.
    auto failure = test::ExpectFailure(FailureKind::BadValue, [&] { ImportPoints(request); });
    EXPECT_EQ(failure.Line(), param.line);
    EXPECT_EQ(failure.Column(), param.column);
    EXPECT_NE(failure.Text().find(param.reason), std::string::npos) << failure.Text();
    // No partial list may remain: a file holding just the rows before the error would look like a
    // finished one.
    EXPECT_FALSE(std::filesystem::exists(request.List));
    // The preview marks the same row with the same reason.
    auto preview = PreviewImport(request.Input, {});
    // The preview does not throw but carries the problem in the row. Line, column and reason must
    // all agree in one row, so that what the user sees beforehand matches what the import later
    // refuses.
    bool marked = false;
    for (const auto &row : preview.Rows)
        marked = marked
                 || (!row.Ok && row.Line == param.line && row.Column == param.column && row.Problem == param.reason);
    EXPECT_TRUE(marked);
}

// The column points at the field to correct: in "2,4423421,4123x9,320" two and eight characters
// come before the X, so it is 11. A surplus field is reported at its own start, 22 for the 7 in
// "2,4423421,412319,320,7", and an open quote at the quote itself. The bad row is in second place,
// so the guess of the layout still has good rows to go by.
INSTANTIATE_TEST_SUITE_P(
    Import, BadRows,
    testing::Values(
        BadCase{"NotANumber", "1,4423420,412318,319\n2,4423421,4123x9,320\n3,4423422,412320,321\n", 2, 11,
                "το X (Ανατολικά) «4123x9» δεν είναι αριθμός"},
        BadCase{"MissingElevation", "1,4423420,412318,319\nΣ2,4423421,412319\n3,4423422,412320,321\n", 2, 18,
                "λείπει το υψόμετρο"},
        BadCase{"EmptyValue", "1;4423420;412318;319\n2;;412319;320\n3;4423422;412320;321\n", 2, 3,
                "λείπει το Y (Βόρεια)"},
        BadCase{"ExtraColumns", "1,4423420,412318,319\n2,4423421,412319,320,7\n3,4423422,412320,321\n", 2, 22,
                "η γραμμή έχει 5 στήλες, ενώ η μορφή έχει 4 (διάλεξε μορφή με περιγραφή ή άλλο διαχωριστικό)"},
        BadCase{"OpenQuote", "1,4423420,412318,319,a\n2,\"4423421,412319,320,b\n3,4423422,412320,321,c\n", 2, 3,
                "τα εισαγωγικά που ανοίγουν εδώ δεν κλείνουν στην ίδια γραμμή"},
        // The guess reads the open field after a quoted one, longer than it.
        BadCase{"OpenQuoteAfterAQuotedField",
                "\"1\",\"4423420\",412318,319,a\n"
                "\"2\",\"4423421.000000000000000000000\",\"412319000000000000000000000000000000000000000,320,b\n",
                2, 37, "τα εισαγωγικά που ανοίγουν εδώ δεν κλείνουν στην ίδια γραμμή"},
        BadCase{"BeyondADouble", "1,4423420,412318,319\n2,4423421,412319,1e999\n", 2, 18,
                "το υψόμετρο «1e999»: ο αριθμός είναι πολύ μεγάλος ή πολύ κοντά στο μηδέν για το πρόγραμμα"},
        BadCase{"GsiUnitOfAnAngle",
                "110001+00000001 81..00+00318810 82..00+00420280 83..00+00319800\n"
                "110002+00000002 81..02+00318810 82..00+00420280 83..00+00319800\n",
                2, 17, "η λέξη GSI «81..02+00318810» δεν έχει μονάδα μήκους (ψηφίο μονάδας 0, 1, 6, 7 ή 8)"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Import, ThePreviewShowsAValueThatDoesNotReadAsTheFileHasIt)
{
    TempFolder folder;
    // The X of ΣΤ1 ends in a letter O instead of a zero, as typing or text recognition may leave
    // it. The heading is skipped, which leaves three rows.
    auto input = folder.Write("field.csv", "Σημείο;N;E;Z\nΣΤ1;4423420,00;41225O,00;309,4\nΣΤ2;4423420,28;\"4123x\";1\n"
                                           "ΣΤ3;4423421,00;412251,00;310\n");
    auto preview = PreviewImport(input, {});
    ASSERT_EQ(preview.Rows.size(), 3u);
    EXPECT_FALSE(preview.Rows[0].Ok);
    // A value that reads is shown in its converted form, with a decimal point. The X beside it
    // does not read and keeps its comma, so the user can find it in the file as it stands.
    EXPECT_EQ(preview.Rows[0].Y, "4423420.00");
    EXPECT_EQ(preview.Rows[0].X, "41225O,00");
    EXPECT_FALSE(preview.Rows[1].Ok);
    EXPECT_EQ(preview.Rows[1].X, "4123x"); // without its quotes
}

TEST(Import, TheFailureSaysWhereAndHowManyMore)
{
    TempFolder folder;
    ImportRequest request;
    request.Input = folder.Write("field.csv", "1,4423420,412318,319\n2,4423421,x,320\n3,4423422,y,321\n");
    request.List = folder / "list.txt";
    auto failure = test::ExpectFailure(FailureKind::BadValue, [&] { ImportPoints(request); });
    // The whole sentence is compared, since it also has to name the file and the ways out: correct
    // the row, change the layout or leave bad rows out.
    EXPECT_EQ(failure.Text(), "Η εισαγωγή σημείων δεν έγινε: η γραμμή 2 (στήλη 11) στο αρχείο σημείων «"
                                  + PathText(request.Input)
                                  + "» δεν εισάγεται: το X (Ανατολικά) «x» δεν είναι αριθμός (και 1 ακόμη γραμμή με "
                                    "λάθος)· διόρθωσέ την, ή άλλαξε τη μορφή, το διαχωριστικό ή την υποδιαστολή, ή "
                                    "παράλειψε τις γραμμές με λάθη");
}

TEST(Import, BadRowsLeftOutAreListed)
{
    TempFolder folder;
    ImportRequest request;
    request.Input = folder.Write("field.csv", "1,4423420,412318,319\n2,4423421,x,320\n3,4423422,412320,321\n");
    request.List = folder / "list.txt";
    // The switch that turns a failing row into a skipped one; without it this file would fail like
    // the one in the test before.
    request.SkipBadRows = true;
    auto result = ImportPoints(request);
    // The last point keeps its number 3. Leaving a row out makes a gap and does not renumber, so
    // the numbers still agree with the field notes.
    EXPECT_EQ(test::ReadFileBytes(request.List), "1, 412318, 4423420, 319\n3, 412320, 4423422, 321\n0, 0, 0, 0\n");
    ASSERT_EQ(result.Skipped.size(), 1u);
    // Skipped rows are identified by their line in the input, not by their place among the points.
    EXPECT_EQ(result.Skipped[0].Line, 2);
    EXPECT_NE(ImportResultText(request, result)
                  .find("Παραλείφθηκαν οι γραμμές που δεν εισάγονται (1 γραμμή):\n  γραμμή 2, στήλη 11: το X "
                        "(Ανατολικά) «x» δεν "
                        "είναι αριθμός\n"),
              std::string::npos);
}

TEST(Import, AFileWithoutPointsFails)
{
    TempFolder folder;
    ImportRequest request;
    // An empty line, a line of blanks and a row of bare separators: none of them counts as a point
    // or as a bad row, so the failure is the end of the file and not a bad value.
    request.Input = folder.Write("field.csv", "\n  \n;;;\n");
    request.List = folder / "list.txt";
    test::ExpectFailure(FailureKind::EndOfFile, [&] { ImportPoints(request); });
    // A list with nothing but its end entry is not written either.
    EXPECT_FALSE(std::filesystem::exists(request.List));
}

TEST(Import, Utf16IsRefusedWithAnExplanation)
{
    TempFolder folder;
    ImportRequest request;
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: two bytes of byte order mark and three characters of two bytes make 8. The literal is
    // split so that "\xFE" does not swallow the following 1 as a hex digit, nor "\0" the 2 as an
    // octal one.
    request.Input = folder.Write("field.txt", std::string("\xFF\xFE"
                                                          "1\0,\0"
                                                          "2\0",
                                                          8));
    request.List = folder / "list.txt";
    auto failure = test::ExpectFailure(FailureKind::BadValue, [&] { ImportPoints(request); });
    EXPECT_NE(failure.Text().find("UTF-16"), std::string::npos);
}

// ------------------------------------------------------------- outputs

TEST(Import, NeverWritesOverItsInputOrAnExistingFile)
{
    TempFolder folder;
    const std::string field = "1,4423420,412318,319,ΣΠ\n2,4423421,412319,320,ΣΠ\n";
    ImportRequest request;
    request.Input = folder.Write("field.csv", field);
    // The input exists, so this could also fail as an existing output. The kind SameFile must win,
    // because it is the more precise answer.
    request.List = request.Input;
    test::ExpectFailure(FailureKind::SameFile, [&] { ImportPoints(request); });
    request.List = folder / "list.txt";
    request.MapFile = request.Input;
    test::ExpectFailure(FailureKind::SameFile, [&] { ImportPoints(request); });
    // Now the two outputs are the same. The list has not been written yet, so the comparison has
    // to work for paths that do not exist.
    request.MapFile = request.List;
    test::ExpectFailure(FailureKind::SameFile, [&] { ImportPoints(request); });
    // After three refusals the input is still as it was.
    EXPECT_EQ(test::ReadFileBytes(request.Input), field);

    // With the map file gone, the list is the one output named in the request, and from here on
    // the test is about files that already exist.
    request.MapFile.clear();
    folder.Write("list.txt", "old");
    auto failure = test::ExpectFailure(FailureKind::Open, [&] { ImportPoints(request); });
    EXPECT_NE(failure.Text().find("υπάρχει ήδη"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(request.List), "old");
    // Lets a caller ask which outputs are in the way before it sets Replace. The list is the sole
    // entry, as the names table does not exist.
    EXPECT_EQ(ExistingOutputs(request), std::vector<std::filesystem::path>{request.List});
    // The same request goes through once Replace is set, and the old content gives way to the new
    // list.
    request.Replace = true;
    ImportPoints(request);
    EXPECT_EQ(test::ReadFileBytes(request.List), "1, 412318, 4423420, 319\n2, 412319, 4423421, 320\n0, 0, 0, 0\n");
}

TEST(Import, AnExistingNamesTableStopsTheImportToo)
{
    TempFolder folder;
    ImportRequest request;
    // A and B cannot be point numbers, so this import needs a names table, an output the request
    // does not mention by name.
    request.Input = folder.Write("field.csv", "A,4423420,412318,319\nB,4423421,412319,320\n");
    request.List = folder / "list.txt";
    folder.Write("list-names.txt", "mine");
    test::ExpectFailure(FailureKind::Open, [&] { ImportPoints(request); });
    // All outputs are checked before the first is written; otherwise the new list would be left
    // beside a names table that belongs to other points.
    EXPECT_FALSE(std::filesystem::exists(request.List));
    EXPECT_EQ(test::ReadFileBytes(folder / "list-names.txt"), "mine");
}

TEST(Import, RepeatedNamesAreReported)
{
    TempFolder folder;
    ImportRequest request;
    // Both points called 12 stay in the list under that number. A repeated name is reported and
    // does not stop the import.
    request.Input = folder.Write("field.csv", "12,1,1,1\n13,2,2,2\n12,3,3,3\n");
    request.List = folder / "list.txt";
    auto kept = ImportPoints(request);
    ASSERT_EQ(kept.Repeated.size(), 1u);
    EXPECT_EQ(kept.Repeated[0].Name, "12");
    // Every line with the name is listed, the first one too, so the user can compare the points.
    EXPECT_EQ(kept.Repeated[0].Lines, (std::vector<int64_t>{1, 3}));

    request.Input = folder.Write("names.csv", "ST1,1,1,1\nST2,2,2,2\nST1,3,3,3\nST2,4,4,4\nST3,5,5,5\n");
    request.List = folder / "named.txt";
    auto numbered = ImportPoints(request);
    // ST1 and ST2 come in the order of their first lines; ST3 occurs once and is left out. The
    // points were numbered anew here, but the report still uses the names from the file.
    ASSERT_EQ(numbered.Repeated.size(), 2u);
    EXPECT_EQ(numbered.Repeated[0].Name, "ST1");
    EXPECT_EQ(numbered.Repeated[0].Lines, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(numbered.Repeated[1].Lines, (std::vector<int64_t>{2, 4}));
    EXPECT_NE(ImportResultText(request, numbered)
                  .find("Ονόματα που επαναλαμβάνονται (2 επαναλήψεις): «ST1» στις γραμμές 1, 3· «ST2» στις γραμμές "
                        "2, 4."),
              std::string::npos);
}

TEST(Import, ACancelledImportWritesNothing)
{
    TempFolder folder;
    std::string field;
    // Three times the reporting step, so there would be a further report if the import went on
    // after the cancel. The names P1, P2 and so on would also call for a names table, and the
    // codes for a map file.
    for (int i = 1; i <= 3 * ImportProgressRows; ++i)
        field += "P" + std::to_string(i) + "," + std::to_string(4423420 + i) + ",412318," + std::to_string(i) + ",ΔΡ\n";
    ImportRequest request;
    request.Input = folder.Write("field.csv", field);
    request.List = folder / "list.txt";
    request.MapFile = folder / "map.img";
    int64_t told = 0;
    // Returning false cancels. The first report returns true, the second reaches 2 *
    // ImportProgressRows and returns false.
    auto result = ImportPoints(request, [&](const ImportProgressReport &report) {
        told = report.Rows;
        return report.Rows < 2 * ImportProgressRows;
    });
    EXPECT_TRUE(result.Cancelled);
    // The last number told is that of the cancelling report, so the callback was not called again.
    EXPECT_EQ(told, 2 * ImportProgressRows);
    // The single entry left in the folder is the input: no list, names table, map file or work
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// ------------------------------------------------------------- codes

TEST(Import, FieldCodesBecomeAMapFile)
{
    TempFolder folder;
    ImportRequest request;
    // The names are not numbers, so the points are numbered from 1 and point numbers equal line
    // numbers. A code with digits, like ΔΡ1 and ΔΡ2, keeps two lines of the same kind apart.
    request.Input = folder.Write("field.csv", "ST1,0,0,10,ΥΨ\n"
                                              "ST2,1,1,11,ΔΡ1 άκρη\n"
                                              "ST3,2,2,12,δρ1\n"
                                              "ST4,3,3,13,ΔΡ1\n"
                                              "ST5,4,4,14,ΔΡ2\n"
                                              "ST6,5,5,15,Δρ2\n"
                                              "ST7,6,6,16,ΣΠ\n"
                                              "ST8,7,7,17,ΡΕ\n"
                                              "ST9,8,8,18,ΡΕ\n"
                                              "ST10,9,9,19,ΚΑΜΙΝΑΔΑ\n"
                                              "ST11,10,10,20,ΦΡ\n"
                                              "ST12,11,11,21,\n");
    request.List = folder / "list.txt";
    request.MapFile = folder / "map.img";
    auto result = ImportPoints(request);
    EXPECT_EQ(test::ReadFileBytes(request.MapFile),
              "S, 25, 1, 0\nD, 4, 2, 4\nD, 4, 5, 6\nS, 4, 7, 0\nD, 2, 8, 9\nL, 0, 0, 0\n");
    // The lines are ΔΡ1, ΔΡ2 and ΡΕ. ΦΡ has one point, which cannot make a line, so it is counted
    // apart and gives no entry in the map file.
    EXPECT_EQ(result.Map.Lines, 3);
    EXPECT_EQ(result.Map.SinglePointLines, 1);
    // The last point has an empty description. That is counted separately from a code the table
    // does not know.
    EXPECT_EQ(result.Map.Uncoded, 1);
    ASSERT_EQ(result.Map.Unknown.size(), 1u);
    EXPECT_EQ(result.Map.Unknown[0].Code, "ΚΑΜΙΝΑΔΑ");
    // The line of the first use, where the user can look the code up in the input.
    EXPECT_EQ(result.Map.Unknown[0].FirstLine, 10);
}

TEST(Import, KeptNumbersThatAreNotConsecutiveJoinWithSegments)
{
    TempFolder folder;
    ImportRequest request;
    // The names are usable numbers and are kept, so the line runs 10, 11, 20, 21, 5 in the order
    // of the file, not sorted.
    request.Input = folder.Write("field.csv", "10,0,0,1,ΤΟΙ\n11,1,1,1,ΤΟΙ\n20,2,2,1,ΤΟΙ\n21,3,3,1,ΤΟΙ\n5,4,4,1,ΤΟΙ\n");
    request.List = folder / "list.txt";
    request.MapFile = folder / "map.img";
    // A table of its own replaces the built-in one. It allows comments after #, and its lower-case
    // code finds the upper-case one in the field file.
    request.CodeTable = folder.Write("codes.txt", "# walls\nτοι, D, 3\n");
    ImportPoints(request);
    // A D entry covers a run of consecutive numbers, so it can join 10 to 11 and 20 to 21. Across
    // the gaps, 11 to 20 and 21 to 5, a D entry would take in points that are not on the line, so
    // single L segments in the same style 3 are used.
    EXPECT_EQ(test::ReadFileBytes(request.MapFile),
              "D, 3, 10, 11\nL, 3, 11, 20\nD, 3, 20, 21\nL, 3, 21, 5\nL, 0, 0, 0\n");
}

struct TableCase
{
    const char *name;
    std::string table;
    // Counted from 1, with comment lines included, so that the place can be found in an editor.
    int64_t line, column;
    std::string reason;
};

void PrintTo(const TableCase &param, std::ostream *out) { *out << param.name; }

class CodeTables : public testing::TestWithParam<TableCase>
{
};

TEST_P(CodeTables, RefuseTheirLineAtItsPlace)
{
    const auto &param = GetParam();
    // The text is passed directly and "codes.txt" is not created; the path serves to name the
    // table in the message.
    auto failure = test::ExpectFailure(FailureKind::BadValue,
                                       [&] { CodeTable::Parse(param.table, PathFromText("codes.txt")); });
    EXPECT_EQ(failure.Line(), param.line);
    EXPECT_EQ(failure.Column(), param.column);
    // The message is rebuilt around the expected reason and compared whole, so its wording cannot
    // change unnoticed.
    EXPECT_EQ(failure.Text(), "λάθος στον πίνακα κωδικών «codes.txt», γραμμή " + std::to_string(param.line) + ", στήλη "
                                  + std::to_string(param.column) + ": " + param.reason);
}

// Columns count characters: in "ΔΡ, D, 9" the 9 is the eighth. When the kind is missing there is
// nothing to point at, so the code itself is, at column 1. A code repeated in other letters is
// shown as written and refers back to the line that had it first.
INSTANTIATE_TEST_SUITE_P(
    Import, CodeTables,
    testing::Values(TableCase{"NoKind", "ΔΡ, D, 4\nΣΠ\n", 2, 1,
                              "μετά τον κωδικό «ΣΠ» χρειάζεται το είδος του: D (γραμμή), S (σύμβολο) ή H (υψόμετρο)"},
                    TableCase{"UnknownKind", "ΔΡ, X, 4\n", 1, 5,
                              "το είδος «X» δεν υπάρχει· γράψε D (γραμμή), S (σύμβολο) ή H (υψόμετρο)"},
                    TableCase{"StyleOutsideTheTable", "# δρόμοι\nΔΡ, D, 9\n", 2, 8,
                              "το στυλ γραμμής «9» δεν υπάρχει (υπάρχουν τα 1 έως 8)"},
                    TableCase{"SymbolOutsideTheTable", "ΣΠ, S, 6\n", 1, 8,
                              "ο κωδικός συμβόλου «6» δεν υπάρχει (υπάρχουν οι 1, 2, 3, 4, 5, 11, 12, 13, 20 και 25)"},
                    TableCase{"RepeatedInOtherLetters", "ΔΡ, D, 4\nδρ, D, 2\n", 2, 1,
                              "ο κωδικός «δρ» υπάρχει ήδη στη γραμμή 1"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Import, TheDefaultTableIsShippedAsItIsBuiltIn)
{
    // The example file and the text built into the program must stay equal byte for byte, so a
    // change to one has to be made in the other as well.
    EXPECT_EQ(test::ReadFileBytes(std::filesystem::path(CHARTIS_EXAMPLES) / "kodikoi.txt"),
              std::string(DefaultCodeTableText()));
    auto table = CodeTable::Default();
    std::string line;
    // Find splits the code: ΔΡ is looked up and the digits after it go into the string passed in.
    // Asserted because a null result here means that the table itself is unusable.
    ASSERT_NE(table.Find("ΔΡ12", line), nullptr);
    EXPECT_EQ(line, "12");
    // The lower-case code finds its entry, as in the field files.
    EXPECT_EQ(table.Find("κυπ", line)->Mode, 13);
    EXPECT_EQ(table.Find("ΣΠ3", line)->Mode, 4); // a house's number is no line
    // A code that is not in the table gives a null pointer, so callers have to test the result
    // before using it.
    EXPECT_EQ(table.Find("ΧΥΖ", line), nullptr);
}

} // namespace
} // namespace chartis
