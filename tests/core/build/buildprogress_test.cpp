// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The build tells how far it has come, and is the same build for it.

#include <cstdint>
#include <filesystem>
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

} // namespace
} // namespace chartis
