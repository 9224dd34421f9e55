// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Golden traces of the drawing run: what DrawMap asks of the window system,
// line by line, recorded in-process.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"
#include "tests/trace/traceexpect.h"

namespace chartis::test {
namespace {

// Every survey below has its corners at (0, 0) and (100, 119), so that on a
// 28800 x 16200 screen both scales are 100 twips per map unit: a point
// (X, Y) lands on the map canvas at (100 X + 400, 100 (119 - Y) + 400).
std::vector<SurveyPoint> Fillers(int32_t first, int count)
{
    // The points lie on the diagonal (1, 1), (2, 2) and so on, with consecutive numbers: first 101
    // and count 10 give 101 at (1, 1) to 110 at (10, 10). They take up records without moving the
    // corners of the survey, so the scales stay as they are, as long as count is no more than 100.
    std::vector<SurveyPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({first + i, 1.0 + i, 1.0 + i, 0});
    return points;
}

std::vector<SurveyPoint> Concat(std::initializer_list<std::vector<SurveyPoint>> parts)
{
    // The order of the parts is kept, and it matters: a point's place in the list decides its
    // record, the first one being record 4.
    std::vector<SurveyPoint> points;
    for (const auto &part : parts)
        points.insert(points.end(), part.begin(), part.end());
    return points;
}

// Records 4 to 25:
//   4: 1 (0, 0)            -> (400, 12300)     elevation 100
//   5: 2 (100, 119)        -> (10400, 400)     elevation 200
//   6: 3 (10, 20)          -> (1400, 10300)    elevation -3.5
//   7: 4 (50, 60)          -> (5400, 6300)     elevation 0
//   8: 5 (20, 30)          -> (2400, 9300)     elevation 111.5
//   9: 5 again (70, 90)    -> (7400, 3300)     elevation 222.25
//  10-19: 101 to 110 near the lower left corner
//  20: 10 (10, 10)         -> (1400, 11300)
//  21: 11 (20, 10)         -> (2400, 11300)
//  22: 12 (30, 20)         -> (3400, 10300)
//  23: 13 (40, 30)         -> (4400, 9300)
//  24: 10000 (90, 100)     -> (9400, 2300)
//  25: 7 (60, 40)          -> (6400, 8300)
std::vector<SurveyPoint> StandardSurvey()
{
    // Six points and ten fillers fill records 4 to 19, so point 10 falls in record 20. Adding or
    // removing a point before it shifts all later records, and with them the record numbers that
    // the tests rely on. Point 5 is there twice on purpose, at different places and elevations, to
    // show which of its records is used.
    return Concat({
        {{1, 0, 0, 100},
         {2, 100, 119, 200},
         {3, 10, 20, -3.5},
         {4, 50, 60, 0},
         {5, 20, 30, 111.5},
         {5, 70, 90, 222.25}},
        Fillers(101, 10),
        {{10, 10, 10, 1}, {11, 20, 10, 2}, {12, 30, 20, 3}, {13, 40, 30, 4}, {10000, 90, 100, 5}, {7, 60, 40, 7}},
    });
}

// Points 10, 12 and 11 in records 20, 21 and 22.
std::vector<SurveyPoint> SwappedSurvey()
{
    // Two corners and 14 fillers take records 4 to 19, so point 10 is in record 20 here as in the
    // standard survey. Only the order after it differs: 12 comes before 11.
    return Concat({
        {{1, 0, 0, 100}, {2, 100, 119, 200}},
        Fillers(101, 14),
        {{10, 10, 10, 1}, {12, 30, 20, 3}, {11, 20, 10, 2}},
    });
}

// What one drawing run left behind. The lines are there whether or not the run failed, so a test
// can check how far the drawing came before it stopped.
struct DrawOutcome
{
    Trace Lines;
    // Empty when DrawMap came to its end.
    std::optional<Failure> Failed;
};

// Holds what one test needs to draw: a scratch folder for its files, one session and one recorder.
// The session lasts for the whole object, so several calls of Draw share it, and state carried
// from one database to the next would show. The folder is declared first and is therefore
// destroyed last.
class DrawingRun
{
public:
    explicit DrawingRun(ScreenSize screen = {28800, 16200}) : windows_(screen) {}

    // Builds a database of the points; its path.
    std::filesystem::path Database(const std::string &name, const std::vector<SurveyPoint> &points)
    {
        // The name is used for both the coordinate list and the database built from it. Two
        // databases in one run need different names, or the second is built at the path of the
        // first.
        auto list = folder_.Write(name + ".txt", CoordinateList(points));
        auto database = folder_ / (name + ".raf");
        BuildDatabase(session_, list, database);
        return database;
    }

    std::filesystem::path MapFile(const std::string &text, const std::string &name = "map.img")
    {
        // With the default name a second map file of the same run goes to the same path as the
        // first.
        return folder_.Write(name, text);
    }

    DrawOutcome Draw(const std::filesystem::path &database, const std::filesystem::path &map)
    {
        // The recorder is kept between runs, so without this a second Draw would also return the
        // lines of the first.
        windows_.ClearLines();
        DrawOutcome outcome;
        // Only a Failure is turned into a result. Any other exception leaves Draw, and GoogleTest
        // reports it as a failure of the test.
        try {
            DrawMap(session_, windows_, database, map);
        } catch (const Failure &failure) {
            outcome.Failed = failure;
        }
        // Copied after the catch, so that a failed run keeps the lines it had made up to then.
        outcome.Lines = windows_.Lines();
        return outcome;
    }

    // Lets a test change a setting of the session, such as UniformScale, before it calls Draw.
    Session &State() { return session_; }

private:
    TempFolder folder_;
    Session session_;
    RecordingWindowSystem windows_;
};

// ------------------------------------------------------------ instructions

struct InstructionCase
{
    // Becomes the last part of the test's name, so it has to be unique within its suite and fit
    // GoogleTest's rules for names.
    const char *name;
    const char *mapFile;
    // For a failing case these are the lines made before the failure, and no legend follows them.
    Trace drawn; // between the opening lines and the legend
    // When the run fails: its kind and whole message; "{map}" is the map file.
    std::optional<FailureKind> failure = std::nullopt;
    // Looked at only when a failure kind is given. The map's path is different in each scratch
    // folder, hence the placeholder.
    const char *message = "";
};

// GoogleTest finds this overload through the namespace of the parameter type and prints the case's
// name with it, in place of the raw bytes of the struct.
void PrintTo(const InstructionCase &param, std::ostream *out) { *out << param.name; }

class Instructions : public testing::TestWithParam<InstructionCase>
{
};

// Each case draws its own small map file over the same survey. The opening lines are expected in
// every case, since the instructions are reached only after layout and clearing; the legend is
// expected only when the run gets to its end.
TEST_P(Instructions, TraceOnTheStandardSurvey)
{
    const auto &param = GetParam();
    DrawingRun run;
    auto database = run.Database("survey", StandardSurvey());
    auto map = run.MapFile(param.mapFile);
    auto outcome = run.Draw(database, map);

    // The trace is compared first, so that a case which fails in the wrong way still shows how far
    // it drew.
    if (param.failure) {
        ExpectTrace(outcome.Lines, Join({FullHdOpening(), param.drawn}));
        // An assertion rather than an expectation, because the next lines read the Failure, which
        // an empty optional does not have.
        ASSERT_TRUE(outcome.Failed) << "the run did not fail";
        // Comparing the names instead of the enumerators makes a mismatch readable in the test's
        // output.
        EXPECT_EQ(FailureKindName(outcome.Failed->Kind()), FailureKindName(*param.failure));
        // The whole text is compared, with the instruction and line numbers in it, after {map} has
        // been replaced by the path as PathText shows it.
        EXPECT_EQ(outcome.Failed->Text(), Substitute(param.message, "map", PathText(map)));
    } else {
        ASSERT_FALSE(outcome.Failed) << outcome.Failed->Text();
        ExpectTrace(outcome.Lines, Join({FullHdOpening(), param.drawn, LegendLines()}));
    }
}

// Style 3 from point 1 at (0, 0) to point 2 at (100, 119): X gives 100 x 0 + 400 = 400 and 100 x
// 100 + 400 = 10400, Y gives 100 x (119 - 0) + 400 = 12300 and 100 x (119 - 119) + 400 = 400. The
// pen is widened before the line and set back after it.
const Trace RedSegment1To2 = {"pen map 2", "line map 400 12300 10400 400 250 0 0", "pen map 1"};

// An instruction is four values: code, mode, first point, second point. They may run over several
// lines or share one. A code that starts with a capital L draws a segment, a capital D a chain,
// and the other codes here a symbol; a first point of 0 ends the map. Traced for D,3,10,13: a dot
// at point 10, then one step to each of the records 21, 22 and 23, each between its own two pen
// lines. Instructions are carried out as they are read, so those before a failing one have already
// drawn.
INSTANTIATE_TEST_SUITE_P(
    DrawMap, Instructions,
    testing::Values(
        // End marker
        InstructionCase{"FirstInstructionIsTheEndMarker", "L,0,0,0\n", {}},
        InstructionCase{"EndMarkerWhateverItsOtherValues", "x,99,0,-12345\n", {}},
        InstructionCase{"ValuesAfterTheEndMarkerAreNeverRead", "L,0,0,0\nzz,abc,1;2,\"\n,,,\n", {}},
        InstructionCase{"EndMarkerWithThreeValues",
                        "L,0,0\n",
                        {},
                        FailureKind::EndOfFile,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): το αρχείο χάρτη «{map}» τελείωσε πριν "
                        "από την εντολή τέλους (πρώτο σημείο 0): γραμμή 1"},
        InstructionCase{"EmptyMapFile",
                        "\n\n",
                        {},
                        FailureKind::EndOfFile,
                        "Η σχεδίαση σταμάτησε πριν από την πρώτη εντολή: το αρχείο χάρτη «{map}» τελείωσε πριν "
                        "από την εντολή τέλους (πρώτο σημείο 0): γραμμή 2"},
        InstructionCase{"NoEndMarker", "L,3,1,2\n", RedSegment1To2, FailureKind::EndOfFile,
                        "Η σχεδίαση σταμάτησε μετά την εντολή 1: το αρχείο χάρτη «{map}» τελείωσε πριν από την "
                        "εντολή τέλους (πρώτο σημείο 0): γραμμή 1"},
        // Segments
        InstructionCase{"Segment", "L,3,1,2\nL,0,0,0\n", RedSegment1To2},
        InstructionCase{"SegmentCodeOfSeveralCharacters", "Line,3,1,2\nL,0,0,0\n", RedSegment1To2},
        InstructionCase{"QuotedCodeWithAComma", "\"L,x\",3,1,2\nL,0,0,0\n", RedSegment1To2},
        // The whole first line is the code; mode and points come from the next.
        InstructionCase{"CodeWithBlanks",
                        "L 3 1 3\n2,1,2\nL,0,0,0\n",
                        {"pen map 2", "line map 400 12300 10400 400 0 0 250", "pen map 1"}},
        InstructionCase{"TwoInstructionsOnOneLine", "L,3,1,2,L,8,3,4\nL,0,0,0\n",
                        Join({RedSegment1To2, {"pen map 2", "line map 1400 10300 5400 6300 0 200 0", "pen map 1"}})},
        InstructionCase{"InstructionOverSeveralLines", "L\n3\n1\n2\nL,0,0,0\n", RedSegment1To2},
        InstructionCase{"SegmentOfADuplicatedPointUsesTheLaterRecord",
                        "L,1,5,4\nL,0,0,0\n",
                        {"pen map 2", "line map 7400 3300 5400 6300", "pen map 1"}},
        InstructionCase{"SegmentStyleOutsideTheTable", "L,9,1,2\nL,0,0,0\n", {"pen map 2", "pen map 1"}},
        InstructionCase{"SegmentStyleOutsideTheTableStillReadsItsRecords",
                        "L,9,1,999\nL,0,0,0\n",
                        {},
                        FailureKind::NoRecord,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): το σημείο 999 δεν υπάρχει στη βάση "
                        "δεδομένων"},
        InstructionCase{"SegmentToAPointOutsideTheIndex",
                        "L,1,1,10001\nL,0,0,0\n",
                        {},
                        FailureKind::PointRange,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): ο αριθμός σημείου 10001 είναι έξω από τα "
                        "όρια 0 έως 10000"},
        InstructionCase{"NegativeFirstPointIsNoEndMarker",
                        "L,1,-5,2\nL,0,0,0\n",
                        {},
                        FailureKind::PointRange,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): ο αριθμός σημείου -5 είναι έξω από τα όρια "
                        "0 έως 10000"},
        // Chains
        InstructionCase{"ChainThroughFourRecords",
                        "D,3,10,13\nL,0,0,0\n",
                        {"point map 1400 11300", "pen map 2", "lineto map 2400 11300 250 0 0", "pen map 1", "pen map 2",
                         "lineto map 3400 10300 250 0 0", "pen map 1", "pen map 2", "lineto map 4400 9300 250 0 0",
                         "pen map 1"}},
        InstructionCase{"ChainCodeOfSeveralCharacters",
                        "Dromos,1,10,12\nL,0,0,0\n",
                        {"point map 1400 11300", "pen map 2", "lineto map 2400 11300", "pen map 1", "pen map 2",
                         "lineto map 3400 10300", "pen map 1"}},
        InstructionCase{"ChainToItsOwnStartOnlyMarksIt", "D,3,10,10\nL,0,0,0\n", {"point map 1400 11300"}},
        InstructionCase{"ChainStyleOutsideTheTableStillMarks",
                        "D,0,10,13\nL,0,0,0\n",
                        {"point map 1400 11300", "pen map 2", "pen map 1", "pen map 2", "pen map 1", "pen map 2",
                         "pen map 1"}},
        InstructionCase{"ChainWhoseNextPointHasNoEntry",
                        "D,1,5,13\nL,0,0,0\n",
                        {"point map 7400 3300"},
                        FailureKind::NoRecord,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): το σημείο 6 δεν υπάρχει στη βάση "
                        "δεδομένων"},
        InstructionCase{"ChainAtTheHighestPointNumber",
                        "D,1,10000,10000\nL,0,0,0\n",
                        {"point map 9400 2300"},
                        FailureKind::PointRange,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): ο αριθμός σημείου 10001 είναι έξω από τα "
                        "όρια 0 έως 10000"},
        // The end of a chain is only a bound: where it has no entry nothing follows the dot.
        InstructionCase{"ChainToAPointWithNoEntryOnlyMarksItsStart", "D,3,10,99\nL,0,0,0\n", {"point map 1400 11300"}},
        InstructionCase{"ChainAtTheHighestPointToAPointWithNoEntry",
                        "D,1,10000,99\nL,0,0,0\n",
                        {"point map 9400 2300"},
                        FailureKind::PointRange,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): ο αριθμός σημείου 10001 είναι έξω από τα "
                        "όρια 0 έως 10000"},
        InstructionCase{"ChainFromANegativePoint",
                        "D,1,-1,13\nL,0,0,0\n",
                        {},
                        FailureKind::PointRange,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): ο αριθμός σημείου -1 είναι έξω από τα όρια "
                        "0 έως 10000"},
        // Each chain starts at its own dot, whatever an earlier symbol left.
        InstructionCase{"ChainAfterASymbol",
                        "P,1,4,0\nD,8,12,13\nL,0,0,0\n",
                        {"point map 5400 6300 0 0 0", "print map \"K\"", "point map 3400 10300", "pen map 2",
                         "lineto map 4400 9300 0 200 0", "pen map 1"}},
        // Codes that make point symbols
        InstructionCase{"LowerCaseL", "l,1,4,0\nL,0,0,0\n", {"point map 5400 6300 0 0 0", "print map \"K\""}},
        InstructionCase{"LowerCaseD", "d,4,4,0\nL,0,0,0\n", {"point map 5400 6300 0 0 0", "print map \"\u03a3\""}},
        InstructionCase{"EmptyCode", ",1,4,0\nL,0,0,0\n", {"point map 5400 6300 0 0 0", "print map \"K\""}},
        InstructionCase{"DigitCode", "7,3,4,0\nL,0,0,0\n", {"point map 5400 6300 0 0 0", "print map \"\u039b\""}},
        InstructionCase{"GreekCode", "\u039b,3,4,0\nL,0,0,0\n", {"point map 5400 6300 0 0 0", "print map \"\u039b\""}},
        InstructionCase{"SymbolIgnoresItsSecondPoint",
                        "P,1,4,-99999\nL,0,0,0\n",
                        {"point map 5400 6300 0 0 0", "print map \"K\""}},
        InstructionCase{"SymbolOutsideTheTableStillNeedsItsPoint",
                        "P,6,999,0\nL,0,0,0\n",
                        {},
                        FailureKind::NoRecord,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): το σημείο 999 δεν υπάρχει στη βάση "
                        "δεδομένων"},
        InstructionCase{"SymbolOfANegativePoint",
                        "P,1,-1,0\nL,0,0,0\n",
                        {},
                        FailureKind::PointRange,
                        "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): ο αριθμός σημείου -1 είναι έξω από τα όρια "
                        "0 έως 10000"},
        // Where a failing instruction stands
        InstructionCase{"FailureNamesTheInstructionAndItsLine", "L,3,1,2\nL,0,3,4\nL,3,1,245\nL,0,0,0\n",
                        Join({RedSegment1To2, {"pen map 2", "pen map 1"}}), FailureKind::NoRecord,
                        "Η σχεδίαση σταμάτησε στην εντολή 3 (γραμμή 3): το σημείο 245 δεν υπάρχει στη βάση "
                        "δεδομένων"},
        InstructionCase{"FailureNamesTheLineWhereItsCodeStands", "L,3,1,2\nL,\n0,\n3,\n4\nP,1,245,0\nL,0,0,0\n",
                        Join({RedSegment1To2, {"pen map 2", "pen map 1"}}), FailureKind::NoRecord,
                        "Η σχεδίαση σταμάτησε στην εντολή 3 (γραμμή 6): το σημείο 245 δεν υπάρχει στη βάση "
                        "δεδομένων"},
        InstructionCase{"AFailingInstructionStopsTheRunBeforeAnUnreadableOneAfterIt",
                        "L,3,1,2\nL,3,1,245\nL,x,1,2\nL,0,0,0\n", RedSegment1To2, FailureKind::NoRecord,
                        "Η σχεδίαση σταμάτησε στην εντολή 2 (γραμμή 2): το σημείο 245 δεν υπάρχει στη βάση "
                        "δεδομένων"},
        InstructionCase{"AFailingLastInstructionOfAFileWithoutEndMarker", "L,3,1,2\nL,3,245,1", RedSegment1To2,
                        FailureKind::NoRecord,
                        "Η σχεδίαση σταμάτησε στην εντολή 2 (γραμμή 2): το σημείο 245 δεν υπάρχει στη βάση "
                        "δεδομένων"},
        InstructionCase{"NotANumberWhereTheModeStands", "L,3,1,2\nL,x,1,2\nL,0,0,0\n", RedSegment1To2,
                        FailureKind::BadValue,
                        "Η σχεδίαση σταμάτησε στην εντολή 2 (γραμμή 2): μη έγκυρη τιμή «x» στο αρχείο χάρτη "
                        "«{map}», γραμμή 2, στήλη 3: περιέχει γράμμα εκεί που χρειάζεται αριθμός"}),
    [](const auto &row) { return std::string(row.param.name); });

// ------------------------------------------------------------ styles

struct StyleCase
{
    const char *name;
    // Stands in the mode place of both instructions of the test's map.
    int32_t style;
    // Appended directly to the coordinates, so a colour that is not empty has to begin with a
    // blank.
    const char *colour; // after the coordinates; empty: the foreground colour
    // False for a style outside the table: the pen width still changes and changes back, but no
    // line is drawn between.
    bool draws = true;
};

void PrintTo(const StyleCase &param, std::ostream *out) { *out << param.name; }

class Styles : public testing::TestWithParam<StyleCase>
{
};

// Uses one style for a segment and for a chain, so that the two cannot come to read the table
// differently without a case failing.
TEST_P(Styles, SegmentAndChainStepInTheStylesColour)
{
    const auto &param = GetParam();
    DrawingRun run;
    auto database = run.Database("survey", StandardSurvey());
    std::string style = std::to_string(param.style);
    // For style 3 the map is L,3,3,4 then D,3,10,11 and the end marker. Points 10 and 11 are in
    // records 20 and 21, next to each other, so the chain has exactly one step.
    auto outcome = run.Draw(database, run.MapFile("L," + style + ",3,4\nD," + style + ",10,11\nL,0,0,0\n"));
    ASSERT_FALSE(outcome.Failed) << outcome.Failed->Text();

    // The expected lines are put together in drawing order. The pen lines are added for every
    // style, the two drawing lines only where the style has a colour or is the foreground.
    Trace drawn{"pen map 2"};
    if (param.draws)
        drawn.push_back(std::string("line map 1400 10300 5400 6300") + param.colour);
    // Closes the segment, marks the start of the chain and opens its step. The dot has no colour
    // after it, whatever the style.
    drawn.insert(drawn.end(), {"pen map 1", "point map 1400 11300", "pen map 2"});
    if (param.draws)
        drawn.push_back(std::string("lineto map 2400 11300") + param.colour);
    drawn.push_back("pen map 1");
    ExpectTrace(outcome.Lines, Join({FullHdOpening(), drawn, LegendLines()}));
}

// Covers the styles 1 to 8 that draw, and the values just outside them, 0 and 9, with -1 for a
// negative one. Style 1 passes no colour at all, which is not the same as passing black.
INSTANTIATE_TEST_SUITE_P(DrawMap, Styles,
                         testing::Values(StyleCase{"Foreground", 1, ""}, StyleCase{"Blue", 2, " 0 0 250"},
                                         StyleCase{"Red", 3, " 250 0 0"}, StyleCase{"OrangeBrown", 4, " 200 120 0"},
                                         StyleCase{"Purple", 5, " 200 0 200"}, StyleCase{"DarkYellow", 6, " 200 200 0"},
                                         StyleCase{"DarkCyan", 7, " 0 200 200"}, StyleCase{"Green", 8, " 0 200 0"},
                                         StyleCase{"Zero", 0, "", false}, StyleCase{"Nine", 9, "", false},
                                         StyleCase{"MinusOne", -1, "", false}),
                         [](const auto &row) { return std::string(row.param.name); });

// ------------------------------------------------------------ symbols

struct SymbolCase
{
    const char *name;
    // Stands in the mode place. Code 25 prints the elevation of the point; the other codes that
    // draw print a fixed text.
    int32_t code;
    int32_t point;
    // A dot in black and then the text, or nothing for a code outside the table. A printed
    // elevation keeps a blank where a minus sign would stand: 100 becomes " 100" and -3.5 becomes
    // "-3.5".
    Trace drawn;
};

void PrintTo(const SymbolCase &param, std::ostream *out) { *out << param.name; }

class Symbols : public testing::TestWithParam<SymbolCase>
{
};

// Draws a single symbol, so whatever lies between the opening and the legend comes from that code
// alone.
TEST_P(Symbols, DotAndText)
{
    const auto &param = GetParam();
    DrawingRun run;
    auto database = run.Database("survey", StandardSurvey());
    // The last value of the symbol is 0, but only a first point of 0 ends the map, so the
    // instruction is still carried out.
    auto outcome = run.Draw(
        database, run.MapFile("P," + std::to_string(param.code) + "," + std::to_string(param.point) + ",0\nL,0,0,0\n"));
    ASSERT_FALSE(outcome.Failed) << outcome.Failed->Text();
    // With an empty drawn list the legend must follow the opening directly: an unknown code is
    // passed over without a line and without a failure.
    ExpectTrace(outcome.Lines, Join({FullHdOpening(), param.drawn, LegendLines()}));
}

// Point 4 lies at (5400, 6300). The texts are written as code points where
// Latin and Greek letters look alike.
INSTANTIATE_TEST_SUITE_P(
    DrawMap, Symbols,
    testing::Values(
        SymbolCase{"SummitLatinK", 1, 4, {"point map 5400 6300 0 0 0", "print map \"\u004b\""}},
        SymbolCase{"PineGreekPi", 11, 4, {"point map 5400 6300 0 0 0", "print map \"\u03a0\""}},
        SymbolCase{"PlaneTreeLatinT", 12, 4, {"point map 5400 6300 0 0 0", "print map \"\u0054\""}},
        SymbolCase{"CypressLatinU", 13, 4, {"point map 5400 6300 0 0 0", "print map \"\u0055\""}},
        SymbolCase{"WellLatinW", 20, 4, {"point map 5400 6300 0 0 0", "print map \"\u0057\""}},
        SymbolCase{"SpringGreekBeta", 2, 4, {"point map 5400 6300 0 0 0", "print map \"\u0392\""}},
        SymbolCase{"HutGreekLambda", 3, 4, {"point map 5400 6300 0 0 0", "print map \"\u039b\""}},
        SymbolCase{"HouseGreekSigma", 4, 4, {"point map 5400 6300 0 0 0", "print map \"\u03a3\""}},
        SymbolCase{"ChurchPlusGreekOmicron", 5, 4, {"point map 5400 6300 0 0 0", "print map \"\u002b\u03bf\""}},
        SymbolCase{"ElevationZero", 25, 4, {"point map 5400 6300 0 0 0", "print map \" 0\""}},
        SymbolCase{"ElevationWhole", 25, 1, {"point map 400 12300 0 0 0", "print map \" 100\""}},
        SymbolCase{"ElevationNegative", 25, 3, {"point map 1400 10300 0 0 0", "print map \"-3.5\""}},
        // Point 5 is in records 8 and 9: the later one counts.
        SymbolCase{"ElevationOfADuplicatedPoint", 25, 5, {"point map 7400 3300 0 0 0", "print map \" 222.25\""}},
        SymbolCase{"CodeZero", 0, 4, {}}, SymbolCase{"CodeSix", 6, 4, {}}, SymbolCase{"CodeTen", 10, 4, {}},
        SymbolCase{"CodeFourteen", 14, 4, {}}, SymbolCase{"CodeTwentySix", 26, 4, {}},
        SymbolCase{"CodeMinusOne", -1, 4, {}}),
    [](const auto &row) { return std::string(row.param.name); });

// ------------------------------------------------------------ chains by record order

TEST(DrawMapChain, FollowsRecordsNotPointNumbers)
{
    DrawingRun run;
    // A chain looks up the number after its start, here 11 in record 22, and walks the records
    // from there to the one of its end point. In this survey that differs from walking the
    // numbers: going by numbers, 10 to 12 would draw to 11 and then to 12.
    auto database = run.Database("swapped", SwappedSurvey());
    // 10 -> 11: from the record of 11 (22) to the record of 11: one line,
    // straight to point 11, passing 12 by. 10 -> 12: from record 22 to
    // record 21: no line at all.
    auto outcome = run.Draw(database, run.MapFile("D,3,10,11\nD,3,10,12\nL,0,0,0\n"));
    ASSERT_FALSE(outcome.Failed) << outcome.Failed->Text();
    // Both dots are point 10, one for each chain. The second has no pen lines after it, since the
    // pen is changed inside a step and that chain has none.
    ExpectTrace(outcome.Lines, Join({FullHdOpening(),
                                     {"point map 1400 11300", "pen map 2", "lineto map 2400 11300 250 0 0", "pen map 1",
                                      "point map 1400 11300"},
                                     LegendLines()}));
}

// ------------------------------------------------------------ the database and the frame

struct DatabaseCase
{
    const char *name;
    // A point number outside 0 to 10000, the range that the index of a drawing run covers.
    int32_t number;
};

void PrintTo(const DatabaseCase &param, std::ostream *out) { *out << param.name; }

class OutOfRangeDatabase : public testing::TestWithParam<DatabaseCase>
{
};

// The numbers are checked for the whole database before anything is asked of the window system,
// even when the map file never uses the bad point.
TEST_P(OutOfRangeDatabase, FailsAtTheIndexBeforeAnyLayout)
{
    DrawingRun run;
    auto points = StandardSurvey();
    // The standard survey fills records 4 to 25, so this point gets the record that the message
    // must name. Its place (50, 50) is inside the corners and leaves the scales alone.
    points.push_back({GetParam().number, 50, 50, 0}); // record 26
    // Building accepts the number; the refusal comes only when the database is drawn.
    auto database = run.Database("survey", points);
    auto outcome = run.Draw(database, run.MapFile("L,0,0,0\n"));
    // Not even a layout line may be there.
    ExpectTrace(outcome.Lines, {});
    ASSERT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Failed->Kind(), FailureKind::PointRange);
    EXPECT_EQ(outcome.Failed->Text(), "Η σχεδίαση δεν ξεκίνησε: η εγγραφή 26 της βάσης δεδομένων «" + PathText(database)
                                          + "» έχει τον αριθμό σημείου " + std::to_string(GetParam().number)
                                          + ", έξω από τα όρια 0 έως 10000· μια τέτοια βάση δεν σχεδιάζεται");
}

// One case on each side: the first number above the range and the first below it.
INSTANTIATE_TEST_SUITE_P(DrawMap, OutOfRangeDatabase,
                         testing::Values(DatabaseCase{"AboveTheHighest", 10001}, DatabaseCase{"Negative", -1}),
                         [](const auto &row) { return std::string(row.param.name); });

// The scale is worked out between the layout and the clearing, so a survey without width stops the
// run with the windows already sized but the canvases untouched.
TEST(DrawMapDatabase, ZeroExtentFailsAfterTheLayoutBeforeTheClears)
{
    DrawingRun run;
    // X is 5 for all three points, so its extent is 5 - 5 = 0, while Y runs from 0 to 20. Only the
    // division for X can fail here, which is why the message names X.
    auto database = run.Database("column", {{1, 5, 0, 0}, {2, 5, 10, 0}, {3, 5, 20, 0}});
    auto outcome = run.Draw(database, run.MapFile("L,0,0,0\n"));
    ExpectTrace(outcome.Lines, FullHdLayout());
    ASSERT_TRUE(outcome.Failed);
    EXPECT_EQ(outcome.Failed->Kind(), FailureKind::DivisionByZero);
    EXPECT_EQ(outcome.Failed->Text(), "Η σχεδίαση δεν ξεκίνησε: διαίρεση με το μηδέν: όλα τα σημεία της βάσης έχουν "
                                      "την ίδια X, οπότε δεν βγαίνει κλίμακα για τον χάρτη");
}

// Two databases are drawn one after the other in the same session, with the same map file. An
// index entry left over from the first would let the second find a point that it does not have.
TEST(DrawMapDatabase, IndexIsFreshForEachDatabase)
{
    DrawingRun run;
    auto withSeven = run.Database("a", StandardSurvey());
    // Three points in records 4 to 6. In the other database point 7 is in record 25, which is past
    // the end of this one.
    auto withoutSeven = run.Database("b", {{1, 0, 0, 0}, {2, 100, 119, 0}, {3, 10, 20, 0}});
    auto map = run.MapFile("P,1,7,0\nL,0,0,0\n");

    // This run has to come first and succeed: it is the one that puts point 7 into the index.
    auto first = run.Draw(withSeven, map);
    ASSERT_FALSE(first.Failed) << first.Failed->Text();
    // Point 7 is at (60, 40), so X is 100 x 60 + 400 = 6400 and Y is 100 x (119 - 40) + 400 =
    // 8300.
    ExpectTrace(first.Lines, Join({FullHdOpening(), {"point map 6400 8300 0 0 0", "print map \"K\""}, LegendLines()}));

    auto second = run.Draw(withoutSeven, map);
    // The opening is complete, because the database itself is sound; the run fails only when the
    // symbol looks up its point.
    ExpectTrace(second.Lines, FullHdOpening());
    ASSERT_TRUE(second.Failed);
    EXPECT_EQ(second.Failed->Kind(), FailureKind::NoRecord);
    EXPECT_EQ(second.Failed->Text(),
              "Η σχεδίαση σταμάτησε στην εντολή 1 (γραμμή 1): το σημείο 7 δεν υπάρχει στη βάση δεδομένων");
}

TEST(DrawMapFrame, ScreenWiderThanSixteenBitsIsTakenAsTheWidest)
{
    // Sizes go to the window system as int16_t, whose highest value is 32767. A width of 38400
    // that was merely cut to 16 bits would arrive as 38400 - 65536 = -27136.
    DrawingRun run({38400, 16200});
    auto database = run.Database("survey", StandardSurvey());
    // The map holds no instruction, so the trace shows the layout alone. The legend's left edge
    // follows from the widths: 295 + 22707 + 295 = 23297.
    auto outcome = run.Draw(database, run.MapFile("L,0,0,0\n"));
    ASSERT_FALSE(outcome.Failed) << outcome.Failed->Text();
    // 32767 x 0.9 = 29490.3; its margin 294.9 -> 295, legend 5898, map
    // 29490 - 3 x 295 - 5898 = 22707.
    ExpectTrace(outcome.Lines,
                Join({{"width mapwindow 32767", "height mapwindow 16200", "width map 22707", "height map 12720",
                       "top map 130", "left map 295", "width legend 5898", "height legend 12700", "top legend 130",
                       "left legend 23297", "clear map", "clear legend", "pointer crosshair"},
                      LegendLines()}));
}

// With one scale for both directions X would use 100 twips per unit like Y, and point 2 would land
// at 10400. With separate scales X fills the width of the map and only Y stays at 100.
TEST(DrawMapFrame, SeparateScalesStretchTheMap)
{
    DrawingRun run;
    // Has to be set before Draw, which works out the scales.
    run.State().UniformScale = false;
    auto database = run.Database("survey", StandardSurvey());
    // ScaleX 19159 / 100 = 191.59: point 2 at X 100 lands at 19559.
    auto outcome = run.Draw(database, run.MapFile("L,1,1,2\nL,0,0,0\n"));
    ASSERT_FALSE(outcome.Failed) << outcome.Failed->Text();
    ExpectTrace(outcome.Lines,
                Join({FullHdOpening(), {"pen map 2", "line map 400 12300 19559 400", "pen map 1"}, LegendLines()}));
}

TEST(DrawMapFrame, MapFileThatCannotBeOpenedDrawsNothing)
{
    DrawingRun run;
    auto database = run.Database("survey", StandardSurvey());
    // Same folder as the database, but a name that was never written, so the folder exists and
    // only the file is missing.
    auto missing = std::filesystem::path(database).replace_filename("missing.img");
    auto outcome = run.Draw(database, missing);
    // The map file is opened before the layout, so a wrong name leaves the windows as they were.
    ExpectTrace(outcome.Lines, {});
    ASSERT_TRUE(outcome.Failed);
    // Only the kind is checked, not the text of the message.
    EXPECT_EQ(outcome.Failed->Kind(), FailureKind::Open);
}

// The messages expected in this file are built with PathText, so its treatment of odd bytes is
// checked here by itself, beside the escaping of TraceText. U+0085 is two bytes in UTF-8 but must
// come out as a single escape.
TEST(TraceTextOfFailures, IsValidJsonWhateverTheBytes)
{
    // Control characters, C0 and C1, are escaped; a file name in bytes
    // that are not UTF-8 shows U+FFFD for them.
    EXPECT_EQ(TraceText("a\tb\u0085c\"\\"), "\"a\\u0009b\\u0085c\\\"\\\\\"");
#if defined(_WIN32)
    // There a name is UTF-16, which a lone surrogate breaks.
    EXPECT_EQ(PathText(std::filesystem::path(L"no\xD800such.txt")), "no\uFFFDsuch.txt");
#else
    // The byte FF never occurs in UTF-8, so it is replaced by one U+FFFD and the characters around
    // it stay. The escape ends before the s, which is no hexadecimal digit.
    EXPECT_EQ(PathText(std::filesystem::path("no\xffsuch.txt")), "no\uFFFDsuch.txt");
#endif
}

} // namespace
} // namespace chartis::test
