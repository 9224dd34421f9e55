// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <filesystem>

#include <gtest/gtest.h>

#include "core/io/fileio.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Directory iteration has no set order, so the names are sorted before a test compares them with a
// fixed list.
std::vector<std::string> Names(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WholeFile, ReplacesTheFileAndLeavesNoWorkFile)
{
    TempFolder folder;
    // The old text is 27 bytes and the new one 22, so writing over it without truncating would
    // leave five old bytes at the end.
    auto report = folder.Write("report.txt", "an older and longer report\n");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a lost mode
    // shows.
    fs::permissions(report, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteWholeFile(report, "νέα αναφορά\n", FileRole::Report);
    EXPECT_EQ(test::ReadFileBytes(report), "νέα αναφορά\n");
    if (test::PermissionBitsWork()) {
        EXPECT_EQ(fs::status(report).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    }
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"report.txt"});
}

TEST(WholeFile, ALinkKeepsPointingToTheNewFile)
{
    if (!test::SymbolicLinksWork())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    auto target = folder.Write("target.txt", "old\n");
    // The relative target resolves from the link's own folder, not the working directory.
    fs::create_symlink("target.txt", folder / "link.txt");
    WriteWholeFile(folder / "link.txt", "new\n", FileRole::Report);
    // Renaming a new file onto the link's path would replace the link itself and leave the target
    // old.
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(test::ReadFileBytes(target), "new\n");
}

TEST(WholeFile, AFolderThatIsNotThereFailsAndMakesNothing)
{
    TempFolder folder;
    auto failure = test::ExpectFailure(FailureKind::Open, [&] {
        WriteWholeFile(folder / "missing" / "report.txt", "text\n", FileRole::Report);
    });
    EXPECT_NE(failure.Text().find("δεν ανοίγει η αναφορά του ελέγχου «"), std::string::npos) << failure.Text();
    // An empty listing also proves that the missing parent folder was not created.
    EXPECT_TRUE(Names(folder.Path()).empty());
}

} // namespace
} // namespace chartis
