// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Reads of a database larger than the reader's caches, in every order a
// drawing run makes them: through the file, jumping about it, back and
// forth between records that share a place in a cache.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "tests/core/recordbytes.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

// Record n holds point n % 10000, at X n, Y -n and elevation n / 4.
PointRecord Expected(int32_t record) { return {record % 10000, double(record), -double(record), record / 4.0}; }

class LargeDatabase : public ::testing::Test
{
protected:
    // Well past 64 blocks of 292 records.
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
    // Records 16384 and 32768 apart, and 18688 apart: the same block slot.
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

// The index of a large database, built through block after block.
class LargeIndex : public ::testing::Test
{
protected:
    static constexpr int32_t Points = 20000; // records 4 to 20003

    // Point n % 10000 + 1 for the n-th point; `bad`, when given, is the
    // point whose number lies outside the index; the header claims `claimed` points.
    void Write(int32_t claimed, int32_t bad = 0)
    {
        std::vector<PointRecord> records{{claimed, 0, 0, 0}, {0, 1, 2, 0}, {0, 2, 1, 0}};
        for (int32_t n = 1; n <= Points; ++n)
            records.push_back({n == bad ? 10001 : n % 10000 + 1, double(n), double(-n), n / 8.0});
        test::WriteDatabase(folder_ / "index.raf", records);
    }

    TempFolder folder_;
    Session session_;
};

TEST_F(LargeIndex, EveryPointHasItsLastRecordAndTheBufferTheLastRead)
{
    Write(Points);
    PointDatabase database(folder_ / "index.raf");
    ReadDatabaseHeader(session_, database);
    BuildPointIndex(session_, database);
    EXPECT_EQ(session_.PointIndex[0], 0);
    for (int32_t point = 1; point <= 10000; ++point)
        ASSERT_EQ(session_.PointIndex[static_cast<size_t>(point)], point == 1 ? 20000 + 3 : 10000 + point - 1 + 3)
            << "point " << point;
    EXPECT_EQ(session_.RecordBuffer, (PointRecord{1, 20000, -20000, 2500}));
}

TEST_F(LargeIndex, EveryPointReadsItsIndexedRecordAndAnyOtherRecordFromTheFile)
{
    Write(Points);
    PointDatabase database(folder_ / "index.raf");
    ReadDatabaseHeader(session_, database);
    BuildPointIndex(session_, database);
    auto recordOf = [](int32_t record) {
        int32_t n = record - 3;
        return PointRecord{n % 10000 + 1, double(n), double(-n), n / 8.0};
    };
    // The indexed records in an order that jumps about the file, then each
    // point with a record that is not its indexed one: its earlier record,
    // another point's, a header record.
    for (int32_t i = 0; i < 3 * 10000; ++i) {
        int32_t point = static_cast<int32_t>((uint32_t(i) * 7919u) % 10000u) + 1;
        int32_t record = session_.PointIndex[static_cast<size_t>(point)];
        PointRecord got;
        database.ReadPoint(point, record, got);
        ASSERT_EQ(got, recordOf(record)) << "point " << point;
    }
    for (auto [point, record] : {std::pair{2, 4}, {2, 5}, {10000, 10002}, {1, 17}, {5000, 20003}}) {
        PointRecord got;
        database.ReadPoint(point, record, got);
        EXPECT_EQ(got, recordOf(record)) << "point " << point << ", record " << record;
    }
    PointRecord header;
    database.ReadPoint(0, 1, header);
    EXPECT_EQ(header, (PointRecord{Points, 0, 0, 0}));
    // A record the file lacks fails as a plain read does, also for a point
    // whose indexed record the database holds.
    for (int32_t point : {1, 0, -1, 10001}) {
        PointRecord got;
        auto failure = test::ExpectFailure(FailureKind::EndOfFile, [&] { database.ReadPoint(point, Points + 4, got); });
        auto plain = test::ExpectFailure(FailureKind::EndOfFile, [&] { database.Read(Points + 4, got); });
        EXPECT_STREQ(failure.what(), plain.what());
        test::ExpectFailure(FailureKind::NoRecord, [&] { database.ReadPoint(point, 0, got); });
    }
}

TEST_F(LargeIndex, AShorterCountStopsWithinABlock)
{
    Write(1000);
    PointDatabase database(folder_ / "index.raf");
    ReadDatabaseHeader(session_, database);
    BuildPointIndex(session_, database);
    EXPECT_EQ(session_.PointIndex[1002], 0);
    EXPECT_EQ(session_.PointIndex[1001], 1000 + 3);
    EXPECT_EQ(session_.RecordBuffer, (PointRecord{1001, 1000, -1000, 125}));
}

TEST_F(LargeIndex, ACountPastTheFileFailsAtTheFirstMissingRecordWithTheLastOneRead)
{
    Write(Points + 5);
    PointDatabase database(folder_ / "index.raf");
    ReadDatabaseHeader(session_, database);
    auto failure = test::ExpectFailure(FailureKind::EndOfFile, [&] { BuildPointIndex(session_, database); });
    EXPECT_NE(std::string(failure.what()).find(std::to_string(Points + 4)), std::string::npos) << failure.what();
    EXPECT_EQ(session_.RecordBuffer, (PointRecord{1, 20000, -20000, 2500}));
    EXPECT_EQ(session_.PointIndex[1], 20000 + 3);
}

TEST_F(LargeIndex, APointOutsideTheIndexFailsAtItsRecordWhichTheBufferHolds)
{
    Write(Points, 7777); // in the middle of a block
    PointDatabase database(folder_ / "index.raf");
    ReadDatabaseHeader(session_, database);
    auto failure = test::ExpectFailure(FailureKind::PointRange, [&] { BuildPointIndex(session_, database); });
    EXPECT_NE(std::string(failure.what()).find(std::to_string(7777 + 3)), std::string::npos) << failure.what();
    EXPECT_EQ(session_.RecordBuffer, (PointRecord{10001, 7777, -7777, 7777 / 8.0}));
    EXPECT_EQ(session_.PointIndex[7777], 7776 + 3);
    EXPECT_EQ(session_.PointIndex[7779], 0);
}

} // namespace
} // namespace chartis
