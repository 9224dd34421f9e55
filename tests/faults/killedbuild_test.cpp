// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// A build of a million points killed at a random moment leaves the earlier
// database byte for byte (or, where there was none, no database) - or, when
// the kill came after the new one was put in its place, the whole new
// database. A work file it leaves behind carries the work files' prefix;
// the next build neither trips over it nor removes it, since it cannot
// know that the file is no user's.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "tests/faults/faultsupport.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::NamesIn;
using test::TempFolder;

constexpr int Kills = 20;

// About 30 MB: a million points and the end entry.
std::string MillionPointList()
{
    std::string list(48'000'000, '\0'); // at most 40 bytes a line
    char *at = list.data();
    auto put = [&at](int value) { at = std::to_chars(at, at + 16, value).ptr; };
    for (int i = 1; i <= 1'000'000; ++i) {
        // "17, 400017.17, 4400119.51, 317.7"
        put(i);
        *at++ = ',';
        *at++ = ' ';
        put(400000 + i % 50000);
        *at++ = '.';
        put(10 + i % 90);
        *at++ = ',';
        *at++ = ' ';
        put(4400000 + (i * 7) % 60000);
        *at++ = '.';
        put(10 + (i * 3) % 90);
        *at++ = ',';
        *at++ = ' ';
        put(300 + i % 200);
        *at++ = '.';
        put(i % 10);
        *at++ = '\n';
    }
    list.resize(static_cast<size_t>(at - list.data()));
    return list + "0, 0, 0, 0\n";
}

const std::string SmallList = "1, 1000.00, 2000.00, 120.5\n"
                              "2, 1050.25, 2010.75, 118.0\n"
                              "3, 990.00, 2080.50, 131.2\n"
                              "0, 0, 0, 0\n";

void Build(const fs::path &list, const fs::path &database)
{
    Session session;
    BuildDatabase(session, list, database);
}

// Starts the build program on its own; its failure texts go nowhere.
pid_t StartBuild(const fs::path &list, const fs::path &database)
{
    pid_t child = fork();
    if (child == 0) {
        int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDERR_FILENO);
        execl(CHARTIS_FAULT_BUILD, CHARTIS_FAULT_BUILD, list.c_str(), database.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return child;
}

int WaitFor(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

class KilledBuild : public testing::TestWithParam<bool>
{
};

TEST_P(KilledBuild, LeavesTheEarlierDatabaseOrTheWholeNewOne)
{
    bool earlier = GetParam();
    TempFolder folder;
    auto list = folder.Write("million.txt", MillionPointList());

    // An uninterrupted build gives the bytes a finished build leaves and
    // the time over which the kills are spread.
    fs::create_directory(folder / "whole");
    auto started = std::chrono::steady_clock::now();
    int status = WaitFor(StartBuild(list, folder / "whole" / "points.raf"));
    auto whole = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the build program failed: " << status;
    const auto finishedBytes = test::WholeFile(folder / "whole" / "points.raf");
    ASSERT_EQ(finishedBytes.size(), (1'000'000u + 3) * 28);
    fs::remove_all(folder / "whole");

    auto place = folder / "place";
    fs::create_directory(place);
    auto database = place / "points.raf";
    // The work files in the folder, which the test clears away itself.
    auto workFiles = [&] {
        std::set<std::string> found;
        for (const auto &name : NamesIn(place))
            if (name.starts_with(DatabaseWriter::WorkFilePrefix))
                found.insert(name);
        return found;
    };
    auto others = [&] {
        auto names = NamesIn(place);
        for (const auto &name : workFiles())
            names.erase(name);
        return names;
    };
    std::string kept; // one work file a kill left, kept for the end
    auto small = folder.Write("small.txt", SmallList);
    if (earlier)
        Build(small, database);
    const auto before = earlier ? test::WholeFile(database) : std::string();
    auto restore = [&] {
        if (earlier)
            test::WriteFileBytes(database, before);
        else
            fs::remove(database);
    };

    std::random_device device;
    auto seed = device();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(0, 1);
    SCOPED_TRACE("kill moments from seed " + std::to_string(seed) + ", whole build "
                 + std::to_string(std::chrono::duration<double>(whole).count()) + " s");
    int killedEarly = 0, strays = 0;
    for (int run = 0; run < Kills; ++run) {
        // Spread over the whole build and a little past its end, closer
        // together at the start: most moments cost little, and a few
        // still land among the last records, the header and the renaming.
        double share = (run + jitter(random)) / Kills;
        auto delay = std::chrono::duration_cast<std::chrono::microseconds>(whole * (1.05 * share * share * share));
        SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(delay.count()) + " µs");
        pid_t child = StartBuild(list, database);
        ASSERT_GE(child, 0);
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        status = WaitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        bool exists = fs::exists(database);
        auto after = exists ? test::WholeFile(database) : std::string();
        bool replaced = exists && after == finishedBytes;
        if (replaced) {
            // The new database was in its place before the kill.
            EXPECT_EQ(others(), std::set<std::string>{"points.raf"});
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << "a build that ended normally left no whole database";
            ++killedEarly;
            EXPECT_EQ(exists, earlier);
            EXPECT_TRUE(after == before) << "the earlier database changed: " << after.size() << " bytes";
            EXPECT_EQ(others(), earlier ? std::set<std::string>{"points.raf"} : std::set<std::string>{});
        }
        auto left = workFiles();
        EXPECT_LE(left.size(), kept.empty() ? 1u : 2u) << "one build, one work file";
        for (const auto &name : left) {
            if (name == kept)
                continue;
            ++strays;
            if (kept.empty())
                kept = name;
            else
                fs::remove(place / name);
        }
        restore();
    }
    EXPECT_GT(killedEarly, Kills / 2) << "most kills should land inside the build";
    EXPECT_GT(strays, 0) << "no kill left a work file";

    // The next builds, a failing one and a finishing one, leave the stray
    // work file as it is, and so a user's file of a work file's name.
    if (kept.empty()) {
        kept = std::string(DatabaseWriter::WorkFilePrefix) + "leftover0000";
        test::WriteFileBytes(place / kept, finishedBytes.substr(0, 1000));
    }
    const auto keptBytes = test::WholeFile(place / kept);
    EXPECT_THROW(Build(folder.Write("broken.txt", "1, 2, 3, 4\n"), database), Failure);
    EXPECT_EQ(workFiles(), std::set<std::string>{kept});
    Build(small, database);
    EXPECT_EQ(NamesIn(place), (std::set<std::string>{"points.raf", kept}));
    EXPECT_EQ(fs::file_size(database), 6u * 28);
    EXPECT_TRUE(test::WholeFile(place / kept) == keptBytes);
}

INSTANTIATE_TEST_SUITE_P(Builds, KilledBuild, testing::Values(true, false),
                         [](const auto &row) { return row.param ? "OverAnEarlierDatabase" : "WhereThereWasNone"; });

} // namespace
} // namespace chartis
