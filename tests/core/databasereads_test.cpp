// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Reads of a database larger than the reader's caches, in every order a
// drawing run makes them: through the file, jumping about it, back and
// forth between records that share a place in a cache.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "core/pointdatabase.h"
#include "tests/core/recordbytes.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

// Record n holds point n % 10000, at X n, Y -n and elevation n / 4.
PointRecord Expected(int32_t record)
{
    return {record % 10000, double(record), -double(record), record / 4.0};
}

class LargeDatabase : public ::testing::Test
{
protected:
    // Well past 64 blocks of 292 records, and past 16384 sets of records twice.
    static constexpr int32_t Records = 40000;

    void SetUp() override
    {
        std::vector<PointRecord> records;
        for (int32_t n = 1; n <= Records; ++n)
            records.push_back(Expected(n));
        test::WriteDatabase(folder_ / "large.raf", records);
    }

    void ExpectReads(PointDatabase &database, const std::vector<int32_t> &order)
    {
        for (int32_t record : order) {
            PointRecord got;
            database.Read(record, got);
            ASSERT_EQ(got, Expected(record)) << "record " << record;
        }
    }

    TempFolder folder_;
};

TEST_F(LargeDatabase, ReadsInOrderAndBackwards)
{
    PointDatabase database(folder_ / "large.raf");
    std::vector<int32_t> order;
    for (int32_t n = 1; n <= Records; ++n)
        order.push_back(n);
    for (int32_t n = Records; n >= 1; --n)
        order.push_back(n);
    ExpectReads(database, order);
}

TEST_F(LargeDatabase, ReadsJumpingAboutTheFile)
{
    PointDatabase database(folder_ / "large.raf");
    std::vector<int32_t> order;
    uint64_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        order.push_back(1 + static_cast<int32_t>((state >> 33) % Records));
    }
    ExpectReads(database, order);
}

TEST_F(LargeDatabase, ReadsRecordsThatShareACachePlace)
{
    // 16384 records apart: the same set of the record cache, three of them
    // for its two ways; 18688 apart: the same block slot.
    PointDatabase database(folder_ / "large.raf");
    std::vector<int32_t> order;
    for (int round = 0; round < 5; ++round)
        for (int32_t first : {7, 1000, 5000})
            for (int32_t step : {16384, 18688})
                for (int32_t record = first; record <= Records; record += step)
                    order.push_back(record), order.push_back(first);
    // Short chains that start at a jump.
    for (int32_t start : {39000, 17, 20000, 3, 38999})
        for (int32_t record = start; record < start + 8 && record <= Records; ++record)
            order.push_back(record);
    ExpectReads(database, order);
}

TEST_F(LargeDatabase, RecordPastTheEndFailsAfterJumps)
{
    PointDatabase database(folder_ / "large.raf");
    ExpectReads(database, {39999, 5, 20000});
    PointRecord got;
    EXPECT_THROW(database.Read(Records + 1, got), Failure);
    ExpectReads(database, {Records, 1});
}

} // namespace
} // namespace chartis
