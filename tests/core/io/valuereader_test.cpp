// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/io/valuereader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/failure.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::ExpectFailure;
using test::TempFolder;

// Drives ValueReader over text in memory and over files, and checks the value, its line and
// column, what ended it, and the kind and text of a failure. In the tables of values, steps run in
// order on one reader through Perform, so each read starts where the one before it stopped. The
// path tests write what a read tells into one string and compare strings: readers that go
// different ways over the same bytes must agree down to their messages. The last tests cover
// opening, refills over a long file, and a global locale with a decimal comma.
enum class Read { Whole, Number, Text };

// One read and what it gives; line and column of the value, where not 0.
struct Step
{
    // Says which of the two values below counts: `text` for Read::Text, `number` for both others.
    Read read;
    // Holds whole numbers too: a double represents each int32_t exactly, so the cast back in
    // Perform loses nothing, even at 2147483647.
    double number = 0;
    std::string text;
    // Lines count from 1, so 0 is free to mean that the place is not checked. The line alone
    // decides: a step that gives a line must give its column as well.
    int64_t line = 0;
    int64_t column = 0;
};

Step Whole(int32_t value, int64_t line = 0, int64_t column = 0)
{
    return {Read::Whole, double(value), {}, line, column};
}
Step Number(double value, int64_t line = 0, int64_t column = 0) { return {Read::Number, value, {}, line, column}; }
Step Text(std::string value, int64_t line = 0, int64_t column = 0)
{
    return {Read::Text, 0, std::move(value), line, column};
}

// Makes the one read that the step names and compares it exactly, with no tolerance for numbers. A
// mismatch is recorded but does not stop the case, so later steps still run on the same reader.
void Perform(ValueReader &reader, const Step &step, size_t index)
{
    // Counted from 1, so the trace of a failed check tells which entry of the case's list it
    // belongs to.
    SCOPED_TRACE("read " + std::to_string(index + 1));
    switch (step.read) {
    case Read::Whole: EXPECT_EQ(reader.ReadWholeNumber(), static_cast<int32_t>(step.number)); break;
    case Read::Number: EXPECT_EQ(reader.ReadNumber(), step.number); break;
    case Read::Text: EXPECT_EQ(reader.ReadText(), step.text); break;
    }
    // Place() tells about the value read last, so it has to be asked before the next step reads
    // on.
    if (step.line != 0) {
        EXPECT_EQ(reader.Place().Line, step.line);
        EXPECT_EQ(reader.Place().Column, step.column);
    }
}

// ---------------------------------------------------------------- values that read

struct ReadCase
{
    const char *name;
    std::string input;
    std::vector<Step> steps;
};

class ValuesRead : public testing::TestWithParam<ReadCase>
{
};

// One reader serves the whole case: a value that took too many or too few characters shows up in
// the steps after it, too.
TEST_P(ValuesRead, InOrder)
{
    const auto &c = GetParam();
    ValueReader reader(c.input, "list.txt", FileRole::CoordinateList);
    for (size_t i = 0; i < c.steps.size(); ++i)
        Perform(reader, c.steps[i], i);
}

// Columns count characters from 1, and only '\n' starts a new line. In "  1 ,  2.5 ,3" the values
// stand at columns 3, 8 and 13. A byte-order mark takes no column, and "Σπίτι,4" puts the 4 at
// column 7, though the word has ten bytes. An empty text has the place of the comma that ends it:
// column 6 for the second one in ",3,  ,4". 9007199254740993 is a tie that goes to the even
// ...992, but to ...994 with a 1 far behind the point.
INSTANTIATE_TEST_SUITE_P(
    FreeFormat, ValuesRead,
    testing::Values(
        ReadCase{"OneEntryALine",
                 "1,1000.00,2000.00,120.5\n2,1050.25,2010.75,118.0\n",
                 {Whole(1), Number(1000), Number(2000), Number(120.5), Whole(2, 2, 1), Number(1050.25, 2, 3),
                  Number(2010.75), Number(118)}},
        ReadCase{"BlanksNextToCommas",
                 "  1 ,  2.5 ,3 , -4  \n",
                 {Whole(1, 1, 3), Number(2.5, 1, 8), Number(3, 1, 13), Number(-4, 1, 17)}},
        ReadCase{"BlanksAlone", "1 2.5   3 4", {Whole(1), Number(2.5), Number(3, 1, 9), Number(4, 1, 11)}},
        ReadCase{"SeveralEntriesOnALine",
                 "1,10,20,30, 2,11,21,31 3 12 22 32",
                 {Whole(1), Number(10), Number(20), Number(30), Whole(2, 1, 13), Number(11), Number(21), Number(31),
                  Whole(3, 1, 24), Number(12), Number(22), Number(32, 1, 32)}},
        ReadCase{"EntryOverSeveralLines",
                 "7,\n100.5,\n200.25\n\n  9\n",
                 {Whole(7, 1, 1), Number(100.5, 2, 1), Number(200.25, 3, 1), Number(9, 5, 3)}},
        ReadCase{"CrLf",
                 "1,2,3,4\r\n5,6,7,8\r\n",
                 {Whole(1), Number(2), Number(3), Number(4), Whole(5, 2, 1), Number(6, 2, 3)}},
        ReadCase{"CarriageReturnIsABlank", "1\r,2\r 3", {Whole(1), Number(2, 1, 4), Number(3, 1, 7)}},
        ReadCase{"TabsAreBlanks", "\t1\t,\t2\t3", {Whole(1, 1, 2), Number(2, 1, 6), Number(3, 1, 8)}},
        ReadCase{"EmptyLinesSkipped", "\n\n\r\n  \n1\n\n\n2", {Whole(1, 5, 1), Number(2, 8, 1)}},
        ReadCase{"Exponents",
                 "1e3 -2.5E-2 +7 1.2e1 120E-1",
                 {Number(1000), Number(-0.025), Number(7), Whole(12), Whole(12)}},
        ReadCase{"WholeWithPoint", "12.0,-3.000,0.0", {Whole(12), Whole(-3), Whole(0)}},
        ReadCase{"Int32Edges", "2147483647 -2147483648", {Whole(2147483647), Whole(-2147483647 - 1)}},
        ReadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "12,3",
                 {Whole(12, 1, 1), Number(3, 1, 4)}},
        ReadCase{"PointWithoutDigitsBefore", ".5,-.25", {Number(0.5), Number(-0.25)}},
        ReadCase{"TextThenNumbers",
                 "L,3,1,3\nD, 4 ,101,119",
                 {Text("L", 1, 1), Whole(3), Whole(1), Whole(3), Text("D", 2, 1), Whole(4, 2, 4), Whole(101),
                  Whole(119)}},
        ReadCase{"QuotedTextHoldsCommas", "\"a,b\",3\n\"x\"  ,4", {Text("a,b"), Whole(3), Text("x"), Whole(4, 2, 7)}},
        ReadCase{"TextKeepsInnerBlanks", "  plane tree here,25", {Text("plane tree here", 1, 3), Whole(25, 1, 19)}},
        ReadCase{"EmptyTextBeforeComma", ",3,  ,4", {Text(""), Whole(3, 1, 2), Text("", 1, 6), Whole(4, 1, 7)}},
        ReadCase{"TextEndsAtLineEnd", "abc\r\n5\nxyz\n6", {Text("abc"), Whole(5, 2, 1), Text("xyz"), Whole(6, 4, 1)}},
        ReadCase{"ColumnsCountCharacters", "Σπίτι,4", {Text("Σπίτι"), Whole(4, 1, 7)}},
        // Long numbers are read whole, not cut to their first digits.
        ReadCase{"LongNumber", "1" + std::string(249, '0') + ",7", {Number(1e249), Whole(7, 1, 252)}},
        ReadCase{"LongFraction", "0." + std::string(247, '0') + "1 7", {Number(1e-248), Whole(7, 1, 252)}},
        // As long as their writer likes, read as from_chars reads the whole.
        ReadCase{"ThreeHundredDigits", "1" + std::string(299, '0') + " 7", {Number(1e299), Whole(7, 1, 302)}},
        ReadCase{"ThreeHundredLeadingZeros",
                 std::string(300, '0') + "12.5 " + std::string(300, '0') + "12",
                 {Number(12.5), Whole(12, 1, 306)}},
        ReadCase{"ThousandDigitsOfOneThird",
                 "0." + std::string(1000, '3') + " -0." + std::string(1000, '6'),
                 {Number(1.0 / 3), Number(-2.0 / 3)}},
        // 2^53 + 1 lies halfway between two doubles; a 1 far behind it
        // tips it up, and only digits past the 800th say so.
        ReadCase{"HalfwayTippedFarBehind",
                 "9007199254740993." + std::string(900, '0') + "1 9007199254740993",
                 {Number(9007199254740994.0), Number(9007199254740992.0)}},
        ReadCase{"WholeFromTheDigits",
                 "12.0 12.000 0e13 1.2e1 -0.0 120e-1 2147483647.000 0.0000e-5 -2147483648e0",
                 {Whole(12), Whole(12), Whole(0), Whole(12), Whole(0), Whole(12), Whole(2147483647), Whole(0),
                  Whole(-2147483647 - 1)}},
        ReadCase{"LongWholeNumbers",
                 std::string(400, '0') + "7 " + "7" + std::string(400, '0') + "e-400",
                 {Whole(7), Whole(7)}}),
    [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- values that fail

struct FailCase
{
    const char *name;
    std::string input;
    // Run on the same reader as the failing read, to bring it to the value in question. A mismatch
    // here is reported as a failed step, not as the failure the case waits for.
    std::vector<Step> before; // reads that succeed first
    // The method called last. The same text can fail for different reasons: 1e-400 is too close to
    // zero as a number, but not whole as a whole number.
    Read failing;
    FailureKind kind;
    // A BadValue case needs a real column, since the test builds the place it looks for in the
    // message from both. The EndOfFile cases leave the column at 0.
    int64_t line, column; // column 0: not looked at
    // Looked for as a substring, so a case may give just the telling words; left empty, the check
    // is skipped.
    std::string cause;    // part of the message, where it says why
};

class ValuesFail : public testing::TestWithParam<FailCase>
{
};

// Checks a failure twice over: its Line() and Column() as numbers, and its text as the user reads
// it, with the file's name and the place in words.
TEST_P(ValuesFail, NameTheirPlace)
{
    const auto &c = GetParam();
    ValueReader reader(c.input, "lofos.txt", FileRole::CoordinateList);
    for (size_t i = 0; i < c.before.size(); ++i)
        Perform(reader, c.before[i], i);
    // The lambda holds the failing read alone. The reads before it stay outside, so that a failure
    // there cannot pass for the expected one.
    auto failure = ExpectFailure(c.kind, [&] {
        switch (c.failing) {
        case Read::Whole: reader.ReadWholeNumber(); break;
        case Read::Number: reader.ReadNumber(); break;
        case Read::Text: reader.ReadText(); break;
        }
    });
    EXPECT_EQ(failure.Line(), c.line) << failure.Text();
    if (c.column != 0) {
        EXPECT_EQ(failure.Column(), c.column) << failure.Text();
    }
    // Asked of each kind of failure, the end of the file included.
    EXPECT_NE(failure.Text().find("lofos.txt"), std::string::npos) << failure.Text();
    // Only a bad value has a line and a column in its message to look for; the end-of-file cases
    // give no column.
    if (c.kind == FailureKind::BadValue) {
        auto place = "γραμμή " + std::to_string(c.line) + ", στήλη " + std::to_string(c.column);
        EXPECT_NE(failure.Text().find(place), std::string::npos) << failure.Text();
    }
    if (!c.cause.empty()) {
        EXPECT_NE(failure.Text().find(c.cause), std::string::npos) << failure.Text();
    }
}

// These constants are pieces of the messages that users see. A change to the wording in the reader
// has to be made here as well, or the cases that use them fail.
const std::string SemicolonCause = "το διαχωριστικό είναι κόμμα ή κενό, όχι ;";
const std::string LetterCause = "γράμμα";
// Shared by both ends of a double's range: 1e400 is too large, and -1e-400 would vanish to zero.
const std::string BeyondDoubleCause = "πολύ μεγάλος ή πολύ κοντά στο μηδέν";
// Expected even where a double would hide the fraction: 12.0000000000000001 rounds to 12.0, yet is
// refused as a whole number.
const std::string NotWholeCause = "πρέπει να είναι ακέραιος";
// For numbers that are whole but do not fit, such as 2147483648.000, one past the largest int32_t.
const std::string OutOfRangeCause = "όρια ακεραίου 32 bit";
const std::string NulCause = "χαρακτήρας NUL";

INSTANTIATE_TEST_SUITE_P(
    FreeFormat, ValuesFail,
    testing::Values(
        FailCase{"Semicolons", "1;1000;2000;120\n", {}, Read::Whole, FailureKind::BadValue, 1, 1, SemicolonCause},
        FailCase{"SemicolonLater",
                 "1,1000\n2000;120",
                 {Whole(1), Number(1000)},
                 Read::Number,
                 FailureKind::BadValue,
                 2,
                 1,
                 SemicolonCause},
        FailCase{"Letters", "1,abc,2,3", {Whole(1)}, Read::Number, FailureKind::BadValue, 1, 3, LetterCause},
        FailCase{"LetterAfterDigits", "  12a", {}, Read::Number, FailureKind::BadValue, 1, 3, LetterCause},
        FailCase{"GreekLetter",
                 "1,2,\n  3,Ω",
                 {Whole(1), Number(2), Number(3)},
                 Read::Number,
                 FailureKind::BadValue,
                 2,
                 5,
                 LetterCause},
        FailCase{"BeyondDouble", "1,1e400", {Whole(1)}, Read::Number, FailureKind::BadValue, 1, 3, BeyondDoubleCause},
        FailCase{"TooCloseToZero", "-1e-400", {}, Read::Number, FailureKind::BadValue, 1, 1, BeyondDoubleCause},
        FailCase{"Infinity", "inf", {}, Read::Number, FailureKind::BadValue, 1, 1, ""},
        FailCase{"NotANumber", "nan", {}, Read::Number, FailureKind::BadValue, 1, 1, ""},
        FailCase{"TwoPoints", "1.2.3", {}, Read::Number, FailureKind::BadValue, 1, 1, ""},
        FailCase{"SignAlone", "1, - ,3", {Whole(1)}, Read::Number, FailureKind::BadValue, 1, 4, ""},
        FailCase{"EmptyBetweenCommas", "1,,2", {Whole(1)}, Read::Number, FailureKind::BadValue, 1, 3, ""},
        FailCase{"BlankBetweenCommas", "1,2, ,4", {Whole(1), Number(2)}, Read::Number, FailureKind::BadValue, 1, 6, ""},
        FailCase{"LeadingComma", ",1", {}, Read::Whole, FailureKind::BadValue, 1, 1, ""},
        FailCase{"PointNumberWithFraction", "12.5,1,2,3", {}, Read::Whole, FailureKind::BadValue, 1, 1, ""},
        FailCase{"PointNumberPastInt32",
                 "1,2,3,4\n2147483648",
                 {Whole(1), Number(2), Number(3), Number(4)},
                 Read::Whole,
                 FailureKind::BadValue,
                 2,
                 1,
                 ""},
        FailCase{"PointNumberBelowInt32", "-2147483649", {}, Read::Whole, FailureKind::BadValue, 1, 1, ""},
        FailCase{"PointNumberExponentPastInt32", "1e10", {}, Read::Whole, FailureKind::BadValue, 1, 1, ""},
        FailCase{"ColumnAfterByteOrderMark",
                 "\xEF\xBB\xBF"
                 "1 x",
                 {Whole(1)},
                 Read::Number,
                 FailureKind::BadValue,
                 1,
                 3,
                 ""},
        // Read whole, never cut to a shorter number: beyond a double.
        FailCase{"FiveThousandDigits",
                 "7," + std::string(5000, '1') + ",8",
                 {Whole(7)},
                 Read::Number,
                 FailureKind::BadValue,
                 1,
                 3,
                 BeyondDoubleCause},
        FailCase{"AlmostWholeBySmallFraction",
                 "12.0000000000000001",
                 {},
                 Read::Whole,
                 FailureKind::BadValue,
                 1,
                 1,
                 NotWholeCause},
        FailCase{"AlmostWholeBelowTheLimit",
                 "2147483646.9999999999",
                 {},
                 Read::Whole,
                 FailureKind::BadValue,
                 1,
                 1,
                 NotWholeCause},
        FailCase{"FractionFarBehind",
                 "5." + std::string(1000, '0') + "1",
                 {},
                 Read::Whole,
                 FailureKind::BadValue,
                 1,
                 1,
                 NotWholeCause},
        FailCase{"TinyPointNumber", "1e-400", {}, Read::Whole, FailureKind::BadValue, 1, 1, NotWholeCause},
        FailCase{"WholeButPastInt32", "2147483648.000", {}, Read::Whole, FailureKind::BadValue, 1, 1, OutOfRangeCause},
        FailCase{"LongWholePastInt32",
                 "1" + std::string(900, '0') + "1",
                 {},
                 Read::Whole,
                 FailureKind::BadValue,
                 1,
                 1,
                 OutOfRangeCause},
        // A NUL byte fails at its own place, wherever the reader meets it.
        FailCase{"NulInsideANumber",
                 std::string("1,2\n3\0"
                             "4",
                             7),
                 {Whole(1), Number(2)},
                 Read::Number,
                 FailureKind::BadValue,
                 2,
                 2,
                 NulCause},
        FailCase{"NulAfterANumber",
                 std::string("1,22\0,3", 7),
                 {Whole(1)},
                 Read::Number,
                 FailureKind::BadValue,
                 1,
                 5,
                 NulCause},
        FailCase{"NulBeforeAValue",
                 std::string("1, \0 3", 6),
                 {Whole(1)},
                 Read::Number,
                 FailureKind::BadValue,
                 1,
                 4,
                 NulCause},
        FailCase{"NulInAText", std::string("Lx\0y,1", 6), {}, Read::Text, FailureKind::BadValue, 1, 3, NulCause},
        FailCase{"NulInAQuotedText",
                 std::string("\"ab\0\",1", 7),
                 {},
                 Read::Text,
                 FailureKind::BadValue,
                 1,
                 4,
                 NulCause},
        FailCase{"EmptyFile", "", {}, Read::Whole, FailureKind::EndOfFile, 1, 0, ""},
        FailCase{"OnlyByteOrderMark", "\xEF\xBB\xBF", {}, Read::Whole, FailureKind::EndOfFile, 1, 0, ""},
        FailCase{"OnlyBlankLines", "\n \r\n\t\n", {}, Read::Number, FailureKind::EndOfFile, 3, 0, ""},
        FailCase{"PastTheLastValue",
                 "1,2,3",
                 {Whole(1), Number(2), Number(3)},
                 Read::Number,
                 FailureKind::EndOfFile,
                 1,
                 0,
                 ""},
        FailCase{"PastTheLastLine",
                 "1,2\n3\n",
                 {Whole(1), Number(2), Number(3)},
                 Read::Number,
                 FailureKind::EndOfFile,
                 2,
                 0,
                 ""},
        FailCase{"TextPastTheEnd",
                 "L,1,2,3\n",
                 {Text("L"), Whole(1), Whole(2), Whole(3)},
                 Read::Text,
                 FailureKind::EndOfFile,
                 1,
                 0,
                 ""}),
    [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- fast and slow paths

// A value that lies whole in the buffer is read by a fast path, one that
// crosses the buffer's end by a slow one: both must tell the same.

// The file's first buffer holds this many bytes.
constexpr size_t FirstBuffer = 1 << 16;

// Blanks and line ends, `size` bytes of them, as a value's company.
std::string Padding(size_t size)
{
    std::string padding(size, ' ');
    for (size_t i = 99; i < size; i += 100)
        padding[i] = '\n';
    return padding;
}

// Everything a read tells: the value (a number's bits), or the failure's
// kind and text; where it began, its characters and what ended it; then
// the same of the whole number after it. (Where a read failed, nothing is
// read after it.)
bool Describe(std::ostream &out, ValueReader &reader, Read read)
{
    // A Failure becomes part of the text instead of leaving the function, so failures are compared
    // just like values. Other exceptions pass through and fail the test.
    try {
        switch (read) {
        case Read::Whole: out << reader.ReadWholeNumber(); break;
        // The bits tell -0 from 0 and show a difference in the last place, both of which a printed
        // number could hide.
        case Read::Number: out << std::bit_cast<uint64_t>(reader.ReadNumber()); break;
        // The opening quote is written before ReadText runs, so a text that fails gives a quote
        // and then "failure". This is the same for the readers compared.
        case Read::Text: out << '"' << reader.ReadText() << '"'; break;
        }
        // Asked after the read, as all three speak of the value read last. The blank before "at"
        // also marks where the value ends, which the from_chars check relies on.
        out << " at " << reader.Place().Line << ':' << reader.Place().Column << " [" << reader.Token() << "] "
            << reader.Ender();
        return true;
    } catch (const Failure &failure) {
        // The kind is written as a number, since a scoped enum has no output operator of its own.
        out << "failure " << static_cast<int>(failure.Kind()) << ' ' << failure.Text();
        return false;
    }
}

// The whole number after the value shows whether the first read stopped at the right character: a
// way that took one separator too many would give the same value but a different follow-up.
std::string Outcome(ValueReader &reader, Read read)
{
    std::ostringstream out;
    if (Describe(out, reader, read)) {
        out << " then ";
        Describe(out, reader, Read::Whole);
    }
    return out.str();
}

// Where the buffer's end falls in `text`: in its first characters, in its
// middle, at its end and after it.
std::vector<size_t> Cuts(const std::string &text)
{
    // How many characters of the text lie before the buffer's end. For "L, 7", four characters
    // long, this gives 1, 2, 3, 2, 3, 4; a cut that comes twice only repeats a check.
    std::vector<size_t> cuts{1, 2, 3, text.size() / 2, text.size() - 1, text.size()};
    // Short texts leave cuts that do not exist: for the two characters of "4\0" the 3 goes. A text
    // of one character would give 0 from both the half and the size less one.
    std::erase_if(cuts, [&](size_t cut) { return cut == 0 || cut > text.size(); });
    return cuts;
}

// One value for both ways of reading. No expected result is written down: the readers are held
// against each other, and plain numbers against from_chars as well.
struct AgreeCase
{
    Read read;
    std::string text; // the value, what ends it and a whole number after it
};

// Each text is read three ways: alone from memory, behind padding from memory, and behind the same
// padding from a file where the buffer's end cuts it. The first is checked against from_chars, the
// other two against each other, since padding changes the lines and columns told.
TEST(ValueReaderPaths, ShortAndLongPathsTellTheSame)
{
    using namespace std::string_literals;
    // The cases gather around limits: 2^53, past which not every whole number is a double, 2^64,
    // where a sum of digits in 64 bits wraps, the edges of int32_t, and texts of 256 and 257
    // characters. The s suffix keeps a NUL and what follows it in the text; without it the string
    // would end there.
    const std::vector<AgreeCase> cases{
        // Plain decimals at the fast path's edges, and what lies beyond them.
        {Read::Number, "0, 7\n"},
        {Read::Number, "-0, 7\n"},
        {Read::Number, "-0.00 ,7\n"},
        {Read::Number, "5., 7\n"},
        {Read::Number, ".5\n7\n"},
        {Read::Number, "-.5 7"},
        {Read::Number, "+5, 7"},
        {Read::Number, "007.50, 7"},
        {Read::Number, "408417.63, 7"},
        {Read::Number, "4434985.99\r\n7"},
        {Read::Number, "1234567890123456789, 7"},
        {Read::Number, "12345678901234567890, 7"},
        {Read::Number, "18446744073709551617, 7"}, // 2^64 + 1: its digits overflow to 1
        {Read::Number, "1844674407370955161.7, 7"},
        {Read::Number, "9007199254740992, 7"},
        {Read::Number, "9007199254740993, 7"},
        {Read::Number, "900719925474099.3, 7"},
        {Read::Number, "0.1000000000000000055511151231257827, 7"},
        {Read::Number, "0.0000000000000000001, 7"},
        {Read::Number, "0.00000000000000000001, 7"},
        {Read::Number, "-123.456, 7"},
        {Read::Number, "1e5, 7"},
        {Read::Number, "1.5E-3, 7"},
        {Read::Number, "1e400, 7"},
        {Read::Number, "1e-400, 7"},
        {Read::Number, "1 ,\t7"},
        {Read::Number, "1   7"},
        // Texts that are no number.
        {Read::Number, "12abc, 7"},
        {Read::Number, "1-2, 7"},
        {Read::Number, "--1, 7"},
        {Read::Number, "-, 7"},
        {Read::Number, "., 7"},
        {Read::Number, "inf, 7"},
        {Read::Number, "nan, 7"},
        {Read::Number, "1;2, 7"},
        {Read::Number, "1.2.3, 7"},
        {Read::Number, "5\0, 7"s},
        {Read::Number, "5 \0, 7"s},
        {Read::Number, "5 x"},
        // Whole numbers.
        {Read::Whole, "2147483647, 7"},
        {Read::Whole, "2147483648, 7"},
        {Read::Whole, "-2147483648, 7"},
        {Read::Whole, "-2147483649, 7"},
        {Read::Whole, "+12, 7"},
        {Read::Whole, "-0, 7"},
        {Read::Whole, "0000000012, 7"},
        {Read::Whole, "00000000012, 7"},
        {Read::Whole, "9999999999, 7"},
        {Read::Whole, "99999999999999999999999, 7"},
        {Read::Whole, "18446744073709551617, 7"},
        {Read::Whole, "12.0, 7"},
        {Read::Whole, "1e1, 7"},
        {Read::Whole, "12x, 7"},
        {Read::Whole, "-, 7"},
        {Read::Whole, "+, 7"},
        {Read::Whole, "3 , 7"},
        {Read::Whole, "3\r\n7"},
        {Read::Whole, "4\0"s},
        // Texts.
        {Read::Text, "L, 7"},
        {Read::Text, "Σπίτι, 7"},
        {Read::Text, "a b , 7"},
        {Read::Text, ", 7"},
        {Read::Text, "\"q,r\", 7"},
        {Read::Text, "D\r\n7"},
        {Read::Text, std::string(256, 'x') + ", 7"},
        {Read::Text, std::string(257, 'x') + ", 7"},
        {Read::Text, "x\0, 7"s},
        {Read::Text, "\"unclosed"},
    };
    TempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ValueReader shortReader(c.text, "list.txt", FileRole::CoordinateList);
        // Read without padding, so the places in it count from the text's own start. It serves
        // only the from_chars check below.
        auto expected = Outcome(shortReader, c.read);
        // A text that the reader refuses has no bits to compare, even where from_chars would take
        // it, as it does "inf" and "nan".
        if (c.read == Read::Number && !expected.starts_with("failure")) {
            // A number that from_chars reads whole is that number.
            auto text = c.text.substr(0, c.text.find_first_of(", \r\n\t"s + '\0'));
            double value = 0;
            // from_chars takes no leading plus, so "+5" ends with an error here and is left to the
            // comparison of the readers below.
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // The end must be reached, too: from_chars stops without an error at the first
            // character it cannot use.
            if (error == std::errc() && end == text.data() + text.size() && std::isfinite(value)) {
                // Describe writes the bits first and a blank after them, so what stands before the
                // first blank is the value alone.
                EXPECT_EQ(expected.substr(0, expected.find(' ')), std::to_string(std::bit_cast<uint64_t>(value)));
            }
        }
        // With a cut of 2, "408417.63, 7" has "40" as the last bytes of the first buffer and
        // "8417.63, 7" behind its end.
        for (size_t cut : Cuts(c.text)) {
            SCOPED_TRACE("the buffer ends after " + std::to_string(cut) + " characters");
            // The same company in memory: the same lines and columns, the same messages.
            auto padded = Padding(FirstBuffer - cut) + c.text;
            auto path = folder.Write("list.txt", padded);
            // Given the file's path as its name, since messages contain it; with another name each
            // failure would differ.
            ValueReader shortPadded(padded, path, FileRole::CoordinateList);
            ValueReader longReader(path, FileRole::CoordinateList);
            // Both outcomes come from fresh readers, as Outcome moves its reader past the value
            // and on to the one after it.
            EXPECT_EQ(Outcome(longReader, c.read), Outcome(shortPadded, c.read));
        }
    }
}

// An entry read in one go tells what its values read one by one tell.
std::string Entry(ValueReader &reader, bool inOneGo, bool map)
{
    std::ostringstream out;
    std::string text;
    // Zeros at the start make the values that were never reached comparable. For "12, 1.5, x, 3.5"
    // reading one by one leaves 12, 1.5, 0, 0, and the read in one go must leave the same when it
    // fails.
    int32_t whole = 0, second = 0, third = 0;
    double a = 0, b = 0, c = 0;
    // Written out for entries without a text as well, where both ways leave it as it was made.
    TextPlace textPlace;
    bool failed = false;
    try {
        if (map && inOneGo) {
            // The text's place comes back through the pointer, because after this call Place()
            // speaks of the last whole number.
            reader.ReadTextAndThreeWholeNumbers(text, &textPlace, whole, second, third);
        } else if (map) {
            text = reader.ReadText();
            // Taken at once: the next read moves Place() on to its own value.
            textPlace = reader.Place();
            whole = reader.ReadWholeNumber();
            second = reader.ReadWholeNumber();
            third = reader.ReadWholeNumber();
        } else if (inOneGo) {
            reader.ReadWholeAndThreeNumbers(whole, a, b, c);
        } else {
            whole = reader.ReadWholeNumber();
            a = reader.ReadNumber();
            b = reader.ReadNumber();
            c = reader.ReadNumber();
        }
    } catch (const Failure &failure) {
        out << "failure " << failure.Text() << ' ';
        // Remembered rather than returned at once, so that the values, the place and the token
        // left by the failed read are still written and compared.
        failed = true;
    }
    out << text << ' ' << textPlace.Line << ':' << textPlace.Column << ' ' << whole << ' ' << second << ' ' << third
        << ' ' << a << ' ' << b << ' ' << c << " at " << reader.Place().Line << ':' << reader.Place().Column << " ["
        << reader.Token() << "] " << reader.Ender();
    // Shows that an entry read in one go leaves the reader at the same character as four separate
    // reads. After a failure nothing more is read.
    if (!failed) {
        out << " then ";
        Describe(out, reader, Read::Whole);
    }
    return out.str();
}

// Takes the values read one by one from memory as the measure, then holds the read in one go
// against it, from memory and from a file.
TEST(ValueReaderPaths, AnEntryInOneGoTellsWhatItsValuesOneByOneTell)
{
    struct Case
    {
        // True for a text and three whole numbers, false for a whole number and three numbers.
        bool map;
        std::string text;
    };
    // Beside plain entries there are ones with blanks for commas, values on lines of their own, an
    // exponent, a quoted text with a comma in it, a bad value in the middle, and entries that end
    // too soon. Most are followed by a 7 for the read after the entry.
    const std::vector<Case> cases{
        {false, "12, 408417.63, 4434985.99, 1622.09\n7\n"},
        {false, "12 408417.63 4434985.99 1622.09 , 7"},
        {false, "12,\n1.5,\n2.5,\n3.5\n7"},
        {false, "12, 1.5, 2.5e1, 3.5\n7"},
        {false, "12, 1.5, x, 3.5\n7"},
        {false, "12.0, 1.5, 2.5, 3.5\n7"},
        {false, "12, 1.5, 2.5"},
        {true, "L, 1, 10, 11\n7"},
        {true, "Δ , 1 ,10 ,11\r\n7"},
        {true, "\"L,D\", 1, 10, 11\n7"},
        {true, "L, 1, 10.5, 11\n7"},
        {true, "L, 1, 10"},
    };
    TempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Every cut, from 0, where the entry lies wholly behind the first buffer, to its full
        // size, where it just fits. The 12 characters of "12, 1.5, 2.5" give 13 files.
        for (size_t cut = 0; cut <= c.text.size(); ++cut) {
            SCOPED_TRACE("the buffer ends after " + std::to_string(cut) + " characters");
            // The padding shrinks as the cut grows, so the first buffer always ends exactly `cut`
            // characters into the entry.
            auto padded = Padding(FirstBuffer - cut) + c.text;
            auto path = folder.Write("list.txt", padded);
            ValueReader oneByOne(padded, path, FileRole::CoordinateList);
            // Worked out anew for each cut, since the padding's length decides the line and column
            // that the text contains.
            auto expected = Entry(oneByOne, false, c.map);
            ValueReader inOneGo(padded, path, FileRole::CoordinateList);
            EXPECT_EQ(Entry(inOneGo, true, c.map), expected);
            // The same call as before, but now the bytes come through the reader's buffer, whose
            // end lies within or beside the entry.
            ValueReader fromFile(path, FileRole::CoordinateList);
            EXPECT_EQ(Entry(fromFile, true, c.map), expected);
        }
    }
}

// ---------------------------------------------------------------- files

TEST(ValueReaderFile, ReadsAFileWithByteOrderMarkAndCrLf)
{
    TempFolder folder;
    // The literal is in two pieces because a hex escape takes all the hex digits that follow:
    // "\xBF1" would be one escape, not a byte and the digit 1.
    auto path = folder.Write("list.txt", "\xEF\xBB\xBF"
                                         "1,1000.5,2000.25,150\r\n0,0,0,0\r\n");
    ValueReader reader(path, FileRole::CoordinateList);
    EXPECT_EQ(reader.ReadWholeNumber(), 1);
    EXPECT_EQ(reader.ReadNumber(), 1000.5);
    EXPECT_EQ(reader.ReadNumber(), 2000.25);
    EXPECT_EQ(reader.ReadNumber(), 150);
    EXPECT_EQ(reader.ReadWholeNumber(), 0);
    // CRLF counts as one line end, and the mark at the file's start has no influence on the second
    // line's columns.
    EXPECT_EQ(reader.Place().Line, 2);
    EXPECT_EQ(reader.Place().Column, 1);
}

TEST(ValueReaderFile, ValuesAcrossBufferBoundaries)
{
    // Long enough that values lie across the reader's internal refills.
    std::string input;
    // Entries of 15 characters and three times the number's digits make 566682 bytes, more than
    // eight buffers of 65536. As their length is no divisor of the buffer's, the buffers' ends
    // fall at different spots in an entry.
    constexpr int entries = 20000;
    for (int i = 1; i <= entries; ++i)
        input += std::to_string(i) + " , " + std::to_string(i) + ".25,\t-" + std::to_string(i) + ".5e0\r\n";
    TempFolder folder;
    ValueReader reader(folder.Write("big.txt", input), FileRole::CoordinateList);
    for (int i = 1; i <= entries; ++i) {
        // ASSERT, not EXPECT: after one slip all later reads would be out of step, and the first
        // is the one that tells something.
        ASSERT_EQ(reader.ReadWholeNumber(), i);
        // Quarters and halves are exact in binary, so these sums equal the numbers in the text to
        // the last bit.
        ASSERT_EQ(reader.ReadNumber(), i + 0.25);
        ASSERT_EQ(reader.ReadNumber(), -(i + 0.5));
        // Still the entry's own line, as the place is that of its third value and not of the line
        // end after it.
        ASSERT_EQ(reader.Place().Line, i);
    }
    // The last line end is no value: the read passes over it and then meets the end of the file.
    ExpectFailure(FailureKind::EndOfFile, [&] { reader.ReadNumber(); });
}

TEST(ValueReaderFile, CannotOpen)
{
    TempFolder folder;
    // A name that does not exist, a folder, and an empty path. The folder is worth a case of its
    // own, since some systems let a directory be opened and fail only when it is read.
    for (const auto &path : {folder / "missing.txt", folder.Path(), std::filesystem::path()}) {
        SCOPED_TRACE(path.string());
        // The constructor alone has to fail: no value is asked for.
        ExpectFailure(FailureKind::Open, [&] { ValueReader reader(path, FileRole::CoordinateList); });
    }
}

// A locale whose decimal point is a comma, as a Greek desktop has it.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with the value 3, not the digit '3': numpunct reads it as groups of three
    // digits.
    std::string do_grouping() const override { return "\3"; }
};

TEST(ValueReaderFile, PointIsTheDecimalPointWhateverTheLocale)
{
    TempFolder folder;
    auto path = folder.Write("list.txt", "1.5 2,3\n");
    // Set before the reader is made, so that a stream created inside it would take on the comma.
    // The locale owns the facet and deletes it when the last copy goes, so `new` has no matching
    // delete here.
    auto previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    double first = 0, second = 0;
    // The global locale belongs to the whole process. Without the catch, a read that throws would
    // leave the decimal comma in place for the tests that run afterwards.
    try {
        ValueReader reader(path, FileRole::CoordinateList);
        first = reader.ReadNumber();
        second = reader.ReadNumber();
    } catch (...) {
        std::locale::global(previous);
        throw;
    }
    // Put back before the checks, so that streams made to print a failed one write numbers in the
    // usual way.
    std::locale::global(previous);
    EXPECT_EQ(first, 1.5);
    // In "1.5 2,3" the comma separates values as in any other list, so the second number is 2 and
    // not 2.3; the 3 is left unread.
    EXPECT_EQ(second, 2);
}

} // namespace
} // namespace chartis
