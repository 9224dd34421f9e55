// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The files the commands write, on a disk that fills up on the way and in
// a folder where another user swaps the work file for a link while it is
// written: each command fails with status 1 and says why, the old file
// stays byte for byte, no work file is left, and no file of anybody else
// is written.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/command/commandline.h"
#include "core/io/fileio.h"
#include "core/map/session.h"
#include "core/text/utf8.h"
#include "tests/faults/faultsupport.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::NamesIn;
using test::SmallFileSystem;
using test::TempFolder;

// 3000 points along a few chains: a database of 84 KB and a DXF of more
// than a megabyte, both far more than the room left on the small disk.
std::string LongList()
{
    std::string list;
    for (int i = 1; i <= 3000; ++i)
        list += std::to_string(i) + ", " + std::to_string(1000 + i % 97) + ".25, " + std::to_string(2000 + i % 89)
                + ".5, " + std::to_string(i % 300) + "\n";
    return list + "0, 0, 0, 0\n";
}

std::string LongMap()
{
    std::string map;
    for (int i = 1; i < 3000; i += 2)
        map += "L, 1, " + std::to_string(i) + ", " + std::to_string(i + 1) + "\nS, 25, " + std::to_string(i) + ", 0\n";
    return map + "L, 0, 0, 0\n";
}

struct Files
{
    fs::path List, Database, Map, Disk;
};

struct OutputCase
{
    const char *Name;
    const char *Output; // on the small disk
    // The command's arguments, given the files.
    std::function<std::vector<std::string>(const Files &, const fs::path &output)> Arguments;
};

class FullDisk : public testing::TestWithParam<OutputCase>
{
};

TEST_P(FullDisk, FailsWithTheDisksErrorAndKeepsTheOldFile)
{
    const auto &row = GetParam();
    for (bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "no earlier file");
        TempFolder folder;
        Files files{folder.Write("list.txt", LongList()), folder / "points.raf", folder.Write("map.img", LongMap()),
                    folder / "disk"};
        Session session;
        BuildDatabase(session, files.List, files.Database);
        SmallFileSystem disk(files.Disk, "256k");
        if (!disk.Mounted())
            GTEST_SKIP() << "no small file system: " << disk.Why();
        const fs::path output = files.Disk / row.Output;
        const std::string old = "the earlier file, which must stay as it is\n";
        if (earlier) {
            ASSERT_TRUE(test::WriteFileBytes(output, old));
        }
        ASSERT_TRUE(disk.LeaveRoom(int64_t{16} * 1024));
        auto names = NamesIn(files.Disk);

        std::ostringstream out, err;
        int status = RunCommandLine(row.Arguments(files, output), {}, out, err);
        EXPECT_EQ(status, ExitFailed) << err.str();
        EXPECT_NE(err.str().find("σφάλμα στην πρόσβαση"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(PathText(output)), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("δεν υπάρχει άλλος χώρος στον δίσκο"), std::string::npos) << err.str();
        if (earlier) {
            EXPECT_EQ(test::ReadFileBytes(output), old);
        } else {
            EXPECT_FALSE(fs::exists(output));
        }
        EXPECT_EQ(NamesIn(files.Disk), names) << "a work file was left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullDisk,
    testing::Values(OutputCase{"Database", "points.raf",
                               [](const Files &files, const fs::path &output) {
                                   return std::vector<std::string>{"build", files.List.string(), output.string()};
                               }},
                    OutputCase{"Dxf", "map.dxf",
                               [](const Files &files, const fs::path &output) {
                                   return std::vector<std::string>{"dxf", files.Database.string(), files.Map.string(),
                                                                   "-o", output.string()};
                               }}),
    [](const auto &row) { return std::string(row.param.Name); });

// The report of the check, saved whole as the check window saves it.
TEST(FullDisk, TheSavedReportFailsAndKeepsTheOldOne)
{
    TempFolder folder;
    SmallFileSystem disk(folder / "disk", "64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system: " << disk.Why();
    const fs::path report = folder / "disk" / "report.txt";
    ASSERT_TRUE(test::WriteFileBytes(report, "the earlier report\n"));
    ASSERT_TRUE(disk.LeaveRoom(int64_t{8} * 1024));
    auto names = NamesIn(folder / "disk");
    auto failure = test::ExpectFailure(FailureKind::Io, [&] {
        WriteWholeFile(report, std::string(size_t{64} * 1024, 'x'), FileRole::Report);
    });
    EXPECT_EQ(failure.Text(), "σφάλμα στην πρόσβαση στην αναφορά του ελέγχου «" + PathText(report)
                                  + "»: δεν υπάρχει άλλος χώρος στον δίσκο");
    EXPECT_EQ(test::ReadFileBytes(report), "the earlier report\n");
    EXPECT_EQ(NamesIn(folder / "disk"), names);
}

// Another user of a shared folder replaces the work file, while it is
// written, with a link to a file of yours that they may not write. The
// writer writes only through the descriptor it made the work file with,
// and sees before the rename that the name no longer names that file.
struct SwappedWorkFile
{
    static inline fs::path Victim;
    static void Swap(const fs::path &workFile)
    {
        fs::path moved = workFile;
        moved += ".moved";
        fs::rename(workFile, moved);
        fs::create_symlink(Victim, workFile);
    }
};

TEST(SwappedWorkFile, TheDxfExportWritesNoOtherFileAndFails)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", LongList());
    auto map = folder.Write("map.img", LongMap());
    Session session;
    BuildDatabase(session, list, folder / "points.raf");
    const std::string victimBytes = "a file of yours\n";
    SwappedWorkFile::Victim = folder.Write("yours.txt", victimBytes);
    const std::string old = "the earlier DXF\n";
    const fs::path dxf = folder.Write("map.dxf", old);

    FileReplacement::WorkFileMade = SwappedWorkFile::Swap;
    std::ostringstream out, err;
    const std::vector<std::string> arguments{"dxf", (folder / "points.raf").string(), map.string(), "-o", dxf.string()};
    int status = RunCommandLine(arguments, {}, out, err);
    FileReplacement::WorkFileMade = nullptr;

    EXPECT_EQ(status, ExitFailed);
    EXPECT_NE(err.str().find("αντικαταστάθηκε από άλλο πρόγραμμα"), std::string::npos) << err.str();
    EXPECT_EQ(test::ReadFileBytes(SwappedWorkFile::Victim), victimBytes);
    EXPECT_EQ(test::ReadFileBytes(dxf), old);
    // Both names stay as the other user left them: the link and the file
    // moved away, which holds what was written.
    int links = 0, moved = 0;
    for (const auto &name : NamesIn(folder.Path())) {
        if (name.starts_with(FileReplacement::WorkFilePrefix)) {
            auto path = folder / name;
            if (fs::is_symlink(path))
                ++links;
            else if (name.ends_with(".moved") && fs::file_size(path) > 1000)
                ++moved;
        }
    }
    EXPECT_EQ(links, 1);
    EXPECT_EQ(moved, 1);
}

} // namespace
} // namespace chartis
