// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Builds that cannot be done: each fails with its kind and a Greek text
// that says why, and leaves everything as it was: an earlier database byte
// for byte, no database where there was none, no work file.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "tests/faults/faultsupport.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::GiveToUnprivileged;
using test::NamesIn;
using test::SmallFileSystem;
using test::TempFolder;

// Three points and a closing row of zeros, the same ending that LongList writes.
const std::string ExampleList = "1, 1000.00, 2000.00, 120.5\n"
                                "2, 1050.25, 2010.75, 118.0\n"
                                "3, 990.00, 2080.50, 131.2\n"
                                "0, 0, 0, 0\n";

// A list that cannot be read to its end: where a case fails open with it,
// the database was refused before anything was read.
const std::string BrokenList = "eins, zwei\n";

// A list whose database takes far more than 64 KiB: 10000 points, 280 KB.
std::string LongList()
{
    std::string list;
    // The remainders vary the coordinates in short cycles: row 100 is "100, 1003.25, 2011.5, 100",
    // from 100 % 97 = 3 and 100 % 89 = 11.
    for (int i = 1; i <= 10000; ++i)
        list += std::to_string(i) + ", " + std::to_string(1000 + i % 97) + ".25, " + std::to_string(2000 + i % 89)
                + ".5, " + std::to_string(i % 300) + "\n";
    return list + "0, 0, 0, 0\n";
}

// An earlier database at `path`, as a build of the example list left it.
void EarlierDatabase(const fs::path &path)
{
    // The list goes to a folder of its own, so that the folder under test gains the database and
    // no list beside it.
    TempFolder scratch;
    Session session;
    BuildDatabase(session, scratch.Write("list.txt", ExampleList), path);
}

// Filled by a case's Prepare and then read by the test body, which sets Watched to the test's
// folder beforehand; a case overrides it where the build works in a subfolder or on a small disk.
struct Scene
{
    fs::path List;
    fs::path Database;
    fs::path Watched; // the folder that must keep exactly its files
    // Held here so that the file system outlives Prepare and is still there when the checks read
    // the files on it.
    std::unique_ptr<SmallFileSystem> Disk;
    std::string Skip; // why the case cannot be set up here
};

// One way for a build to fail: Prepare makes the situation, and Kind and Phrase say how the
// failure must present itself.
struct BuildFaultCase
{
    const char *Name;
    // Runs in the test's own process and with its rights, even where the build itself then runs as
    // another user.
    std::function<void(const TempFolder &, Scene &)> Prepare;
    FailureKind Kind;
    const char *Phrase;        // a part of the failure's text
    bool Unprivileged = false; // run as a user whom permission bits bind
};

class BuildFault : public testing::TestWithParam<BuildFaultCase>
{
};

// Prepares the scene, records the files, runs the build in this process or as the unprivileged
// user, then checks first the failure and then that the files are as recorded. The order matters:
// whatever Prepare made belongs to the state that must survive.
TEST_P(BuildFault, FailsWithItsKindAndLosesNothing)
{
    const auto &row = GetParam();
    TempFolder folder;
    // Declared after the folder and so destroyed before it: a small file system goes before the
    // folder it is in.
    Scene scene;
    scene.Watched = folder.Path();
    row.Prepare(folder, scene);
    // Has to come before the paths are used, since a scene that could not be set up may have left
    // them empty.
    if (!scene.Skip.empty())
        GTEST_SKIP() << scene.Skip;
    // Permission bits do not stop root, so under root these cases mean something only if the build
    // can run as another user.
    if (row.Unprivileged && !test::CanRunUnprivileged())
        GTEST_SKIP() << "running as root, and the user cannot be changed to one whom permission bits bind";
    // False for a folder in the database's place as well as for nothing at all; such cases take
    // the other branch at the end, which demands that no regular file has appeared.
    bool existed = fs::is_regular_file(scene.Database);
    auto before = existed ? test::ReadFileBytes(scene.Database) : std::string();
    // Taken after Prepare and before the build, so a work file left behind shows as an extra name
    // and a deleted file as a missing one.
    auto names = NamesIn(scene.Watched);

    // The session is made inside the lambda, so that it belongs to whichever process runs the
    // build.
    auto build = [&] {
        Session session;
        BuildDatabase(session, scene.List, scene.Database);
    };
    // Both ways of running the build report into this one value, so the checks below do not depend
    // on which was used.
    test::ChildOutcome outcome;
    if (row.Unprivileged) {
        auto child = test::RunUnprivileged(build);
        // An empty optional means that the child could not be run, which is kept apart from a
        // build that ran and failed.
        ASSERT_TRUE(child.has_value()) << "the unprivileged build could not be run";
        outcome = *child;
    } else {
        // Only Failure is turned into an outcome; another exception leaves the test body, and
        // GoogleTest reports it as an error of the test.
        try {
            build();
        } catch (const Failure &failure) {
            outcome = {true, failure.Kind(), failure.Text()};
        }
    }

    // ASSERT, because kind and text say nothing about a build that did not fail.
    ASSERT_TRUE(outcome.Failed) << "the build succeeded";
    // Compared by name, so that a mismatch prints two words and not two enumerator values.
    EXPECT_EQ(FailureKindName(outcome.Kind), FailureKindName(row.Kind)) << outcome.Text;
    // The opening words, "the database was not created", are the same for all the cases; the row's
    // phrase then checks only the reason, without the folder's changing path.
    EXPECT_TRUE(outcome.Text.starts_with("Η βάση δεδομένων δεν δημιουργήθηκε: ")) << outcome.Text;
    EXPECT_NE(outcome.Text.find(row.Phrase), std::string::npos) << outcome.Text;
    EXPECT_EQ(NamesIn(scene.Watched), names);
    if (existed)
        EXPECT_EQ(test::ReadFileBytes(scene.Database), before) << "the earlier database changed";
    else
        EXPECT_FALSE(fs::is_regular_file(scene.Database)) << "a database was made";
}

// A folder of the test that the unprivileged user owns, with `mode`.
fs::path OwnFolder(const TempFolder &folder, const std::string &name, fs::perms mode)
{
    auto path = folder / name;
    fs::create_directory(path);
    // The owner is changed before the mode. fs::permissions replaces the whole mode by default, so
    // the process's umask has no part in the result.
    GiveToUnprivileged(path);
    fs::permissions(path, mode);
    return path;
}

// Mode 0444, for a file that can be read but not written.
constexpr auto ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// Mode 0555. On a folder the execute bits allow reaching the files in it, and the missing write
// bits stop files from being created, renamed or removed there. Joined with owner_all it gives
// 0755, a folder its owner can work in.
constexpr auto ReadAndEnter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                              | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// 64 KiB of tmpfs in the test's folder, with what the case needs in it.
void SmallDisk(const TempFolder &folder, Scene &scene, const std::string &list, bool earlier, bool readOnly)
{
    // Only the disk is watched: the list is written outside it and takes none of its 64 KiB.
    scene.Watched = folder / "disk";
    scene.Disk = std::make_unique<SmallFileSystem>(scene.Watched, "64k");
    // Mounting may not be possible on this machine, so the case is skipped with the reason and not
    // counted as failed.
    if (!scene.Disk->Mounted()) {
        scene.Skip = "no small file system: " + scene.Disk->Why();
        return;
    }
    scene.List = folder.Write("list.txt", list);
    scene.Database = scene.Watched / "points.raf";
    // Must come before the disk is made read-only, or the earlier database could not be written to
    // it.
    if (earlier)
        EarlierDatabase(scene.Database);
    if (readOnly && !scene.Disk->MakeReadOnly())
        scene.Skip = "the small file system could not be made read-only";
}

// Each row leaves one obstacle that has to be the one reported. An earlier database is made where
// the case is about not losing it; the full and the read-only disk are tried both with and without
// one, since replacing a file and creating one can fail at different steps.
INSTANTIATE_TEST_SUITE_P(
    Builds, BuildFault,
    testing::Values(BuildFaultCase{"FolderDoesNotExist",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       s.Database = f / "missing" / "points.raf";
                                   },
                                   FailureKind::Open, "» δεν υπάρχει"},
                    BuildFaultCase{"ListDoesNotExist",
                                   [](const TempFolder &f, Scene &s) {
                                       // This file is not written, so the build has to fail on
                                       // opening the list; the earlier database is there to show
                                       // that it is not touched by then.
                                       s.List = f / "nothing.txt";
                                       s.Database = f / "points.raf";
                                       EarlierDatabase(s.Database);
                                   },
                                   FailureKind::Open, "δεν ανοίγει το αρχείο συντεταγμένων"},
                    BuildFaultCase{"ListDoesNotExistNorDatabase",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f / "nothing.txt";
                                       s.Database = f / "points.raf";
                                   },
                                   FailureKind::Open, "το αρχείο ή ο φάκελός του δεν υπάρχει"},
                    BuildFaultCase{"ListIsAFolder",
                                   [](const TempFolder &f, Scene &s) {
                                       // A folder with the list's name: it exists, so the text has
                                       // to tell it apart from a missing file.
                                       s.List = f / "list.txt";
                                       fs::create_directory(s.List);
                                       s.Database = f / "points.raf";
                                       EarlierDatabase(s.Database);
                                   },
                                   FailureKind::Open, "είναι φάκελος, όχι αρχείο"},
                    BuildFaultCase{"ListMayNotBeRead",
                                   [](const TempFolder &f, Scene &s) {
                                       // Folder and database are left open to the user, so that
                                       // the list's own mode is the only thing in the way.
                                       s.Watched = OwnFolder(f, "work", fs::perms::owner_all | ReadAndEnter);
                                       s.List = s.Watched / "list.txt";
                                       test::WriteFileBytes(s.List, ExampleList);
                                       GiveToUnprivileged(s.List);
                                       // Taken away last, once the content is written and the
                                       // owner set. EarlierDatabase is not hindered by it, as it
                                       // reads a list of its own.
                                       fs::permissions(s.List, fs::perms::none);
                                       s.Database = s.Watched / "points.raf";
                                       EarlierDatabase(s.Database);
                                       GiveToUnprivileged(s.Database);
                                   },
                                   FailureKind::Open, "δεν επιτρέπεται η πρόσβαση", true},
                    BuildFaultCase{"FolderMayNotBeWritten",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       // Locked from the start, as there is no earlier database to
                                       // put in it.
                                       s.Watched = OwnFolder(f, "locked", ReadAndEnter);
                                       s.Database = s.Watched / "points.raf";
                                   },
                                   FailureKind::Open, "δεν επιτρέπεται η εγγραφή στον φάκελο «", true},
                    BuildFaultCase{"FolderMayNotBeWrittenOverADatabase",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       // Begins as 0755 so that the earlier database can be
                                       // written, and loses its write bits only at the end of the
                                       // setup.
                                       s.Watched = OwnFolder(f, "locked", fs::perms::owner_all | ReadAndEnter);
                                       s.Database = s.Watched / "points.raf";
                                       EarlierDatabase(s.Database);
                                       GiveToUnprivileged(s.Database);
                                       // The database file still belongs to the user, so the
                                       // refusal has to come from the folder and its text has to
                                       // name the folder.
                                       fs::permissions(s.Watched, ReadAndEnter);
                                   },
                                   FailureKind::Open, "δεν επιτρέπεται η εγγραφή στον φάκελο «", true},
                    BuildFaultCase{"DatabaseIsReadOnly",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       // The opposite of the locked folder: the folder can be
                                       // written and the file cannot. On POSIX a rename over a
                                       // file asks only the folder's permission, so replacing it
                                       // that way would succeed; the file's own mode has to be
                                       // respected.
                                       s.Watched = OwnFolder(f, "work", fs::perms::owner_all | ReadAndEnter);
                                       s.Database = s.Watched / "points.raf";
                                       EarlierDatabase(s.Database);
                                       GiveToUnprivileged(s.Database);
                                       fs::permissions(s.Database, ReadOnly);
                                   },
                                   FailureKind::Open, "δεν επιτρέπεται η πρόσβαση", true},
                    BuildFaultCase{"DatabaseIsAFolder",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       s.Database = f / "points.raf";
                                       // The folder is in the recorded names, so the check of
                                       // names also shows that it was not removed to make room.
                                       fs::create_directory(s.Database);
                                   },
                                   FailureKind::Open, "είναι φάκελος, όχι αρχείο"},
                    BuildFaultCase{"DatabaseNameEndsInASlash",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       // The same name without the slash is an existing database,
                                       // so ignoring the slash would let the build reach that
                                       // file.
                                       EarlierDatabase(f / "points.raf");
                                       s.Database = fs::path((f / "points.raf").string() + "/");
                                   },
                                   FailureKind::Open, "το όνομα τελειώνει σε «/», άρα δείχνει φάκελο· το «"},
                    BuildFaultCase{"FolderIsAFile",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       // An ordinary file where the path needs a folder. Unlike
                                       // the missing folder, this parent exists, and the text must
                                       // say what it is.
                                       f.Write("data", "a file");
                                       s.Database = f / "data" / "points.raf";
                                   },
                                   FailureKind::Open, "» είναι αρχείο, όχι φάκελος"},
                    // The folder is named first, whatever the name in it.
                    BuildFaultCase{"FolderDoesNotExistAndTheNameIsTooLong",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       // 300 bytes are more than the 255 that common Linux file
                                       // systems allow in a name, so the path is wrong twice and
                                       // the missing folder must win.
                                       s.Database = f / "missing" / std::string(300, 'a');
                                   },
                                   FailureKind::Open, "» δεν υπάρχει"},
                    BuildFaultCase{"FolderIsAFileAndTheNameIsTooLong",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", BrokenList);
                                       f.Write("data", "a file");
                                       // Wrong twice again, this time with a file as the parent.
                                       s.Database = f / "data" / std::string(300, 'a');
                                   },
                                   FailureKind::Open, "» είναι αρχείο, όχι φάκελος"},
                    BuildFaultCase{"DatabaseIsTheList",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", ExampleList);
                                       // The "." makes the two paths differ as text while they
                                       // lead to one file, so comparing the strings would not find
                                       // it. Here the database that must keep its bytes is the
                                       // list itself, and the list is a good one, so nothing else
                                       // stops the build.
                                       s.Database = f / "." / "list.txt";
                                   },
                                   FailureKind::SameFile, "είναι το ίδιο αρχείο"},
                    BuildFaultCase{"DiskFull",
                                   [](const TempFolder &f, Scene &s) { SmallDisk(f, s, LongList(), true, false); },
                                   FailureKind::Io, "δεν υπάρχει άλλος χώρος στον δίσκο"},
                    BuildFaultCase{"DiskFullWithoutAnEarlierDatabase",
                                   [](const TempFolder &f, Scene &s) { SmallDisk(f, s, LongList(), false, false); },
                                   FailureKind::Io, "δεν υπάρχει άλλος χώρος στον δίσκο"},
                    BuildFaultCase{"ReadOnlyFileSystem",
                                   [](const TempFolder &f, Scene &s) { SmallDisk(f, s, BrokenList, true, true); },
                                   FailureKind::Open, "δεν επιτρέπεται η πρόσβαση"},
                    BuildFaultCase{"ReadOnlyFileSystemWithoutAnEarlierDatabase",
                                   [](const TempFolder &f, Scene &s) { SmallDisk(f, s, BrokenList, false, true); },
                                   FailureKind::Open, "δέχεται μόνο ανάγνωση"},
                    // A value's bytes are shown in the text, which is UTF-8 whatever
                    // the file: here an omicron in the Greek code page 1253, and a
                    // value cut short in the middle of a character.
                    BuildFaultCase{"ValueInAGreekCodePage",
                                   [](const TempFolder &f, Scene &s) {
                                       s.List = f.Write("list.txt", "1, 1000, 20\xEF"
                                                                    "0, 3\n0, 0, 0, 0\n");
                                       s.Database = f / "points.raf";
                                       EarlierDatabase(s.Database);
                                   },
                                   FailureKind::BadValue, "«20\uFFFD0»"},
                    BuildFaultCase{"LongValueCutInACharacter",
                                   [](const TempFolder &f, Scene &s) {
                                       // The single leading byte shifts the two-byte letters to
                                       // odd offsets: they start at 1, 3, 5 and so on. A cut after
                                       // an even number of bytes therefore falls inside a letter,
                                       // and the half that is left must show as U+FFFD.
                                       std::string value = "1";
                                       for (int i = 0; i < 200; ++i)
                                           value += "α";
                                       // The value is 401 bytes long and stands where the other
                                       // lists have the point's number.
                                       s.List = f.Write("list.txt", value + ", 1, 2, 3\n0, 0, 0, 0\n");
                                       s.Database = f / "points.raf";
                                   },
                                   FailureKind::BadValue, "αα\uFFFD»"}),
    [](const auto &row) { return std::string(row.param.Name); });

} // namespace
} // namespace chartis
