// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Drawing runs over damaged or odd files: each fails where the rules say,
// with what was drawn before the failure left on the canvas and no legend,
// or draws without complaint.

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/faults/faultsupport.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Records 1 to 3 are the header: (3, 0, 0, 0), (3, 990, 2080.5, 0),
// (3, 1050.25, 2000, 0); points 1, 2 and 3 follow in records 4 to 6, at
// canvas (1878, 12300), (9307, 10711) and (400, 400) on a 1920 x 1080 screen.
const std::string ExampleList = "1, 1000.00, 2000.00, 120.5\n"
                                "2, 1050.25, 2010.75, 118.0\n"
                                "3, 990.00, 2080.50, 131.2\n"
                                "0, 0, 0, 0\n";

// Runs the real build over ExampleList in a scratch folder and hands back the file's bytes, so the
// cases below damage a genuine database and not a hand-written imitation. The result is six
// records of 28 bytes, 168 in all: three of header, then points 1, 2 and 3.
std::string ExampleDatabase()
{
    TempFolder scratch;
    Session session;
    BuildDatabase(session, scratch.Write("list.txt", ExampleList), scratch / "points.raf");
    return test::ReadFileBytes(scratch / "points.raf");
}

// Changes one field of record n in a database's bytes: the number at
// offset 0, or a double at offset 4 (X), 12 (Y) or 20 (elevation).
std::string WithNumber(std::string bytes, int record, int32_t number)
{
    // The shift works on the unsigned bits, lowest byte first. Records count from 1, so record 5
    // starts at byte 4 * 28 = 112, and the number 10001 (0x2711) is stored there as 11 27 00 00.
    // The string must already hold the whole record, since the indexing checks no bounds.
    auto value = static_cast<uint32_t>(number);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>((record - 1) * 28 + i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string WithDouble(std::string bytes, int record, int offset, double number)
{
    // The bit pattern is copied as it stands, so NaN and the infinities reach the file unchanged.
    // Record 3 with offset 12 fills bytes 2 * 28 + 12 = 68 to 75.
    auto value = std::bit_cast<uint64_t>(number);
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<size_t>((record - 1) * 28 + offset + i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// The header's corners exchanged: record 2 holds (1050.25, 2000), record 3
// (990, 2080.5), so that both extents are negative.
std::string SwappedCorners()
{
    // The X extent becomes 990 - 1050.25 = -60.25 and the Y extent 2000 - 2080.5 = -80.5. The
    // first corner still lands at canvas 400, 400, and the negative scale times a negative
    // distance keeps the points on the positive side: point 2, with X 1050.25, is expected at 400
    // across, and point 3 at 19559, 25998.
    auto bytes = WithDouble(ExampleDatabase(), 2, 4, 1050.25);
    bytes = WithDouble(bytes, 2, 12, 2000);
    bytes = WithDouble(bytes, 3, 4, 990);
    return WithDouble(bytes, 3, 12, 2080.5);
}

// NaN equals nothing, itself included, so a NaN corner doesn't count as equal to the other corner:
// its case expects Overflow at the first point, not DivisionByZero.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Infinity minus itself is NaN, not zero, yet two equal infinite corners are expected to end as
// DivisionByZero. Corners of opposite sign differ, and are expected to overflow at the first point
// instead.
constexpr double Infinity = std::numeric_limits<double>::infinity();

// One run: the database and map to draw, and what must come of it. The rows fill the fields by
// position, so a new field belongs at the end, with a default, or every row has to change.
struct DrawFaultCase
{
    // Becomes part of the test's name, so it must be unique among the rows and hold only letters,
    // digits and underscores.
    const char *Name;
    // A function rather than the bytes, so the build runs inside the test and not while the table
    // is being made. The test calls it twice and compares the results, so it must give the same
    // bytes each time.
    std::function<std::string()> Database;
    std::optional<std::string> Map;  // none: the map file does not exist
    std::optional<FailureKind> Kind; // none: the run ends normally
    // Looked for only when Kind is set; a row that ends normally leaves it unchecked.
    const char *Phrase;              // a part of the failure's text
    // Every line drawn on the map canvas, in order.
    std::vector<std::string> Drawn;
    // False in the rows that stop while the database is read in or the map file is opened, both of
    // which come before the sizing. Equal corners and faults in the instructions show up after it,
    // so those rows keep the default.
    bool LaidOut = true; // the map window was sized
};

// Holds no state of its own; it only ties the row type to the test below.
class DrawFault : public testing::TestWithParam<DrawFaultCase>
{
};

// Draws one row into a window system that records its calls as text lines, keeps the failure if
// there is one, then compares the recorded lines with the row. The same checks on the canvas,
// legend and layout serve both kinds of ending.
TEST_P(DrawFault, DrawsWhatTheRulesSay)
{
    const auto &row = GetParam();
    TempFolder folder;
    auto database = folder.Write("points.raf", row.Database());
    auto map = folder / "map.img";
    // Without map text the path is still passed to DrawMap, which then meets a name with no file
    // behind it.
    if (row.Map)
        test::WriteFileBytes(map, *row.Map);
    Session session;
    // Declared outside the try block, so the lines recorded before a failure are still there to be
    // checked after it.
    test::RecordingWindowSystem windows;

    std::optional<Failure> failure;
    try {
        DrawMap(session, windows, database, map);
    } catch (const Failure &caught) {
        // Copied, because the caught object does not outlive its handler. Only Failure is caught:
        // an exception of another type leaves the test body and fails the test.
        failure = caught;
    }

    if (row.Kind) {
        // Must be an ASSERT: it leaves the test before the next lines dereference an empty
        // optional.
        ASSERT_TRUE(failure.has_value()) << "the run ended normally";
        // The names are compared, not the enum values, so that a mismatch prints readable text.
        EXPECT_EQ(FailureKindName(failure->Kind()), FailureKindName(*row.Kind)) << failure->Text();
        EXPECT_NE(failure->Text().find(row.Phrase), std::string::npos) << failure->Text();
    } else {
        ASSERT_FALSE(failure.has_value()) << failure->Text();
    }
    std::vector<std::string> drawn;
    int legendLines = 0;
    bool laidOut = false;
    for (const auto &line : windows.Lines()) {
        // The space after "map" matters: it keeps out calls on other targets whose names begin the
        // same way, such as mapwindow. Lines with other beginnings are passed over, so a row lists
        // only what marks the canvas.
        if (line.starts_with("line map ") || line.starts_with("lineto map ") || line.starts_with("point map ")
            || line.starts_with("print map "))
            drawn.push_back(line);
        legendLines += line.starts_with("print legend ") ? 1 : 0;
        laidOut = laidOut || line.starts_with("width mapwindow ");
    }
    // The whole list must match in order. In PointOutsideTheDatabase, K,1,1,0 leaves its point and
    // its text, and the failing L,1,2,7 must add nothing.
    EXPECT_EQ(drawn, row.Drawn);
    // A legend that gains or loses a printed line changes the 12 here.
    EXPECT_EQ(legendLines, row.Kind ? 0 : 12) << "the legend is drawn only at a regular end";
    EXPECT_EQ(laidOut, row.LaidOut);
    // Makes the database afresh and compares it with the file the run has used.
    EXPECT_EQ(test::ReadFileBytes(database), row.Database()) << "a drawing run only reads";
}

// A header count of 3 calls for 3 + 3 = 6 records. A cut at 5 * 28 = 140 bytes leaves five whole
// ones, a cut at 167 leaves the sixth a byte short, and both fail at record 6. With the largest
// count in record 1 the file is intact, so the first record missed is 7. A closing false in a row
// is LaidOut.
INSTANTIATE_TEST_SUITE_P(
    Runs, DrawFault,
    testing::Values(
        DrawFaultCase{"ExampleDrawn",
                      ExampleDatabase,
                      "L,1,1,2\nK,1,3,0\n0,0,0,0\n",
                      std::nullopt,
                      "",
                      {"line map 1878 12300 9307 10711", "point map 400 400 0 0 0", "print map \"K\""}},
        DrawFaultCase{"DatabaseShorterThanItsHeader",
                      [] { return ExampleDatabase().substr(0, 5 * 28); },
                      "0,0,0,0\n",
                      FailureKind::EndOfFile,
                      "τελείωσε πριν από την εγγραφή 6 (έχει 5 εγγραφές)",
                      {},
                      false},
        DrawFaultCase{"DatabaseCutInsideARecord",
                      [] { return ExampleDatabase().substr(0, 6 * 28 - 1); },
                      "0,0,0,0\n",
                      FailureKind::EndOfFile,
                      "τελείωσε πριν από την εγγραφή 6",
                      {},
                      false},
        DrawFaultCase{"PointCountFarBeyondTheFile",
                      [] { return WithNumber(ExampleDatabase(), 1, std::numeric_limits<int32_t>::max()); },
                      "0,0,0,0\n",
                      FailureKind::EndOfFile,
                      "τελείωσε πριν από την εγγραφή 7 (έχει 6 εγγραφές)",
                      {},
                      false},
        DrawFaultCase{"EmptyDatabase",
                      [] { return std::string(); },
                      "0,0,0,0\n",
                      FailureKind::EndOfFile,
                      "είναι κενή· δημιούργησέ την πρώτα",
                      {},
                      false},
        // Not empty: shorter than one record.
        DrawFaultCase{"DatabaseOfOneByte",
                      [] { return std::string(1, '\x03'); },
                      "0,0,0,0\n",
                      FailureKind::EndOfFile,
                      "έχει μόνο 1 byte, λιγότερα από μία εγγραφή (28 byte)",
                      {},
                      false},
        DrawFaultCase{"DatabaseOfTwentySevenBytes",
                      [] { return ExampleDatabase().substr(0, 27); },
                      "0,0,0,0\n",
                      FailureKind::EndOfFile,
                      "έχει μόνο 27 byte, λιγότερα από μία εγγραφή (28 byte)",
                      {},
                      false},
        // No build writes an infinite corner; two equal ones leave no
        // extent, and the text says so rather than blaming the points.
        DrawFaultCase{"EqualInfiniteCornersX",
                      [] { return WithDouble(WithDouble(ExampleDatabase(), 2, 4, Infinity), 3, 4, Infinity); },
                      "K,1,1,0\n0,0,0,0\n",
                      FailureKind::DivisionByZero,
                      "έχουν X ίσο με +∞",
                      {}},
        DrawFaultCase{"EqualInfiniteCornersY",
                      [] { return WithDouble(WithDouble(ExampleDatabase(), 2, 12, -Infinity), 3, 12, -Infinity); },
                      "K,1,1,0\n0,0,0,0\n",
                      FailureKind::DivisionByZero,
                      "έχουν Y ίσο με −∞",
                      {}},
        DrawFaultCase{"SwappedCornersDrawWithANegativeScale",
                      SwappedCorners,
                      "L,1,1,2\nL,3,2,3\nK,1,3,0\n0,0,0,0\n",
                      std::nullopt,
                      "",
                      {"line map 16379 400 400 3818", "line map 400 3818 19559 25998 250 0 0",
                       "point map 19559 25998 0 0 0", "print map \"K\""}},
        DrawFaultCase{"MapEndsInsideAnInstruction",
                      ExampleDatabase,
                      "L,1,1,2\nL,1,2",
                      FailureKind::EndOfFile,
                      "Η σχεδίαση σταμάτησε στην εντολή 2 (γραμμή 2): το αρχείο χάρτη",
                      {"line map 1878 12300 9307 10711"}},
        DrawFaultCase{"MapWithoutAnEndMarker",
                      ExampleDatabase,
                      "L,1,1,2\n",
                      FailureKind::EndOfFile,
                      "Η σχεδίαση σταμάτησε μετά την εντολή 1",
                      {"line map 1878 12300 9307 10711"}},
        DrawFaultCase{"MapFileMissing",
                      ExampleDatabase,
                      std::nullopt,
                      FailureKind::Open,
                      "δεν ανοίγει το αρχείο χάρτη",
                      {},
                      false},
        DrawFaultCase{"PointOutsideTheDatabase",
                      ExampleDatabase,
                      "K,1,1,0\nL,1,2,7\n0,0,0,0\n",
                      FailureKind::NoRecord,
                      "το σημείο 7 δεν υπάρχει",
                      {"point map 1878 12300 0 0 0", "print map \"K\""}},
        DrawFaultCase{"HugeCoordinateOverflows",
                      [] { return WithDouble(ExampleDatabase(), 6, 4, 1e300); },
                      "K,1,1,0\nK,1,3,0\n0,0,0,0\n",
                      FailureKind::Overflow,
                      "δεν χωρά σε ακέραιο 32 bit",
                      {"point map 1878 12300 0 0 0", "print map \"K\""}},
        DrawFaultCase{"NaNCoordinateOverflows",
                      [] { return WithDouble(ExampleDatabase(), 6, 12, NaN); },
                      "K,1,1,0\nK,1,3,0\n0,0,0,0\n",
                      FailureKind::Overflow,
                      "δεν χωρά σε ακέραιο 32 bit",
                      {"point map 1878 12300 0 0 0", "print map \"K\""}},
        DrawFaultCase{"NaNCornerOverflowsAtTheFirstPoint",
                      [] { return WithDouble(ExampleDatabase(), 2, 4, NaN); },
                      "K,1,1,0\n0,0,0,0\n",
                      FailureKind::Overflow,
                      "δεν χωρά σε ακέραιο 32 bit",
                      {}},
        DrawFaultCase{"InfiniteCornersOverflowAtTheFirstPoint",
                      [] { return WithDouble(WithDouble(ExampleDatabase(), 2, 4, -Infinity), 3, 4, Infinity); },
                      "K,1,1,0\n0,0,0,0\n",
                      FailureKind::Overflow,
                      "δεν χωρά σε ακέραιο 32 bit",
                      {}},
        DrawFaultCase{"PointNumberOutsideTheIndex",
                      [] { return WithNumber(ExampleDatabase(), 5, 10001); },
                      "0,0,0,0\n",
                      FailureKind::PointRange,
                      "έχει τον αριθμό σημείου 10001",
                      {},
                      false}),
    [](const auto &row) { return std::string(row.param.Name); });

// "points.raf/" names a folder: where points.raf is a file, the text says
// that the name ends in a slash, for the drawing run as for the build.
TEST(DrawFaults, DatabaseNameEndingInASlash)
{
    TempFolder folder;
    auto database = folder.Write("points.raf", ExampleDatabase());
    // A valid map, so that the database's name is the only thing left to fail on.
    auto map = folder.Write("map.img", "0,0,0,0\n");
    Session session;
    test::RecordingWindowSystem windows;
    // The slash is added to the text of the path, so the name differs from the existing file's by
    // that one character.
    auto slashed = fs::path(database.string() + "/");
    auto failure = test::ExpectFailure(FailureKind::Open, [&] { DrawMap(session, windows, slashed, map); });
    // The message must quote the name without its slash, since that is the file that exists.
    EXPECT_NE(failure.Text().find("το όνομα τελειώνει σε «/», άρα δείχνει φάκελο· το «" + PathText(database)
                                  + "» όμως είναι αρχείο"),
              std::string::npos)
        << failure.Text();
    // The failed run must neither remove the file nor make a folder of that name.
    EXPECT_EQ(test::NamesIn(folder.Path()), (std::set<std::string>{"map.img", "points.raf"}));
}

// A drawing run only reads: a database that may be read but not written,
// in a folder that may not be written, still draws.
TEST(DrawFaults, ReadOnlyDatabaseInAReadOnlyFolderDraws)
{
    // Permission bits do not hold root back, so as root the drawing would succeed whatever access
    // it asked for, and the test would prove nothing.
    if (!test::CanRunUnprivileged())
        GTEST_SKIP() << "running as root, and the user cannot be changed to one whom permission bits bind";
    TempFolder folder;
    auto locked = folder / "locked";
    fs::create_directory(locked);
    auto database = locked / "points.raf";
    // Written while the folder still allows it: a new file needs write permission on its folder,
    // which is why the folder is closed last.
    test::WriteFileBytes(database, ExampleDatabase());
    auto map = folder.Write("map.img", "L,1,1,2\n0,0,0,0\n");
    constexpr auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(database, readOnly);
    test::GiveToUnprivileged(database);
    test::GiveToUnprivileged(locked);
    // The execute bits let a path be followed through the folder; without them even reading
    // points.raf would be refused. Reading stays allowed so that the folder's names can be listed
    // at the end.
    fs::permissions(locked, readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);

    auto outcome = test::RunUnprivileged([&] {
        Session session;
        test::RecordingWindowSystem windows;
        DrawMap(session, windows, database, map);
    });

    // Separates a run that could not be made from one that failed to draw, and stops before the
    // empty outcome is dereferenced.
    ASSERT_TRUE(outcome.has_value()) << "the unprivileged run could not be made";
    EXPECT_FALSE(outcome->Failed) << outcome->Text;
    EXPECT_EQ(test::NamesIn(locked), std::set<std::string>{"points.raf"});
}

} // namespace
} // namespace chartis
