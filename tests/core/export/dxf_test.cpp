// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
// The DXF writer's pieces. Whole files are read back by ezdxf in
// tests/dxf; here what a reader could not tell apart.
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "core/export/dxf.h"
#include "core/io/wholefile.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/text/utf8.h"
#include "tests/core/recordbytes.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::ExpectFailure;
using test::FolderEntries;
using test::ReadFileBytes;
using test::TempFolder;

// from_chars ignores the locale and tells where it stopped, so text left over after the number is
// noticed as well. On an error the value stays 0 and the caller's comparison goes on with that.
double ReadBack(const std::string &text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(error, std::errc()) << text;
    EXPECT_EQ(end, text.data() + text.size()) << text;
    return value;
}

TEST(DxfNumber, ReadsBackAsTheSameDoubleBitForBit)
{
    // Picks the hard cases: zero with either sign, the smallest and the largest double, and the
    // neighbour just below 412250, which a rounded text would turn into 412250 itself.
    for (double value : {412250.123456789, 4423420.987654321, 0.1, 1.0 / 3, -3.5, 0.0, -0.0, 1e-300,
                         std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                         std::nextafter(412250.0, 0.0), 1e21, 123456789012345680.0}) {
        double back = ReadBack(DxfNumber(value));
        // Compares bytes because == holds 0.0 and -0.0 equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << DxfNumber(value);
    }
}

TEST(DxfNumber, IsTheShortestText)
{
    // Fixed texts, since the round trip above would also accept needless digits. A whole number
    // gets no decimal point, and a small one takes an exponent of two digits.
    EXPECT_EQ(DxfNumber(412250.5), "412250.5");
    EXPECT_EQ(DxfNumber(500), "500");
    EXPECT_EQ(DxfNumber(0.1), "0.1");
    EXPECT_EQ(DxfNumber(-3.5), "-3.5");
    EXPECT_EQ(DxfNumber(1e-7), "1e-07");
}

TEST(NearestIndexedColour, PicksTheNearestPaletteColourButNeverSeven)
{
    struct Case
    {
        Colour Given;
        int32_t Index;
    };
    // {250, 0, 0} is not in the palette under index 1 but lies five steps of red from {255, 0, 0},
    // which is, so it gets 1 too.
    for (auto [given, index] : {Case{{255, 0, 0}, 1}, Case{{250, 0, 0}, 1}, Case{{0, 0, 250}, 5}, Case{{0, 255, 0}, 3},
                                Case{{255, 255, 255}, 255}, // 7 would turn black on a white background
                                Case{{128, 128, 128}, 8}, Case{{165, 82, 0}, 32}, Case{{0, 165, 165}, 132}}) {
        // The casts make the channels print as numbers and not as characters.
        EXPECT_EQ(NearestIndexedColour(given), index)
            << int(given.Red) << "," << int(given.Green) << "," << int(given.Blue);
    }
}

TEST(TrueColourValue, IsRedGreenBlueInOneNumber)
{
    // Red takes the highest byte, green the middle one and blue the lowest: 200 is C8, 120 is 78
    // and 0 is 00, which gives C87800.
    EXPECT_EQ(TrueColourValue({200, 120, 0}), 0xC87800);
    EXPECT_EQ(TrueColourValue({0, 0, 250}), 250);
}

class StreamedWholeFile : public testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so each starts with an empty folder and can
    // compare its whole contents.
    TempFolder folder;
};

// Leaving the inner block destroys the writer without a Commit, as an exception during an export
// would.
TEST_F(StreamedWholeFile, WithoutCommitTheOldFileStaysAndNoWorkFileIsLeft)
{
    auto target = folder.Write("out.dxf", "OLD");
    {
        WholeFileWriter writer(target, FileRole::DxfFile);
        writer.Write("NEW, much longer than the old one");
        // The work file must lie beside the target, because a rename cannot cross from one file
        // system to another.
        EXPECT_EQ(writer.WorkFile().parent_path(), folder.Path());
        // The new text can already be read in the work file while the target still holds the old
        // one.
        EXPECT_EQ(ReadFileBytes(writer.WorkFile()), "NEW, much longer than the old one");
        EXPECT_EQ(ReadFileBytes(target), "OLD");
    }
    EXPECT_EQ(ReadFileBytes(target), "OLD");
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"out.dxf"}));
}

TEST_F(StreamedWholeFile, CommitPutsTheNewFileInPlaceWithTheOldPermissions)
{
    auto target = folder.Write("out.dxf", "OLD");
    // Set before the writer is made, to a mix that a newly created file would not usually get, so
    // that a match means it was carried over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WholeFileWriter writer(target, FileRole::DxfFile);
    writer.Write("NEW");
    writer.Write(" FILE");
    // The writer is still alive during the checks below, so Commit itself has to finish the
    // replacement and not leave it to the destructor.
    writer.Commit();
    EXPECT_EQ(ReadFileBytes(target), "NEW FILE");
    // Not every system keeps these bits as they were set; there the contents alone are checked.
    if (test::PermissionBitsWork()) {
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"out.dxf"}));
}

TEST_F(StreamedWholeFile, ALinkKeepsPointingToTheReplacedFile)
{
    if (!test::SymbolicLinksWork())
        GTEST_SKIP() << "no symbolic links here";
    auto real = folder.Write("real.dxf", "OLD");
    // The target is relative and is resolved from the folder of the link.
    fs::create_symlink("real.dxf", folder / "link.dxf");
    WholeFileWriter writer(folder / "link.dxf", FileRole::DxfFile);
    writer.Write("NEW");
    writer.Commit();
    // Renaming the new file onto the link's own path would put a plain file in its place and leave
    // real.dxf with the old text.
    EXPECT_TRUE(fs::is_symlink(folder / "link.dxf"));
    EXPECT_EQ(ReadFileBytes(real), "NEW");
}

TEST_F(StreamedWholeFile, AMissingFolderFailsNamingTheFile)
{
    // The constructor must throw, before a byte is written. The message takes its wording from the
    // file's role.
    auto failure = ExpectFailure(FailureKind::Open,
                                 [&] { WholeFileWriter writer(folder / "none" / "out.dxf", FileRole::DxfFile); });
    EXPECT_NE(failure.Text().find("το αρχείο DXF"), std::string::npos) << failure.Text();
}

// Points 1 (0, 100), 2 (100, 0), 3 (50, 50).
class Export : public testing::Test
{
protected:
    void SetUp() override
    {
        // Three header records, each with the number of points, the second and third holding the
        // corners (0, 100) and (100, 0). The points follow from record 4, so point 1 is record 4
        // and point 3 is record 6.
        test::WriteDatabase(
            folder / "db.raf",
            {{3, 0, 0, 0}, {3, 0, 100, 0}, {3, 100, 0, 0}, {1, 0, 100, 10}, {2, 100, 0, 20}, {3, 50, 50, 30}});
    }
    TempFolder folder;
};

TEST_F(Export, LeavesTheSessionAsItWas)
{
    Session session;
    // Sets values a fresh session would hardly have, so that a reset to the defaults is noticed as
    // well as a change made by the run.
    session.UniformScale = false;
    session.PointIndex[7] = 5; // left by an earlier drawing run
    session.RecordBuffer = {9, 1, 2, 3};
    Session before = session;
    auto map = folder.Write("map.img", "L, 1, 1, 2\nK, 25, 3, 0\nL, 0, 0, 0\n");
    ExportDxf(session, folder / "db.raf", map, folder / "out.dxf");
    EXPECT_EQ(session.PointIndex, before.PointIndex);
    EXPECT_EQ(session.RecordBuffer.Number, 9);
    EXPECT_EQ(session.Frame.ScaleX, before.Frame.ScaleX);
    EXPECT_EQ(session.PointCount, before.PointCount);
    // Shows that the export really ran; otherwise an unchanged session would prove nothing.
    EXPECT_TRUE(fs::exists(folder / "out.dxf"));
}

TEST_F(Export, AFailingRunWritesNoFile)
{
    // The first instruction can be drawn, and the second asks for point 9, which the database
    // lacks, so the run breaks off halfway.
    auto map = folder.Write("map.img", "L, 1, 1, 2\nL, 1, 1, 9\nL, 0, 0, 0\n");
    ExpectFailure(FailureKind::NoRecord, [&] { ExportDxf(Session{}, folder / "db.raf", map, folder / "out.dxf"); });
    // The exact set of names also rules out a work file left behind under some other name.
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"db.raf", "map.img"}));
}

TEST_F(Export, AnElevationThatIsNoNumberFailsAtItsInstruction)
{
    // Replaces the database from SetUp. Point 2 is the second after the three header records,
    // hence the record 5 that the message must name.
    test::WriteDatabase(folder / "db.raf", {{2, 0, 0, 0},
                                            {2, 0, 100, 0},
                                            {2, 100, 0, 0},
                                            {1, 0, 100, 10},
                                            {2, 100, 0, std::numeric_limits<double>::quiet_NaN()}});
    auto map = folder.Write("map.img", "L, 1, 1, 2\nL, 0, 0, 0\n");
    auto failure = ExpectFailure(FailureKind::BadValue,
                                 [&] { ExportDxf(Session{}, folder / "db.raf", map, folder / "out.dxf"); });
    EXPECT_NE(failure.Text().find("εντολή 1"), std::string::npos) << failure.Text();
    EXPECT_NE(failure.Text().find("σημείο 2 (εγγραφή 5)"), std::string::npos) << failure.Text();
    EXPECT_FALSE(fs::exists(folder / "out.dxf"));
}

TEST_F(Export, AFolderThatIsNotThereFailsBeforeTheRun)
{
    // The map file is missing too: the run would fail on it.
    auto failure = ExpectFailure(FailureKind::Open, [&] {
        ExportDxf(Session{}, folder / "db.raf", folder / "none.img", folder / "none" / "out.dxf");
    });
    // A missing map could fail on opening just as well, so the kind alone does not tell the two
    // apart; the name of the DXF file in the text does.
    EXPECT_NE(failure.Text().find("αρχείο DXF"), std::string::npos) << failure.Text();
}

// The export's first run measures and its second writes; a watcher is
// told both. At the end of the first run it changes an input, as another
// program (or the user in another window) might while a long export runs.
class ChangeAfterMeasuring : public DrawObserver
{
public:
    explicit ChangeAfterMeasuring(std::function<void()> change) : change_(std::move(change)) {}
    void InstructionsEnded(int64_t) override
    {
        // Counts each run that ends but makes the change after the first one alone, so the second
        // run reads inputs that differ from those measured.
        if (++runsEnded == 1)
            change_();
    }
    // Public so that the test can check that both runs took place.
    int runsEnded = 0;

private:
    std::function<void()> change_;
};

struct ChangedInput
{
    const char *Name;
    // Gets both paths, so that a row can rewrite whichever input it is about.
    std::function<void(const fs::path &database, const fs::path &map)> Change;
    // Prints the row by its name in GoogleTest's messages; a std::function has no readable form.
    friend void PrintTo(const ChangedInput &row, std::ostream *out) { *out << row.Name; }
};

// Export already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in that base a second time.
class ExportWhileChanged : public Export, public testing::WithParamInterface<ChangedInput>
{
};

TEST_P(ExportWhileChanged, FailsAndLeavesTheOldFileAndNoWorkFile)
{
    const auto database = folder / "db.raf";
    const auto map = folder.Write("map.img", "L, 1, 1, 2\nK, 25, 3, 0\nL, 0, 0, 0\n");
    const auto output = folder.Write("out.dxf", "OLD DXF");
    // The change is made from inside ExportDxf, when it reports the end of a run to the watcher,
    // so no thread or timing is involved.
    ChangeAfterMeasuring watcher([&] { GetParam().Change(database, map); });
    auto failure = ExpectFailure(FailureKind::Io,
                                 [&] { ExportDxf(Session{}, database, map, output, DxfExportScreen, &watcher); });
    // A count of 2 also means that the second run went to its end and the mismatch did not stop it
    // earlier.
    EXPECT_EQ(watcher.runsEnded, 2) << "the change must fall between the two runs";
    EXPECT_EQ(failure.Text(), "η βάση δεδομένων «" + PathText(database) + "» ή το αρχείο χάρτη «" + PathText(map)
                                  + "» άλλαξε όσο γινόταν η εξαγωγή· ξαναδοκίμασε όταν δεν αλλάζουν πια");
    // The finished second run must be thrown away: the old export keeps its bytes and the folder
    // holds no further file.
    EXPECT_EQ(ReadFileBytes(output), "OLD DXF");
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"db.raf", "map.img", "out.dxf"}));
}

// Each row alters something else that the first run measured, and each leaves inputs that are
// valid by themselves, so the failure can come only from comparing the two runs.
INSTANTIATE_TEST_SUITE_P(
    BetweenTheTwoRuns, ExportWhileChanged,
    testing::Values(
        // One more entity, and its handle.
        ChangedInput{"AnInstructionMore",
                     [](const fs::path &, const fs::path &map) {
                         // Adds a line from point 2 to point 3, so the second run meets one entity
                         // more than was counted.
                         EXPECT_TRUE(test::WriteFileBytes(map, "L, 1, 1, 2\nL, 1, 2, 3\nK, 25, 3, 0\nL, 0, 0, 0\n"));
                     }},
        // As many entities, on another style's layer.
        ChangedInput{"AnotherLineStyle",
                     [](const fs::path &, const fs::path &map) {
                         // Style 5 replaces style 1 and the number of instructions stays, so a
                         // count of entities would not notice it.
                         EXPECT_TRUE(test::WriteFileBytes(map, "L, 5, 1, 2\nK, 25, 3, 0\nL, 0, 0, 0\n"));
                     }},
        // The same instructions, a point moved: other extents.
        ChangedInput{
            "APointMoved",
            [](const fs::path &database, const fs::path &) {
                // Point 2 moves from X 100 to X 60. The header and the number of records stay the
                // same, so the size of the database does not give the change away.
                test::WriteDatabase(
                    database,
                    {{3, 0, 0, 0}, {3, 0, 100, 0}, {3, 100, 0, 0}, {1, 0, 100, 10}, {2, 60, 0, 20}, {3, 50, 50, 30}});
            }}),
    [](const testing::TestParamInfo<ChangedInput> &row) { return std::string(row.param.Name); });

} // namespace
} // namespace chartis
