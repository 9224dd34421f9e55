// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Files that are no regular files, picked by mistake as the coordinate
// list, the database or the map file: each command fails at once with
// open and a text that says what the file is, writes nothing, and never
// waits (each command runs in a child process that is killed, failing the
// test, when it has not ended within a few seconds). A NUL byte in a text
// file fails at its place.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/faults/faultsupport.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::NamesIn;
using test::TempFolder;

// Only a command that hangs uses up this time; the others return as soon as the child closes its
// pipe.
constexpr int Seconds = 10;

const std::string ExampleList = "1, 1000.00, 2000.00, 120.5\n"
                                "2, 1050.25, 2010.75, 118.0\n"
                                "3, 990.00, 2080.50, 131.2\n"
                                "0, 0, 0, 0\n";

// The special file of a case, made in the folder where it must be.
using MakeSpecial = std::function<fs::path(const fs::path &folder)>;

// Opening a FIFO for reading normally blocks until somebody opens it for writing, and here nobody
// does, so a command that simply opened it would hang.
fs::path Fifo(const fs::path &folder)
{
    auto path = folder / "pipe";
    if (mkfifo(path.c_str(), 0666) != 0)
        throw std::runtime_error("mkfifo failed");
    return path;
}

fs::path Socket(const fs::path &folder)
{
    auto path = folder / "socket";
    int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one byte less than the array is copied into the zeroed address, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (socketFd < 0 || bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error("no socket");
    // The socket's name stays in the folder after the descriptor is closed, and that name is all
    // the cases need.
    close(socketFd);
    return path;
}

fs::path Folder(const fs::path &folder)
{
    fs::create_directory(folder / "sub");
    return folder / "sub";
}

// The two devices fail a careless reader in opposite ways: /dev/zero never comes to an end, while
// /dev/null looks like an empty file.
fs::path DevZero(const fs::path &) { return "/dev/zero"; }
fs::path DevNull(const fs::path &) { return "/dev/null"; }

// Which argument of which command the special file takes: the first two belong to BuildDatabase,
// the last two to DrawMap.
enum class Place { List, BuildDatabase, MapFile, DrawDatabase };

// One row of the table below: `make` creates or names the special file, and `phrase` is the part
// of the failure text that must say what it is.
struct SpecialCase
{
    const char *name;
    MakeSpecial make;
    Place place;
    const char *phrase;
};

class SpecialFile : public testing::TestWithParam<SpecialCase>
{
};

TEST_P(SpecialFile, FailsOpenAtOnceAndWritesNothing)
{
    const auto &c = GetParam();
    TempFolder folder;
    // Made before the names are noted, so that the special file itself does not count as something
    // the command wrote.
    auto special = c.make(folder.Path());
    auto list = folder.Write("list.txt", ExampleList);
    auto database = folder / "points.raf";
    auto map = folder.Write("map.img", "L,1,1,2\n0,0,0,0\n");
    // Drawing gets a real database, so that the special file is the only thing wrong. In the build
    // cases none is made, and a points.raf appearing later shows up as a new name.
    if (c.place == Place::MapFile || c.place == Place::DrawDatabase) {
        Session session;
        BuildDatabase(session, list, database);
    }
    auto before = NamesIn(folder.Path());
    // An empty string stands for no database yet; the comparison of names then covers that case
    // alone.
    auto databaseBefore = fs::exists(database) ? test::ReadFileBytes(database) : std::string();

    bool hung = false;
    // The child works on its own copy of the captured objects, so the parent sees only its outcome
    // and what it did to files.
    auto outcome = test::RunWithin(
        Seconds,
        [&] {
            Session session;
            test::RecordingWindowSystem windows;
            // Each case swaps in the special file for one argument and leaves the other one valid,
            // so the failure can come only from the special file.
            switch (c.place) {
            case Place::List: BuildDatabase(session, special, database); break;
            case Place::BuildDatabase: BuildDatabase(session, list, special); break;
            case Place::MapFile: DrawMap(session, windows, database, special); break;
            case Place::DrawDatabase: DrawMap(session, windows, special, map); break;
            }
        },
        hung);

    // Checked before the outcome, because a hung command gives no outcome either and would be
    // reported as one that could not be run.
    ASSERT_FALSE(hung) << "the command was still waiting after " << Seconds << " s";
    ASSERT_TRUE(outcome.has_value()) << "the command could not be run";
    ASSERT_TRUE(outcome->Failed) << "the command succeeded";
    EXPECT_EQ(FailureKindName(outcome->Kind), "open") << outcome->Text;
    EXPECT_NE(outcome->Text.find(c.phrase), std::string::npos) << outcome->Text;
    // The text must name the file as well as its type, so that the user can tell which of the
    // arguments was wrong.
    EXPECT_NE(outcome->Text.find(PathText(special)), std::string::npos) << outcome->Text;
    EXPECT_EQ(NamesIn(folder.Path()), before);
    if (!databaseBefore.empty()) {
        EXPECT_EQ(test::ReadFileBytes(database), databaseBefore);
    }
    // The names compared above are those of the test's own folder, but a work file made beside a
    // device would lie in /dev. Only the prefix is looked for there, since other programs may add
    // or remove entries meanwhile.
    if (special.parent_path() == "/dev") {
        for (const auto &name : NamesIn("/dev"))
            EXPECT_FALSE(name.starts_with(DatabaseWriter::WorkFilePrefix)) << name;
    }
}

// These are parts of the whole message, looked for with find, so the words around them may change
// freely. A change of wording in the program itself must be repeated here.
constexpr const char *FifoText = "είναι σωλήνωση (FIFO), όχι κανονικό αρχείο";
constexpr const char *DeviceText = "είναι συσκευή, όχι κανονικό αρχείο";
constexpr const char *SocketText = "είναι υποδοχή (socket), όχι κανονικό αρχείο";
constexpr const char *FolderText = "είναι φάκελος, όχι αρχείο";

// The first field of each row becomes the end of the test's name, so it must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SpecialFile,
    testing::Values(SpecialCase{"FifoAsList", Fifo, Place::List, FifoText},
                    SpecialCase{"DevZeroAsList", DevZero, Place::List, DeviceText},
                    SpecialCase{"DevNullAsList", DevNull, Place::List, DeviceText},
                    SpecialCase{"SocketAsList", Socket, Place::List, SocketText},
                    SpecialCase{"FolderAsList", Folder, Place::List, FolderText},
                    SpecialCase{"FifoAsBuiltDatabase", Fifo, Place::BuildDatabase, FifoText},
                    SpecialCase{"DevNullAsBuiltDatabase", DevNull, Place::BuildDatabase, DeviceText},
                    SpecialCase{"DevZeroAsBuiltDatabase", DevZero, Place::BuildDatabase, DeviceText},
                    SpecialCase{"SocketAsBuiltDatabase", Socket, Place::BuildDatabase, SocketText},
                    SpecialCase{"FifoAsMapFile", Fifo, Place::MapFile, FifoText},
                    SpecialCase{"DevZeroAsMapFile", DevZero, Place::MapFile, DeviceText},
                    SpecialCase{"SocketAsMapFile", Socket, Place::MapFile, SocketText},
                    SpecialCase{"FolderAsMapFile", Folder, Place::MapFile, FolderText},
                    SpecialCase{"FifoAsDrawnDatabase", Fifo, Place::DrawDatabase, FifoText},
                    SpecialCase{"DevNullAsDrawnDatabase", DevNull, Place::DrawDatabase, DeviceText},
                    SpecialCase{"DevZeroAsDrawnDatabase", DevZero, Place::DrawDatabase, DeviceText},
                    SpecialCase{"SocketAsDrawnDatabase", Socket, Place::DrawDatabase, SocketText},
                    SpecialCase{"FolderAsDrawnDatabase", Folder, Place::DrawDatabase, FolderText}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace chartis
