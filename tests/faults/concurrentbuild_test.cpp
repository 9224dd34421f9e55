// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Two builds into one database at the same moment, as two windows or two
// students on a shared folder start them: each result is whole, both
// builds say what happened to them, and the database afterwards is exactly
// one of the two results, header and all. The builds run as programs of
// their own; a build can be held once its work file exists, so that the
// two really overlap in the order each case gives.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "tests/faults/faultsupport.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::NamesIn;
using test::TempFolder;

// A build program started with pipes to its standard input and output.
class BuildProgram
{
public:
    BuildProgram(const fs::path &list, const fs::path &database, bool hold)
    {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, STDERR_FILENO);
            for (int fd : {input[0], input[1], output[0], output[1], nowhere})
                close(fd);
            if (hold)
                execl(CHARTIS_FAULT_BUILD, CHARTIS_FAULT_BUILD, "--pause", list.c_str(), database.c_str(),
                      static_cast<char *>(nullptr));
            else
                execl(CHARTIS_FAULT_BUILD, CHARTIS_FAULT_BUILD, list.c_str(), database.c_str(),
                      static_cast<char *>(nullptr));
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        toChild_ = input[1];
        fromChild_ = output[0];
    }
    ~BuildProgram()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            End();
        }
        close(toChild_);
        close(fromChild_);
    }
    BuildProgram(const BuildProgram &) = delete;
    BuildProgram &operator=(const BuildProgram &) = delete;

    // Waits until the held build's work file exists; gives its path.
    std::string WaitUntilHeld()
    {
        std::string line;
        char c = 0;
        pollfd watched{fromChild_, POLLIN, 0};
        while (poll(&watched, 1, 20000) == 1 && read(fromChild_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    void Release()
    {
        char go = 'g';
        if (write(toChild_, &go, 1) != 1)
            ADD_FAILURE() << "the held build could not be released";
    }
    // The exit status: 0 built, 1 failed.
    int End()
    {
        int status = 0;
        ended_ = true;
        if (waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool ended_ = false;
};

std::string PointList(int first, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::to_string(first + i) + ", " + std::to_string(1000 + i % 97) + ".25, "
                + std::to_string(2000 + i % 89) + ".5, " + std::to_string(i % 300) + "\n";
    return list + "0, 0, 0, " + std::to_string(first) + "\n";
}

// The steps of a case: "hold A" starts A and waits until it is held, "run
// A" starts A unheld, "release A" lets it go on, "end A" waits for its end.
struct OverlapCase
{
    const char *name;
    std::vector<std::string> steps;
    std::string result; // "A", "B", or "either"
    bool earlier;       // an earlier database is there
    bool bFails = false;
};

class TwoBuilds : public testing::TestWithParam<OverlapCase>
{
};

TEST_P(TwoBuilds, LeaveExactlyOneWholeResult)
{
    const auto &c = GetParam();
    TempFolder folder;
    // B's failing list ends before its end entry.
    std::map<char, fs::path> lists{
        {'A', folder.Write("a.txt", PointList(1, 3000))},
        {'B', folder.Write("b.txt", c.bFails ? "5001, 1, 2, 3\n5002, 4\n" : PointList(5001, 2000))}};
    fs::create_directory(folder / "shared");
    auto database = folder / "shared" / "points.raf";
    const std::string earlier = test::WholeFile(lists['A']).substr(0, 5000); // any bytes
    if (c.earlier)
        test::WriteFileBytes(database, earlier);
    // What each build leaves alone.
    auto alone = [&](char which) {
        TempFolder scratch;
        if (c.earlier)
            test::WriteFileBytes(scratch / "points.raf", earlier);
        Session session;
        BuildDatabase(session, lists[which], scratch / "points.raf");
        return test::WholeFile(scratch / "points.raf");
    };

    std::map<char, std::unique_ptr<BuildProgram>> builds;
    std::map<char, int> ends;
    std::set<std::string> held;
    for (const auto &step : c.steps) {
        SCOPED_TRACE(step);
        char which = step.back();
        if (step.starts_with("hold") || step.starts_with("run"))
            builds[which] = std::make_unique<BuildProgram>(lists[which], database, step.starts_with("hold"));
        if (step.starts_with("hold")) {
            auto work = builds[which]->WaitUntilHeld();
            ASSERT_FALSE(work.empty()) << "the build was not held";
            EXPECT_TRUE(fs::exists(work));
            EXPECT_EQ(fs::path(work).parent_path(), database.parent_path());
            EXPECT_TRUE(held.insert(work).second) << "two builds share a work file";
        } else if (step.starts_with("release")) {
            builds[which]->Release();
        } else if (step.starts_with("end")) {
            ends[which] = builds[which]->End();
        }
    }
    EXPECT_EQ(ends['A'], 0) << "build A failed";
    EXPECT_EQ(ends['B'], c.bFails ? 1 : 0);

    auto after = test::WholeFile(database);
    auto a = alone('A');
    if (c.result == "A") {
        EXPECT_TRUE(after == a) << "the database is not A's result: " << after.size() << " bytes";
    } else if (c.result == "B") {
        EXPECT_TRUE(after == alone('B')) << "the database is not B's result: " << after.size() << " bytes";
    } else {
        EXPECT_TRUE(after == a || after == alone('B'))
            << "the database is neither result: " << after.size() << " bytes";
    }
    EXPECT_EQ(NamesIn(folder / "shared"), std::set<std::string>{"points.raf"}) << "a work file was left";
}

INSTANTIATE_TEST_SUITE_P(Interleavings, TwoBuilds,
                         testing::Values(OverlapCase{"HeldTogetherAEndsFirst",
                                                     {"hold A", "hold B", "release A", "end A", "release B", "end B"},
                                                     "B",
                                                     false},
                                         OverlapCase{"HeldTogetherBEndsFirst",
                                                     {"hold A", "hold B", "release B", "end B", "release A", "end A"},
                                                     "A",
                                                     true},
                                         OverlapCase{"HeldTogetherReleasedTogether",
                                                     {"hold A", "hold B", "release A", "release B", "end A", "end B"},
                                                     "either",
                                                     true},
                                         OverlapCase{"BRunsWholeWhileAIsHeld",
                                                     {"hold A", "run B", "end B", "release A", "end A"},
                                                     "A",
                                                     false},
                                         OverlapCase{"BRunsWholeWhileAIsHeldOverAnEarlier",
                                                     {"hold A", "run B", "end B", "release A", "end A"},
                                                     "A",
                                                     true},
                                         OverlapCase{"BFailsWhileAIsHeld",
                                                     {"hold A", "hold B", "release B", "end B", "release A", "end A"},
                                                     "A",
                                                     true,
                                                     true},
                                         OverlapCase{"AEndsWhileAFailingBIsHeld",
                                                     {"hold B", "hold A", "release A", "end A", "release B", "end B"},
                                                     "A",
                                                     false,
                                                     true}),
                         [](const auto &row) { return std::string(row.param.name); });

// Two large builds started a moment apart, again and again, with no hold:
// whichever ends last, the database is one of the two results.
TEST(TwoBuilds, StartedAMomentApartManyTimes)
{
    TempFolder folder;
    auto listA = folder.Write("a.txt", PointList(1, 200000));
    auto listB = folder.Write("b.txt", PointList(300001, 150000));
    fs::create_directory(folder / "shared");
    auto database = folder / "shared" / "points.raf";
    std::string a, b;
    {
        Session session;
        BuildDatabase(session, listA, database);
        a = test::WholeFile(database);
        BuildDatabase(session, listB, database);
        b = test::WholeFile(database);
    }
    int sawA = 0, sawB = 0;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        BuildProgram first(run % 2 ? listA : listB, database, false);
        std::this_thread::sleep_for(std::chrono::microseconds(500 * run));
        BuildProgram second(run % 2 ? listB : listA, database, false);
        EXPECT_EQ(first.End(), 0);
        EXPECT_EQ(second.End(), 0);
        auto after = test::WholeFile(database);
        ASSERT_TRUE(after == a || after == b) << "the database is neither result: " << after.size() << " bytes";
        // A's result is the longer one: B's keeps A's tail past its own
        // records, as every build over the other finds it.
        sawA += after == a ? 1 : 0;
        sawB += after == b ? 1 : 0;
        EXPECT_EQ(NamesIn(folder / "shared"), std::set<std::string>{"points.raf"});
    }
    EXPECT_EQ(sawA + sawB, 12);
}

// Another user of the shared folder swaps the held build's work file for
// a link to a file of yours: the build writes only through the work file
// it made, and fails before the rename, leaving both names as they are.
TEST(HeldBuild, AWorkFileSwappedForALinkWritesNoOtherFileAndFails)
{
    TempFolder folder;
    auto list = folder.Write("a.txt", PointList(1, 3000));
    fs::create_directory(folder / "shared");
    auto database = folder / "shared" / "points.raf";
    const std::string earlier = "an earlier database\n", yours = "a file of yours\n";
    test::WriteFileBytes(database, earlier);
    auto victim = folder.Write("yours.txt", yours);

    BuildProgram build(list, database, true);
    const fs::path work = build.WaitUntilHeld();
    ASSERT_FALSE(work.empty()) << "the build was not held";
    fs::path moved = work;
    moved += "-moved";
    fs::rename(work, moved);
    fs::create_symlink(victim, work);
    build.Release();
    EXPECT_EQ(build.End(), 1);

    EXPECT_EQ(test::WholeFile(victim), yours);
    EXPECT_EQ(test::WholeFile(database), earlier);
    EXPECT_TRUE(fs::is_symlink(work));
    EXPECT_EQ(fs::file_size(moved), 3003u * RecordLength) << "the build wrote elsewhere";
}

} // namespace
} // namespace chartis
