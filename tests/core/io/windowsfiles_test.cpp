// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Files on Windows: what the system does otherwise than POSIX, and how the
// program keeps its rules there all the same.

#include "core/text/win32.h"

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/io/fileio.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::ExpectFailure;
using test::TempFolder;

const std::string List = "1, 1000, 2000, 120.5\n0, 0, 0, 0\n";

std::set<std::string> Entries(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(PathText(entry.path().filename()));
    return names;
}

// A device's name names the device in every folder: refused as a list and
// as a database, before anything is opened or made.
class DeviceName : public testing::TestWithParam<const char *>
{
};

TEST_P(DeviceName, IsRefusedAsADeviceEitherWay)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", List);
    auto device = folder / GetParam();
    Session session;
    auto asDatabase = ExpectFailure(FailureKind::Open, [&] { BuildDatabase(session, list, device); });
    EXPECT_NE(asDatabase.Text().find("είναι συσκευή"), std::string::npos) << asDatabase.Text();
    auto asList = ExpectFailure(FailureKind::Open, [&] { BuildDatabase(session, device, folder / "db.raf"); });
    EXPECT_NE(asList.Text().find("είναι συσκευή"), std::string::npos) << asList.Text();
    EXPECT_EQ(Entries(folder.Path()), (std::set<std::string>{"list.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Windows, DeviceName, testing::Values("NUL", "con", "Aux.raf", "COM1", "lpt9.txt", "nul "),
                         [](const auto &row) {
                             std::string name;
                             for (const char *c = row.param; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Another program holds the database open without letting it be replaced
// (as most viewers and editors do): the build fails saying so, and leaves
// the database and the folder as they were.
TEST(WindowsFiles, ADatabaseHeldOpenElsewhereIsLeftWhole)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", List);
    auto database = folder / "db.raf";
    const std::string old(28 * 3, 'x');
    ASSERT_TRUE(test::WriteFileBytes(database, old));
    HANDLE held = CreateFileW(database.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Session session;
    auto failure = ExpectFailure(FailureKind::Io, [&] { BuildDatabase(session, list, database); });
    CloseHandle(held);
    EXPECT_NE(failure.Text().find("το χρησιμοποιεί άλλο πρόγραμμα"), std::string::npos) << failure.Text();
    EXPECT_EQ(test::ReadFileBytes(database), old);
    EXPECT_EQ(Entries(folder.Path()), (std::set<std::string>{"db.raf", "list.txt"}));
}

// Names beyond the ANSI code page, in a folder of such a name, written
// whole and read back through the same wide names.
TEST(WindowsFiles, GreekNamesAreTheFilesMeant)
{
    TempFolder folder;
    auto greek = folder.Path() / PathFromText("τοπογραφία");
    fs::create_directory(greek);
    auto list = greek / PathFromText("σημεία λόφου.txt");
    ASSERT_TRUE(test::WriteFileBytes(list, List));
    auto database = greek / PathFromText("βάση.raf");
    Session session;
    BuildDatabase(session, list, database);
    EXPECT_EQ(test::ReadFileBytes(database).size(), 4u * 28);
    EXPECT_EQ(Entries(greek), (std::set<std::string>{"βάση.raf", "σημεία λόφου.txt"}));
    // Read back through the core's own file, from its start.
    auto file = File::OpenForReading(database, FileRole::Database);
    EXPECT_EQ(file.Size(), 4 * 28);
    std::string bytes(200, '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size(), FileRole::Database, database));
    EXPECT_EQ(bytes, test::ReadFileBytes(database));
}

} // namespace
} // namespace chartis
