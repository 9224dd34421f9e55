// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The build tells how far it has come, and is the same build for it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::ReadFileBytes;
using test::TempFolder;

// `points` entries one a line, then the end entry.
std::string List(int points)
{
    std::string text;
    for (int i = 1; i <= points; ++i)
        text += std::to_string(i % 10000) + ", " + std::to_string(400000 + i) + ".25, 4420000.5, "
                + std::to_string(i % 977) + "\n";
    return text + "0, 0, 0, 0\n";
}

TEST(BuildProgress, ToldEveryFewThousandPointsWithTheBytesReadOfTheWhole)
{
    TempFolder folder;
    auto text = List(10000);
    auto list = folder.Write("list.txt", text);
    auto size = static_cast<int64_t>(text.size());
    std::vector<BuildProgressReport> reports;
    Session session;
    BuildDatabase(session, list, folder / "told.raf",
                  [&](const BuildProgressReport &report) { reports.push_back(report); });
    ASSERT_EQ(reports.size(), 2u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].Points, BuildProgressPoints * int64_t(i + 1));
        EXPECT_EQ(reports[i].TotalBytes, size);
        // Read up to the line end after the entry's elevation.
        size_t lineEnd = 0;
        for (int64_t line = 0; line < reports[i].Points; ++line)
            lineEnd = text.find('\n', line == 0 ? 0 : lineEnd + 1);
        EXPECT_EQ(reports[i].BytesRead, static_cast<int64_t>(lineEnd));
    }

    Session plain;
    BuildDatabase(plain, list, folder / "plain.raf");
    EXPECT_EQ(ReadFileBytes(folder / "told.raf"), ReadFileBytes(folder / "plain.raf"));
    EXPECT_EQ(session.RecordBuffer, plain.RecordBuffer);
}

TEST(BuildProgress, ASmallListIsNeverTold)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", List(BuildProgressPoints - 2));
    int told = 0;
    Session session;
    BuildDatabase(session, list, folder / "db.raf", [&](const BuildProgressReport &) { ++told; });
    EXPECT_EQ(told, 0);
}

TEST(BuildProgress, WhatItThrowsAbandonsTheBuildAndLeavesTheOldDatabase)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", List(10000));
    auto database = folder.Write("db.raf", "old bytes");
    Session session;
    EXPECT_THROW(BuildDatabase(session, list, database,
                               [](const BuildProgressReport &) { throw std::runtime_error("stopped"); }),
                 std::runtime_error);
    EXPECT_EQ(ReadFileBytes(database), "old bytes");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

// What a progress bar is told of the build's end, where the database is
// written to its end and put on the disk; it may stop the build at any of
// those words, and the old database then stays byte for byte.
class EndWatch : public WorkWatch
{
public:
    struct Word
    {
        WorkPhase Phase;
        int64_t Done, Total;
    };
    void Tell(WorkPhase phase, int64_t done, int64_t total) override
    {
        Words.push_back({phase, done, total});
        if (StopAt && Words.size() == *StopAt)
            throw std::runtime_error("stopped");
    }
    void Blocking(WorkPhase phase, const std::function<void()> &call) override
    {
        Blocked.push_back(phase);
        call();
    }
    std::vector<Word> Words;
    std::vector<WorkPhase> Blocked;
    std::optional<size_t> StopAt;
};

TEST(BuildProgress, TheEndIsToldAndMayBeStoppedUntilTheOldDatabaseIsReplaced)
{
    TempFolder folder;
    // The old database is longer than the new one: its records past the
    // new ones are copied into the new file, a few hundred kilobytes.
    auto database = folder.Path() / "db.raf";
    Session session;
    BuildDatabase(session, folder.Write("long.txt", List(30000)), database);
    const std::string old = ReadFileBytes(database);
    auto shorter = folder.Write("short.txt", List(100));

    EndWatch told;
    BuildDatabase(session, shorter, database, {}, &told);
    const std::string built = ReadFileBytes(database);
    ASSERT_NE(built, old);
    // The rest written, as a share of its bytes, then the sync and the
    // rename, each through Blocking, with a word between them.
    ASSERT_GE(told.Words.size(), 2u);
    const int64_t rest = static_cast<int64_t>(old.size()) - int64_t{28} * 103;
    for (size_t i = 0; i + 1 < told.Words.size(); ++i) {
        EXPECT_EQ(told.Words[i].Phase, WorkPhase::Writing);
        EXPECT_EQ(told.Words[i].Total, rest);
    }
    EXPECT_EQ(told.Words[told.Words.size() - 2].Done, rest);
    EXPECT_EQ(told.Words.back().Phase, WorkPhase::Syncing);
    EXPECT_EQ(told.Blocked, (std::vector<WorkPhase>{WorkPhase::Syncing, WorkPhase::Syncing}));

    // Stopped at each of those words: the database built before stays.
    for (size_t stop = 1; stop <= told.Words.size(); ++stop) {
        SCOPED_TRACE(stop);
        BuildDatabase(session, folder.Write("long.txt", List(30000)), database);
        EndWatch stopping;
        stopping.StopAt = stop;
        EXPECT_THROW(BuildDatabase(session, shorter, database, {}, &stopping), std::runtime_error);
        EXPECT_EQ(ReadFileBytes(database), old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);
    }
}

} // namespace
} // namespace chartis
