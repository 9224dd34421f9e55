// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/build/databasebuild.h"

#if defined(_WIN32)
#include "core/text/win32.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "tests/core/recordbytes.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::DatabaseBytes;
using test::ExpectFailure;
using test::FolderEntries;
using test::Hex;
using test::ReadFileBytes;
using test::RecordsOf;
using test::TempFolder;

#if defined(_WIN32)
// Windows has no root, but wine run by root (as CI runs it) writes a
// read-only file all the same.
bool RunningAsRoot()
{
    // The function-local static runs the probe once and keeps the answer for later calls. A file
    // is made read-only and then opened for writing: if that works, permission bits hold this
    // process back from nothing, and tests that depend on a refusal have to be skipped.
    static const bool root = [] {
        TempFolder folder("chartis-root");
        auto file = folder.Write("file", "");
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        // Full permissions return before either way out of the lambda, since Windows will not
        // delete a file that is still marked read-only.
        fs::permissions(file, fs::perms::owner_all);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        // The handle was opened with share mode 0, so nothing else could open or delete the file
        // while it stayed open.
        CloseHandle(handle);
        return true;
    }();
    return root;
}
#else
// The effective user id counts here, not the real one: it is the one that decides whether
// permission bits are bypassed.
bool RunningAsRoot() { return geteuid() == 0; }
#endif

// Three points and the entry numbered 0 that ends the list. Several tests pair this text with
// ExampleDatabase, so a change to one needs the same change in the other.
const std::string ExampleList = "1, 1000.00, 2000.00, 120.5\n"
                                "2, 1050.25, 2010.75, 118.0\n"
                                "3, 990.00, 2080.50, 131.2\n"
                                "0, 0, 0, 0\n";
// The first three records are the header, and each carries the point count, here 3. Record 1 adds
// the end entry's values, record 2 the smallest X and largest Y (990, 2080.5), record 3 the
// largest X and smallest Y (1050.25, 2000). The points follow in list order from record 4. At 28
// bytes a record the six make 168 bytes, the offset where the rebuild tests expect old bytes to
// begin.
const std::vector<PointRecord> ExampleDatabase{
    {3, 0, 0, 0},           {3, 990, 2080.5, 0},        {3, 1050.25, 2000, 0},
    {1, 1000, 2000, 120.5}, {2, 1050.25, 2010.75, 118}, {3, 990, 2080.5, 131.2},
};

// A database of 100 points, numbered 101 to 200, as an earlier build left
// it: 103 records, 2884 bytes. Record 7 holds a number that no drawing
// run could index.
std::string HundredPointDatabase()
{
    // Point i gets X = i and Y = 99 - i, so X runs from 0 to 99 while Y falls from 99 to 0. That
    // gives the corner records (0, 99) and (99, 0).
    std::vector<PointRecord> records{{100, 0, 0, 0}, {100, 0, 99, 0}, {100, 99, 0, 0}};
    for (int32_t i = 0; i < 100; ++i)
        records.push_back({101 + i, double(i), double(99 - i), 500.0 + i});
    // Index 6 is record 7 counted from one, and it starts at byte 168. It is thus the first old
    // record left after a rebuild from ExampleList, so a reader that goes one record too far meets
    // this number. It replaces 104, which the database therefore lacks.
    records[6].Number = 10001;
    return DatabaseBytes(records);
}

// What a build must leave alone in the shared state.
void FillSession(Session &session)
{
    // The values all differ from one another, so a field that a build resets, or fills from
    // another one, shows up in ExpectSessionKept.
    session.Frame.MinX = -1;
    session.Frame.MaxX = 1;
    session.Frame.MinY = -2;
    session.Frame.MaxY = 2;
    session.Frame.ScaleX = 3;
    session.Frame.ScaleY = 4;
    session.Frame.MapWidth = 19959;
    session.PointCount = 42;
    session.PointIndex[7] = 99;
}

// Counterpart of FillSession: a field set there is checked here, and the two have to change
// together. RecordBuffer is left out because a build does use it, as BuildNew checks.
void ExpectSessionKept(const Session &session)
{
    EXPECT_EQ(session.Frame.MinX, -1);
    EXPECT_EQ(session.Frame.MaxX, 1);
    EXPECT_EQ(session.Frame.MinY, -2);
    EXPECT_EQ(session.Frame.MaxY, 2);
    EXPECT_EQ(session.Frame.ScaleX, 3);
    EXPECT_EQ(session.Frame.ScaleY, 4);
    EXPECT_EQ(session.Frame.MapWidth, 19959);
    EXPECT_EQ(session.PointCount, 42);
    EXPECT_EQ(session.PointIndex[7], 99);
}

// Compares in three steps, from the easiest failure to read to the strictest. Decoded records show
// which point is wrong, the size shows missing or surplus bytes, and the hex text settles every
// bit. The last step is needed for signed zeros: 0.0 == -0.0 holds for doubles, although their
// bytes differ.
void ExpectDatabase(const fs::path &path, const std::string &expected)
{
    auto bytes = ReadFileBytes(path);
    EXPECT_EQ(RecordsOf(bytes), RecordsOf(expected));
    EXPECT_EQ(bytes.size(), expected.size());
    EXPECT_EQ(Hex(bytes), Hex(expected));
}

// ---------------------------------------------------------------- lists into a new file

struct BuildCase
{
    // Becomes the last part of the test's name through the lambda at the instantiation, so it has
    // to be unique in the suite and made of letters, digits or underscores.
    const char *name;
    std::string list;
    std::vector<PointRecord> records; // the whole file, header first
};

class BuildNew : public testing::TestWithParam<BuildCase>
{
};

TEST_P(BuildNew, WritesEveryRecord)
{
    // Each case starts in a folder without a database, so the file's whole content comes from the
    // list and nothing old can follow the new records.
    const auto &c = GetParam();
    TempFolder folder;
    auto list = folder.Write("list.txt", c.list);
    auto database = folder / "db.raf";
    Session session;
    FillSession(session);

    BuildDatabase(session, list, database);

    ExpectDatabase(database, DatabaseBytes(c.records));
    // The exact set of names also proves that no work file stays behind after a successful build.
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"db.raf", "list.txt"}));
    ExpectSessionKept(session);
    // The header was written last, through the record buffer.
    EXPECT_EQ(session.RecordBuffer, c.records[2]);
}

// The end entry's values go into the header: with "0,5,6,7" record 1 is {2, 5, 6, 7}, and the
// corner records take the 7 as their elevation. They do not count as extents, so the smallest X
// there stays 10, not 5. A zero number ends the list only after the first entry: in
// FirstEntryNumberedZero "0,5,6,1" is stored as a point and gives the smallest X, 5, and the
// smallest Y, 6. The free-form case shows that values may run over line ends, with a byte order
// mark, tabs, commas and CRLF between them.
INSTANTIATE_TEST_SUITE_P(
    Lists, BuildNew,
    testing::Values(
        BuildCase{"ExampleOfFourEntries", ExampleList, ExampleDatabase},
        BuildCase{"FreeFormOfTheExample",
                  "\xEF\xBB\xBF"
                  "1 1000.00\t2000.00 , 120.5, 2,1050.25,\r\n2010.75\r\n118.0\r\n\r\n"
                  "3 990 2080.50 1.312e2 0 0 0 0\r\n",
                  ExampleDatabase},
        BuildCase{"FirstEntryNumberedZero",
                  "0,5,6,1\n2,7,8,2\n0,9,9,9\n",
                  {{2, 9, 9, 9}, {2, 5, 8, 9}, {2, 7, 6, 9}, {0, 5, 6, 1}, {2, 7, 8, 2}}},
        BuildCase{
            "NegativeCoordinates",
            "1,-10,-20,5\n2,-30,-5,6\n3,-15,-40,7\n0,0,0,0\n",
            {{3, 0, 0, 0}, {3, -30, -5, 0}, {3, -10, -40, 0}, {1, -10, -20, 5}, {2, -30, -5, 6}, {3, -15, -40, 7}}},
        BuildCase{"DuplicatePointNumbers",
                  "4,1,1,1\n4,2,2,2\n0,0,0,0\n",
                  {{2, 0, 0, 0}, {2, 1, 2, 0}, {2, 2, 1, 0}, {4, 1, 1, 1}, {4, 2, 2, 2}}},
        BuildCase{"EndEntryValuesInTheHeader",
                  "1,10,20,30\n2,11,19,31\n0,5,6,7\n",
                  {{2, 5, 6, 7}, {2, 10, 20, 7}, {2, 11, 19, 7}, {1, 10, 20, 30}, {2, 11, 19, 31}}},
        BuildCase{"TextAfterTheEndEntryNeverRead",
                  "1,10,20,30\n2,11,19,31\n0,0,0,0\nnot; a number,,\n\"",
                  {{2, 0, 0, 0}, {2, 10, 20, 0}, {2, 11, 19, 0}, {1, 10, 20, 30}, {2, 11, 19, 31}}},
        BuildCase{"OnePoint",
                  "8,100,200,300\n0,0,0,0",
                  {{1, 0, 0, 0}, {1, 100, 200, 0}, {1, 100, 200, 0}, {8, 100, 200, 300}}},
        BuildCase{"ElevationTakesNoPartInExtents",
                  "1,10,20,5000\n2,11,19,-9000\n0,0,0,0\n",
                  {{2, 0, 0, 0}, {2, 10, 20, 0}, {2, 11, 19, 0}, {1, 10, 20, 5000}, {2, 11, 19, -9000}}},
        BuildCase{"NumbersOutsideTheIndexAreStored",
                  "-1,1,1,1\n10001,2,2,2\n0,0,0,0\n",
                  {{2, 0, 0, 0}, {2, 1, 2, 0}, {2, 2, 1, 0}, {-1, 1, 1, 1}, {10001, 2, 2, 2}}},
        // The comparisons are strict: of two equal extents the first stays,
        // which the bytes of signed zeros show.
        BuildCase{"EqualExtentsKeepTheFirst",
                  "1,0,0,0\n2,-0.0,-0.0,0\n0,0,0,0\n",
                  {{2, 0, 0, 0}, {2, 0.0, 0.0, 0}, {2, 0.0, 0.0, 0}, {1, 0, 0, 0}, {2, -0.0, -0.0, 0}}},
        BuildCase{"EqualExtentsKeepTheFirstNegativeZero",
                  "1,-0.0,-0.0,0\n2,0,0,0\n0,0,0,0\n",
                  {{2, 0, 0, 0}, {2, -0.0, -0.0, 0}, {2, -0.0, -0.0, 0}, {1, -0.0, -0.0, 0}, {2, 0, 0, 0}}}),
    [](const auto &row) { return std::string(row.param.name); });

// Checks against a database file kept with the test data, not against bytes that DatabaseBytes
// makes. An error shared by the build and that helper would still show here. 168 bytes are six
// records of 28.
TEST(BuildDatabase, ExampleDataFileGivesTheExampleDatabase)
{
    TempFolder folder;
    auto database = folder / "db.raf";
    Session session;
    BuildDatabase(session, test::DataFile("coordinates-example.txt"), database);
    ExpectDatabase(database, ReadFileBytes(test::DataFile("coordinates-example.raf")));
    EXPECT_EQ(fs::file_size(database), 168u);
}

TEST(BuildDatabase, ManyPoints)
{
    TempFolder folder;
    std::string list;
    // Three empty records hold the header's place until the extents are filled in below, so that
    // the points land from record 4 on.
    std::vector<PointRecord> records{{}, {}, {}};
    constexpr int32_t count = 12000;
    for (int32_t i = 1; i <= count; ++i) {
        // The numbers stay within 1 to 10000 and start over: i = 9999 gives 10000, and i = 10000
        // gives 1 again. None is 0, which would end the list early. The coordinates are whole
        // numbers, halves or quarters, so the six decimals of std::to_string lose nothing and the
        // doubles read back are bit for bit the same.
        PointRecord point{1 + i % 10000, i * 0.5, 1e6 - i, i % 300 + 0.25};
        list += std::to_string(point.Number) + "," + std::to_string(point.X) + "," + std::to_string(point.Y) + ","
                + std::to_string(point.Elevation) + "\n";
        records.push_back(point);
    }
    list += "0,0,0,0\n";
    records[0] = {count, 0, 0, 0};
    // X grows with i and Y falls, so the first point gives the smallest X and largest Y (0.5,
    // 999999), and the last one the largest X and smallest Y (6000, 988000).
    records[1] = {count, 0.5, 1e6 - 1, 0};
    records[2] = {count, count * 0.5, 1e6 - count, 0};
    auto path = folder.Write("list.txt", list);
    Session session;
    BuildDatabase(session, path, folder / "db.raf");
    ExpectDatabase(folder / "db.raf", DatabaseBytes(records));
}

// ---------------------------------------------------------------- into an existing file

struct RebuildCase
{
    const char *name;
    // Content of the database before the build. An empty string still makes a file, so that case
    // differs from having no database at all.
    std::string old;
    std::string expected;
};

class Rebuild : public testing::TestWithParam<RebuildCase>
{
};

// A rebuild writes over the start of the old content and does not cut the file. With ExampleList
// the first 168 bytes are new: an old file of 200 bytes keeps its last 32, and one of 50 bytes is
// covered completely and grows to 168.
TEST_P(Rebuild, KeepsTheOldBytesPastTheNewRecords)
{
    const auto &c = GetParam();
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    auto database = folder / "db.raf";
    test::WriteFileBytes(database, c.old);
    Session session;
    BuildDatabase(session, list, database);
    ExpectDatabase(database, c.expected);
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"db.raf", "list.txt"}));
}

// The hundred-point file keeps 2884 - 168 = 2716 old bytes. The tail of 32 bytes in the last case
// is one record of 28 and 4 bytes more, which shows that the tail is kept by bytes and not by
// whole records.
INSTANTIATE_TEST_SUITE_P(
    OldFiles, Rebuild,
    testing::Values(RebuildCase{"HundredPointsThenThree", HundredPointDatabase(),
                                DatabaseBytes(ExampleDatabase) + HundredPointDatabase().substr(168)},
                    RebuildCase{"ShorterOldFile", std::string(50, '\x55'), DatabaseBytes(ExampleDatabase)},
                    RebuildCase{"EmptyOldFile", "", DatabaseBytes(ExampleDatabase)},
                    RebuildCase{"OldTailNotWholeRecords", std::string(200, '\x55'),
                                DatabaseBytes(ExampleDatabase) + std::string(32, '\x55')}),
    [](const auto &row) { return std::string(row.param.name); });

// Shows that the old tail does no harm to a reader: the count in the header, 3, bounds what is
// indexed, not the file's length.
TEST(BuildDatabase, DrawingRunReadsOnlyTheNewRecordsOfARebuiltFile)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    auto path = folder / "db.raf";
    test::WriteFileBytes(path, HundredPointDatabase());
    Session session;
    BuildDatabase(session, list, path);
    // The size is asserted first, because without an old tail the lookups below would prove
    // nothing.
    ASSERT_EQ(fs::file_size(path), 2884u);

    auto database = OpenPointDatabase(path);
    ReadDatabaseHeader(session, database);
    BuildPointIndex(session, database); // record 7 (point 10001) is not read
    EXPECT_EQ(session.PointCount, 3);
    // A lookup gives the record's position counted from one, and the three header records put the
    // first point at 4. For a number that is not indexed it gives 0.
    EXPECT_EQ(LookupPoint(session, 1), 4);
    EXPECT_EQ(LookupPoint(session, 2), 5);
    EXPECT_EQ(LookupPoint(session, 3), 6);
    // Point 101 stood in record 4 and has been overwritten. Point 150 is still in the file, in
    // record 53 of the old tail, but lies past the new count.
    EXPECT_EQ(LookupPoint(session, 101), 0);
    EXPECT_EQ(LookupPoint(session, 150), 0);
}

// ---------------------------------------------------------------- abandoned builds

std::string ManyEntriesThenBadValue()
{
    // The 5000 good entries make 140000 bytes of records before the bad value comes, so the build
    // is abandoned with much of its output already produced.
    std::string list;
    for (int i = 1; i <= 5000; ++i)
        list += std::to_string(i) + ",1,2,3\n";
    return list + "5001,1,x,3\n0,0,0,0\n";
}

struct AbandonCase
{
    const char *name;
    // An empty string and none are different cases: the first makes an empty file, which ends too
    // early (EndOfFile), the second leaves nothing to open (Open).
    std::optional<std::string> list; // none: no list file
    FailureKind kind;
};

class Abandoned : public testing::TestWithParam<AbandonCase>
{
protected:
    // Runs one case with or without an earlier database. In both, a failed build has to leave the
    // folder as it found it: same names, same bytes, no work file, and no database where there was
    // none.
    void Run(bool databaseExists)
    {
        const auto &c = GetParam();
        TempFolder folder;
        auto list = folder / "list.txt";
        if (c.list)
            test::WriteFileBytes(list, *c.list);
        auto database = folder / "db.raf";
        const std::string old = HundredPointDatabase();
        if (databaseExists)
            test::WriteFileBytes(database, old);
        // Taken after the input files are written and before the build, so any name added or lost
        // in between is the build's doing.
        auto before = FolderEntries(folder.Path());
        Session session;
        FillSession(session);

        auto failure = ExpectFailure(c.kind, [&] { BuildDatabase(session, list, database); });
        // The Greek text says that the database was not created. It has to be part of the message
        // whatever the kind of failure, so that the user learns the outcome as well as the cause.
        EXPECT_NE(failure.Text().find("δεν δημιουργήθηκε"), std::string::npos) << failure.Text();

        EXPECT_EQ(FolderEntries(folder.Path()), before);
        if (databaseExists) {
            EXPECT_EQ(Hex(ReadFileBytes(database)), Hex(old));
        } else {
            EXPECT_FALSE(fs::exists(database));
        }
        ExpectSessionKept(session);
    }
};

TEST_P(Abandoned, LeavesAnOldDatabaseAsItWas) { Run(true); }
TEST_P(Abandoned, CreatesNoDatabase) { Run(false); }

// In EndEntryLacksValues the number 0 alone does not end the list: all four values of the end
// entry are needed, and "0,5" runs into the end of the file. The semicolon case fails because only
// white space and commas separate values in the lists that are accepted here.
INSTANTIATE_TEST_SUITE_P(
    Lists, Abandoned,
    testing::Values(AbandonCase{"BadValueMidway", "1,1,2,3\n2,1,x,3\n0,0,0,0\n", FailureKind::BadValue},
                    AbandonCase{"BadValueAfterManyRecords", ManyEntriesThenBadValue(), FailureKind::BadValue},
                    AbandonCase{"Semicolons", "1;1;2;3\n0;0;0;0\n", FailureKind::BadValue},
                    AbandonCase{"PointNumberNotWhole", "1,1,2,3\n2.5,1,1,1\n0,0,0,0\n", FailureKind::BadValue},
                    AbandonCase{"MissingEndEntry", "1,1,2,3\n2,3,4,5\n", FailureKind::EndOfFile},
                    AbandonCase{"EndEntryLacksValues", "1,1,2,3\n2,3,4,5\n0,5\n", FailureKind::EndOfFile},
                    AbandonCase{"FewerThanFourValues", "1,2\n", FailureKind::EndOfFile},
                    AbandonCase{"EmptyList", "", FailureKind::EndOfFile},
                    AbandonCase{"NoList", std::nullopt, FailureKind::Open}),
    [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- one file by two names

struct SameFileCase
{
    const char *name;
    // Makes the two paths in the folder; the list is "list.txt".
    std::function<std::pair<fs::path, fs::path>(const fs::path &folder)> paths;
    // Set for cases whose paths function creates a symbolic link, so that they are skipped where
    // the system allows none. The check has to come before paths is called.
    bool symbolicLink = false;
};

class SameFileBuild : public testing::TestWithParam<SameFileCase>
{
};

// Writing the database over its own list would destroy the input. The two names must therefore be
// compared as files and not as text, which the spelling with "..", the hard link and the symbolic
// links each test in their own way.
TEST_P(SameFileBuild, FailsBeforeAnythingIsWritten)
{
    if (GetParam().symbolicLink && !test::SymbolicLinksWork())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    // The folder has to exist for "sub/../list.txt" to resolve to the list.
    fs::create_directory(folder / "sub");
    // Plain variables, not a structured binding: the lambda below captures them.
    auto paths = GetParam().paths(folder.Path());
    fs::path listPath = paths.first, databasePath = paths.second;
    // Taken after the paths function has run, since that may add a link to the folder.
    auto before = FolderEntries(folder.Path());
    Session session;
    FillSession(session);

    ExpectFailure(FailureKind::SameFile, [&] { BuildDatabase(session, listPath, databasePath); });

    EXPECT_EQ(ReadFileBytes(list), ExampleList);
    EXPECT_EQ(FolderEntries(folder.Path()), before);
    EXPECT_TRUE(FolderEntries(folder / "sub").empty());
    ExpectSessionKept(session);
}

INSTANTIATE_TEST_SUITE_P(Paths, SameFileBuild,
                         testing::Values(SameFileCase{"SamePath",
                                                      [](const fs::path &f) {
                                                          return std::pair{f / "list.txt", f / "list.txt"};
                                                      }},
                                         SameFileCase{
                                             "DotDotPath",
                                             [](const fs::path &f) {
                                                 return std::pair{f / "list.txt", f / "sub" / ".." / "list.txt"};
                                             }},
                                         SameFileCase{"HardLink",
                                                      [](const fs::path &f) {
                                                          fs::create_hard_link(f / "list.txt", f / "db.raf");
                                                          return std::pair{f / "list.txt", f / "db.raf"};
                                                      }},
                                         SameFileCase{"DatabaseIsALinkToTheList",
                                                      [](const fs::path &f) {
                                                          // The target is relative, and a relative target is
                                                          // resolved from the folder that holds the link, so
                                                          // this names the list beside it.
                                                          fs::create_symlink("list.txt", f / "db.raf");
                                                          return std::pair{f / "list.txt", f / "db.raf"};
                                                      },
                                                      true},
                                         SameFileCase{"ListIsALinkToTheDatabase",
                                                      [](const fs::path &f) {
                                                          fs::create_symlink("list.txt", f / "link.txt");
                                                          return std::pair{f / "link.txt", f / "list.txt"};
                                                      },
                                                      true}),
                         [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- databases that cannot be written

TEST(BuildDatabase, ReadOnlyDatabaseFailsOpenBeforeReading)
{
    // Root writes to a read-only file regardless of its bits, so the failure expected below would
    // not come.
    if (RunningAsRoot())
        GTEST_SKIP() << "running as root: permission bits do not stop root from writing";
    TempFolder folder;
    // Not a list at all: the database must fail first.
    auto list = folder.Write("list.txt", "nothing; here\n");
    auto database = folder / "db.raf";
    const std::string old = HundredPointDatabase();
    test::WriteFileBytes(database, old);
    fs::permissions(database, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto before = FolderEntries(folder.Path());
    Session session;

    // The list would fail with BadValue if it were read, so the kind Open proves that the database
    // is tried first.
    ExpectFailure(FailureKind::Open, [&] { BuildDatabase(session, list, database); });

    EXPECT_EQ(Hex(ReadFileBytes(database)), Hex(old));
    // The bits are compared too: a refused build must not make the old database writable on its
    // way out.
    EXPECT_EQ(fs::status(database).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(FolderEntries(folder.Path()), before);
}

TEST(BuildDatabase, ReadOnlyFolderFailsOpen)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "running as root: permission bits do not stop root from writing";
    if (!test::PermissionBitsWork())
        GTEST_SKIP() << "a folder's read-only attribute keeps no file out on Windows";
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    fs::create_directory(folder / "locked");
    // Read and execute let the owner list and enter the folder but create nothing in it, so no
    // database can be placed there.
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    Session session;
    ExpectFailure(FailureKind::Open, [&] { BuildDatabase(session, list, folder / "locked" / "db.raf"); });
    // Write permission comes back before the checks, because without it nothing inside the folder
    // could be deleted during cleanup.
    fs::permissions(folder / "locked", fs::perms::owner_all);
    EXPECT_TRUE(FolderEntries(folder / "locked").empty());
}

TEST(BuildDatabase, NoPlaceForTheDatabaseFailsOpenBeforeReading)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", "nothing; here\n");
    fs::create_directory(folder / "db.raf");
    Session session;
    // Three ways for the place to be unusable: an empty path, a folder that does not exist, and a
    // path that is itself a folder. The list holds no valid numbers, so Open again shows that the
    // failure comes before any reading.
    for (const auto &database : {fs::path(), folder / "missing" / "db.raf", folder / "db.raf"}) {
        SCOPED_TRACE(database.string());
        ExpectFailure(FailureKind::Open, [&] { BuildDatabase(session, list, database); });
    }
    // The build does not create missing folders on the way to the database.
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"db.raf", "list.txt"}));
    EXPECT_TRUE(FolderEntries(folder / "db.raf").empty());
}

// ---------------------------------------------------------------- links and permissions

TEST(BuildDatabase, SymbolicLinkKeepsPointingToTheReplacedFile)
{
    if (!test::SymbolicLinksWork())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    fs::create_directory(folder / "data");
    auto target = folder / "data" / "real.raf";
    test::WriteFileBytes(target, HundredPointDatabase());
    auto link = folder / "db.raf";
    // The target is written relative to the link's own folder. The check of read_symlink below
    // compares this same text, so a link recreated with an absolute target would fail.
    fs::create_symlink(fs::path("data") / "real.raf", link);
    Session session;

    BuildDatabase(session, list, link);

    // Asserted first: had the build replaced the link itself by a plain file, reading through the
    // name would still give the right bytes.
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("data") / "real.raf");
    ExpectDatabase(target, DatabaseBytes(ExampleDatabase) + HundredPointDatabase().substr(168));
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"data", "db.raf", "list.txt"}));
    // Only the target is in its folder, so no work file stays behind there either.
    EXPECT_EQ(FolderEntries(folder / "data"), (std::set<std::string>{"real.raf"}));
}

TEST(BuildDatabase, DanglingSymbolicLinkGetsItsFile)
{
    if (!test::SymbolicLinksWork())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    fs::create_directory(folder / "data");
    auto link = folder / "db.raf";
    // The link's folder exists but its file does not. The build has to create the file at the
    // target and leave the link in place.
    fs::create_symlink(fs::path("data") / "new.raf", link);
    Session session;

    BuildDatabase(session, list, link);

    ASSERT_TRUE(fs::is_symlink(link));
    ExpectDatabase(folder / "data" / "new.raf", DatabaseBytes(ExampleDatabase));
    EXPECT_EQ(FolderEntries(folder / "data"), (std::set<std::string>{"new.raf"}));
}

TEST(BuildDatabase, AbandonedBuildThroughALinkLeavesTheTarget)
{
    if (!test::SymbolicLinksWork())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    // One whole entry is followed by one of three values, so the build fails with EndOfFile after
    // it has already accepted a point.
    auto list = folder.Write("list.txt", "1,2,3,4\n5,6,7\n");
    fs::create_directory(folder / "data");
    auto target = folder / "data" / "real.raf";
    const std::string old = HundredPointDatabase();
    test::WriteFileBytes(target, old);
    auto link = folder / "db.raf";
    fs::create_symlink(fs::path("data") / "real.raf", link);
    Session session;

    ExpectFailure(FailureKind::EndOfFile, [&] { BuildDatabase(session, list, link); });

    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Hex(ReadFileBytes(target)), Hex(old));
    EXPECT_EQ(FolderEntries(folder / "data"), (std::set<std::string>{"real.raf"}));
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"data", "db.raf", "list.txt"}));
}

class KeptPermissions : public testing::TestWithParam<fs::perms>
{
};

TEST_P(KeptPermissions, OfAnExistingDatabase)
{
    auto perms = GetParam();
    // Only the owner's write bit is looked at, which among the modes below is missing in 0444
    // alone.
    bool writable = (perms & fs::perms::owner_write) != fs::perms::none;
    if (!writable && !RunningAsRoot())
        GTEST_SKIP() << "a read-only database is refused unless the build runs as root";
    // Under wine run by root, a read-only database is replaced by a
    // writable one: Windows itself refuses it to anyone.
    if (!test::PermissionBitsWork() && perms != fs::perms(0666))
        GTEST_SKIP() << "this system keeps no permission bits but read-only";
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    auto database = folder / "db.raf";
    test::WriteFileBytes(database, HundredPointDatabase());
    // The mode is set after the content is written, since a read-only file could not be filled by
    // an ordinary user. Setting it explicitly also keeps the process's umask out of the result.
    fs::permissions(database, perms);
    Session session;

    BuildDatabase(session, list, database);

    EXPECT_EQ(fs::status(database).permissions(), perms);
    ExpectDatabase(database, DatabaseBytes(ExampleDatabase) + HundredPointDatabase().substr(168));
}

INSTANTIATE_TEST_SUITE_P(Modes, KeptPermissions,
                         testing::Values(fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0666),
                                         fs::perms(0444)),
                         [](const auto &row) {
                             char name[16];
                             // Prints the mode in octal, at least three digits: 0640 becomes
                             // "Mode640".
                             std::snprintf(name, sizeof name, "Mode%03o", static_cast<unsigned>(row.param));
                             return std::string(name);
                         });

} // namespace
} // namespace chartis

namespace chartis {
namespace {

// ---------------------------------------------------------------- the work file

// Names that a program might give its work file, and that a user's file
// may carry: the build neither overwrites nor removes any of them, whether
// it succeeds or fails, and also when it reads its list from one.
class UsersFileOfAWorkFileName : public testing::TestWithParam<const char *>
{
};

TEST_P(UsersFileOfAWorkFileName, IsLeftAlone)
{
    const std::string name = GetParam();
    const std::string users = "a file of the user's\n";
    // Four runs for each name, each in a fresh folder: the name belongs either to a bystander file
    // or to the list itself, and the build either succeeds or fails. The failing list has three
    // values where an entry needs four.
    for (bool listIsThatFile : {false, true}) {
        for (bool succeeds : {true, false}) {
            TempFolder folder;
            auto database = folder / "db.raf";
            SCOPED_TRACE(std::string(listIsThatFile ? "list of that name, " : "") + (succeeds ? "built" : "failed"));
            auto list = folder.Write(listIsThatFile ? name : "list.txt", succeeds ? ExampleList : "1, 2, 3\n");
            if (!listIsThatFile)
                folder.Write(name, users);
            Session session;
            if (succeeds) {
                BuildDatabase(session, list, database);
                ExpectDatabase(database, DatabaseBytes(ExampleDatabase));
            } else {
                ExpectFailure(FailureKind::EndOfFile, [&] { BuildDatabase(session, list, database); });
            }
            EXPECT_EQ(ReadFileBytes(folder / name), listIsThatFile ? ReadFileBytes(list) : users);
            auto names = FolderEntries(folder.Path());
            // Starts from the database and the tested name, adds "list.txt" when the list is a
            // separate file, and drops the database when the build failed. Comparing whole sets
            // also catches a work file left under some other name.
            std::set<std::string> expected{"db.raf", name};
            if (!listIsThatFile)
                expected.insert("list.txt");
            if (!succeeds)
                expected.erase("db.raf");
            EXPECT_EQ(names, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Names, UsersFileOfAWorkFileName,
                         testing::Values(".db.raf.chartis-new", "db.raf.chartis-new", "db.raf.tmp", "db.raf~",
                                         "db.raf.new", ".db.raf.swp", "db.raf.bak", ".chartis-",
                                         ".chartis-000000000000", "#db.raf#"),
                         [](const auto &row) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore: ".db.raf.swp" gives
                             // "Name_db_raf_swp". The cast matters because isalnum is undefined
                             // for negative char values.
                             std::string name;
                             for (char c : std::string(row.param))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return "Name" + name;
                         });

// The work file's name does not grow with the database's: a name of 255
// bytes, the longest a file system takes, is built and drawn; one of 256
// says that the name is too long, and nothing is written.
struct LongNameCase
{
    const char *name;
    // The length in bytes is 2 * letters + tail + 4 for ".raf": 125 letters give 254, an "x" more
    // gives 255, and 126 letters give 256.
    size_t letters; // Greek letters, two bytes each, before ".raf"
    const char *tail;
    bool fits;
};

class LongDatabaseName : public testing::TestWithParam<LongNameCase>
{
};

TEST_P(LongDatabaseName, BuildsUpToTheLongestName)
{
    const auto &c = GetParam();
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    std::string name;
    for (size_t i = 0; i < c.letters; ++i)
        name += "λ";
    name += c.tail;
    name += ".raf";
    // The name is UTF-8, and u8path converts it to the platform's own form. A path made from the
    // plain string could be read in another encoding on Windows.
    auto database = folder.Path() / fs::u8path(name);
#if defined(_WIN32)
    if (!c.fits)
        GTEST_SKIP() << "Windows counts a name's length in UTF-16 units, not in bytes";
#endif
    Session session;
    if (c.fits) {
        BuildDatabase(session, list, database);
        ExpectDatabase(database, DatabaseBytes(ExampleDatabase));
        EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{name, "list.txt"}));
        // Opens the result once more the way a drawing run does, so the longest name is shown to
        // work for reading as well as for building.
        auto reading = OpenPointDatabase(database);
        ReadDatabaseHeader(session, reading);
        EXPECT_EQ(session.PointCount, 3);
        return;
    }
    auto failure = ExpectFailure(FailureKind::Open, [&] { BuildDatabase(session, list, database); });
    // The Greek text says that the name is too long. The kind Open alone would not tell this from
    // a missing folder or a refused permission.
    EXPECT_NE(failure.Text().find("το όνομα είναι πολύ μεγάλο"), std::string::npos) << failure.Text();
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"list.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Names, LongDatabaseName,
                         testing::Values(LongNameCase{"Bytes254", 125, "", true},
                                         LongNameCase{"Bytes255", 125, "x", true},
                                         LongNameCase{"Bytes256", 126, "", false}),
                         [](const auto &row) { return std::string(row.param.name); });

// Another name of the same file keeps the old database: the build replaces
// the file that the chosen name names, as a saving editor does.
TEST(BuildDatabase, HardLinkKeepsTheOldDatabase)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    auto database = folder / "db.raf";
    test::WriteFileBytes(database, HundredPointDatabase());
    // Both names share one file until the build puts a new file under the chosen name. Writing
    // into the old file in place would change "other.raf" as well.
    fs::create_hard_link(database, folder / "other.raf");
    Session session;
    BuildDatabase(session, list, database);
    ExpectDatabase(database, DatabaseBytes(ExampleDatabase) + HundredPointDatabase().substr(168));
    EXPECT_EQ(Hex(ReadFileBytes(folder / "other.raf")), Hex(HundredPointDatabase()));
}

// ---------------------------------------------------------------- two builds at once

// A second build runs whole while the first one is held once its work
// file exists; each result is whole, and the database is the one whose
// rename came last, header and all.
struct NestedCase
{
    const char *name;
    bool earlier;    // an earlier database is there
    bool innerFails; // the build that runs while the first is held fails
    bool outerFails;
};

class BuildWhileAnotherIsHeld : public testing::TestWithParam<NestedCase>
{
};

// Two points make 5 * 28 = 140 bytes, against 168 for ExampleList, and the end entry's 9 marks all
// three header records. Results of the two lists thus differ in header, points and length, and a
// mixture of them would match neither.
const std::string OtherList = "7, 1, 2, 3\n8, 4, 5, 6\n0, 0, 0, 9\n";

TEST_P(BuildWhileAnotherIsHeld, LeavesOneWholeResult)
{
    const auto &c = GetParam();
    TempFolder folder;
    auto outerList = folder.Write("outer.txt", c.outerFails ? "1, 2, 3, 4\n5, 6\n" : ExampleList);
    auto innerList = folder.Write("inner.txt", c.innerFails ? "7, 1, 2" : OtherList);
    auto database = folder / "db.raf";
    const std::string old = HundredPointDatabase();
    if (c.earlier)
        test::WriteFileBytes(database, old);
    // What each build leaves when it runs alone.
    auto alone = [&](const std::string &list) {
        TempFolder scratch;
        if (c.earlier)
            test::WriteFileBytes(scratch / "db.raf", old);
        Session session;
        BuildDatabase(session, scratch.Write("list.txt", list), scratch / "db.raf");
        return ReadFileBytes(scratch / "db.raf");
    };

    // Static, so that the lambda given to WorkFileMade can reach it without capturing anything.
    // What is stored in it refers to locals of this run, so each run has to assign it anew.
    static std::function<void(const fs::path &)> held;
    bool innerRan = false;
    std::optional<Failure> innerFailure;
    held = [&](const fs::path &workFile) {
        EXPECT_TRUE(fs::exists(workFile));
        // Cleared before the inner build starts, which would otherwise call the hook for its own
        // work file and nest without end.
        FileReplacement::WorkFileMade = nullptr;
        Session session;
        try {
            BuildDatabase(session, innerList, database);
        } catch (const Failure &failure) {
            innerFailure = failure;
        }
        innerRan = true;
        EXPECT_TRUE(fs::exists(workFile)) << "the held build's work file was touched";
    };
    FileReplacement::WorkFileMade = [](const fs::path &workFile) { held(workFile); };
    Session session;
    std::optional<Failure> outerFailure;
    try {
        BuildDatabase(session, outerList, database);
    } catch (const Failure &failure) {
        outerFailure = failure;
    }
    // Cleared here as well in case the outer build failed before it reached the hook. The function
    // behind it refers to locals that end with this test.
    FileReplacement::WorkFileMade = nullptr;

    ASSERT_TRUE(innerRan);
#if defined(_WIN32)
    // Windows replaces no file that is open, and the held build holds the
    // earlier database open: the other build fails, saying why.
    const bool innerFails = c.innerFails || c.earlier;
    if (c.earlier && !c.innerFails && innerFailure) {
        EXPECT_NE(innerFailure->Text().find("το χρησιμοποιεί άλλο πρόγραμμα"), std::string::npos)
            << innerFailure->Text();
    }
#else
    const bool innerFails = c.innerFails;
#endif
    EXPECT_EQ(innerFailure.has_value(), innerFails) << (innerFailure ? innerFailure->Text() : "");
    EXPECT_EQ(outerFailure.has_value(), c.outerFails);
    // The outer build finishes last, so its result wins if it succeeds. Otherwise the inner result
    // stands, and if both fail the earlier database is unchanged. HeldOneFails, for example,
    // expects the result of OtherList, but on Windows the old bytes, because there the inner build
    // fails too.
    std::string expected = !c.outerFails ? alone(ExampleList) : !innerFails ? alone(OtherList) : old;
    if (c.outerFails && innerFails && !c.earlier) {
        EXPECT_FALSE(fs::exists(database));
    } else {
        EXPECT_EQ(Hex(ReadFileBytes(database)), Hex(expected));
    }
    auto names = FolderEntries(folder.Path());
    // The database has been checked above and may or may not exist, so it is taken out. What
    // remains must be the two lists, with no work file from either build.
    names.erase("db.raf");
    EXPECT_EQ(names, (std::set<std::string>{"inner.txt", "outer.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Interleavings, BuildWhileAnotherIsHeld,
                         testing::Values(NestedCase{"BothSucceed", false, false, false},
                                         NestedCase{"BothSucceedOverAnEarlier", true, false, false},
                                         NestedCase{"HeldOneFails", true, false, true},
                                         NestedCase{"HeldOneFailsWhereThereWasNone", false, false, true},
                                         NestedCase{"OtherFails", true, true, false},
                                         NestedCase{"BothFail", true, true, true},
                                         NestedCase{"BothFailWhereThereWasNone", false, true, true}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace chartis

namespace chartis {
namespace {

#if !defined(_WIN32)
// The replaced database keeps its owner and group, where the user may set
// them: root any, as here.
TEST(BuildDatabase, KeepsTheOwnerAndGroupOfTheDatabase)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "only root may give a file to another user";
    TempFolder folder;
    auto list = folder.Write("list.txt", ExampleList);
    auto database = folder / "db.raf";
    test::WriteFileBytes(database, HundredPointDatabase());
    // The owner is changed before the build so that it differs from the root user running it: a
    // new file would belong to root unless the build passes the old owner and group on.
    ASSERT_EQ(chown(database.c_str(), 65534, 65534), 0);
    fs::permissions(database, fs::perms(0640));
    Session session;
    BuildDatabase(session, list, database);
    // The keyword struct is needed because the function stat hides the type of the same name. The
    // empty braces set all fields to zero.
    struct stat status
    {
    };
    ASSERT_EQ(stat(database.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    // The mask drops the file type bits that st_mode also carries and keeps the permission and
    // set-id bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ExpectDatabase(database, DatabaseBytes(ExampleDatabase) + HundredPointDatabase().substr(168));
}
#endif

} // namespace
} // namespace chartis
