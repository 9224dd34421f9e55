// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/store/pointdatabase.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/map/session.h"
#include "core/text/failure.h"
#include "tests/core/recordbytes.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::ExpectFailure;
using test::Hex;
using test::ReadFileBytes;
using test::TempFolder;
using test::WriteDatabase;

// Checks the database file from the bytes of one record up to the point index. Records are
// encoded, written and read back; then the three header records and the point records after them
// are taken into a Session. Reads leave their record in the session's RecordBuffer, so the tests
// look there for the last record read, even after a failure. ReadDatabaseHeader must run before
// BuildPointIndex, because it sets the point count that bounds the build, and LookupPoint then
// answers from the index the build filled.
constexpr int32_t Max32 = std::numeric_limits<int32_t>::max();
constexpr int32_t Min32 = std::numeric_limits<int32_t>::min();

// Point 12 at X 1000.5, Y 2000.25, elevation 150.
const PointRecord ExampleRecord{12, 1000.5, 2000.25, 150};
// The length is given because the bytes hold zeros: without it the string would end at the first
// one, after the single byte 0C.
const std::string ExampleBytes("\x0C\x00\x00\x00"
                               "\x00\x00\x00\x00\x00\x44\x8F\x40"
                               "\x00\x00\x00\x00\x00\x41\x9F\x40"
                               "\x00\x00\x00\x00\x00\xC0\x62\x40",
                               28);

// Copies by range, so zero bytes inside the record are kept and the result can go to Hex or
// substr.
std::string AsString(const RecordBytes &bytes) { return {bytes.begin(), bytes.end()}; }

// ---------------------------------------------------------------- records

TEST(PointRecordBytes, ExampleRecordEncodesAndDecodes)
{
    // Each direction is held against the bytes written out by hand, so a mistake made alike in
    // encoding and decoding cannot cancel out.
    EXPECT_EQ(Hex(AsString(EncodeRecord(ExampleRecord))), Hex(ExampleBytes));
    EXPECT_EQ(DecodeRecord(reinterpret_cast<const unsigned char *>(ExampleBytes.data())), ExampleRecord);
}

TEST(PointRecordBytes, NegativeNumberIsTwosComplement)
{
    PointRecord record{-2, -0.0, 1, -1};
    auto bytes = AsString(EncodeRecord(record));
    EXPECT_EQ(Hex(bytes.substr(0, 4)), "FE FF FF FF");
    // Negative zero sets just the sign bit, the top bit of the last byte. As numbers -0.0 and 0.0
    // compare equal, so only the bytes can show that the sign was kept.
    EXPECT_EQ(Hex(bytes.substr(4, 8)), "00 00 00 00 00 00 00 80");
    EXPECT_EQ(Hex(bytes.substr(12, 8)), "00 00 00 00 00 00 F0 3F");
    EXPECT_EQ(Hex(bytes.substr(20, 8)), "00 00 00 00 00 00 F0 BF");
    EXPECT_EQ(DecodeRecord(reinterpret_cast<const unsigned char *>(bytes.data())), record);
}

TEST(PointRecordBytes, RecordOffsets)
{
    EXPECT_EQ(RecordOffset(1), 0);
    EXPECT_EQ(RecordOffset(4), 84);
    // Records count from 1, so record n starts at (n - 1) * 28. For the largest number that is
    // 60129542088, which is why the operand is widened before the multiplication.
    EXPECT_EQ(RecordOffset(Max32), (int64_t{Max32} - 1) * 28); // past 32 bits
}

TEST(PointRecordBytes, ExampleWrittenAsRecordFourAndReadBack)
{
    TempFolder folder;
    auto path = folder / "db.raf";
    Session session;
    {
        // The inner block ends the writer's life before the file is read back.
        DatabaseWriter writer(path);
        session.RecordBuffer = ExampleRecord;
        WritePointRecord(session, writer, 4);
        // Four records make 112 bytes, although only the fourth was written: the space of records
        // 1 to 3 must be there for record 4 to start at byte 84.
        writer.Commit(4);
    }
    auto bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 112u);
    EXPECT_EQ(Hex(bytes.substr(84, 28)), Hex(ExampleBytes));

    // A fresh session, so the example in its buffer can only have come from the file.
    Session reader;
    auto database = OpenPointDatabase(path);
    ReadPointRecord(reader, database, 4);
    EXPECT_EQ(reader.RecordBuffer, ExampleRecord);
}

TEST(PointRecordBytes, WritingRecordZeroOrLessFails)
{
    TempFolder folder;
    Session session;
    DatabaseWriter writer(folder / "db.raf");
    // The lowest number matters on its own: taking 1 from it does not fit in 32 bits, so the check
    // has to come before such arithmetic.
    for (int32_t record : {0, -1, Min32}) {
        SCOPED_TRACE(record);
        ExpectFailure(FailureKind::NoRecord, [&] { WritePointRecord(session, writer, record); });
    }
}

// ---------------------------------------------------------------- reading

struct ReadCase
{
    const char *name;
    int32_t record;
    std::optional<FailureKind> failure; // none: reads record `record`
};

class ReadRecord : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadRecord, ByNumber)
{
    const auto &c = GetParam();
    TempFolder folder;
    auto path = folder / "db.raf";
    std::vector<PointRecord> records;
    for (int32_t n = 1; n <= 5; ++n)
        records.push_back({n * 11, n + 0.5, n * 2.0, -n * 1.0});
    // A short tail after the last whole record.
    test::WriteFileBytes(path, test::DatabaseBytes(records) + std::string(10, '\x7F'));

    Session session;
    auto database = OpenPointDatabase(path);
    // The file has 5 * 28 + 10 = 150 bytes; the 10 left over do not count as a record.
    EXPECT_EQ(database.RecordsInFile(), 5);
    if (!c.failure) {
        ReadPointRecord(session, database, c.record);
        EXPECT_EQ(session.RecordBuffer, records[static_cast<size_t>(c.record - 1)]);
        return;
    }
    auto failure = ExpectFailure(*c.failure, [&] { ReadPointRecord(session, database, c.record); });
    // The failure carries the number as it was asked for, also when that is zero or negative.
    EXPECT_EQ(failure.Record(), c.record);
}

// Record 6 would start at byte 140 and finds only 10 of its 28 bytes; record 7 would start at 168,
// past the end. Both fail the same way.
INSTANTIATE_TEST_SUITE_P(Records, ReadRecord,
                         testing::Values(ReadCase{"First", 1, std::nullopt}, ReadCase{"Last", 5, std::nullopt},
                                         ReadCase{"Zero", 0, FailureKind::NoRecord},
                                         ReadCase{"MinusOne", -1, FailureKind::NoRecord},
                                         ReadCase{"MostNegative", Min32, FailureKind::NoRecord},
                                         ReadCase{"InTheShortTail", 6, FailureKind::EndOfFile},
                                         ReadCase{"PastTheEnd", 7, FailureKind::EndOfFile},
                                         ReadCase{"LargestNumber", Max32, FailureKind::EndOfFile}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(OpenPointDatabase, MissingFileIsCreatedEmpty)
{
    TempFolder folder;
    auto path = folder / "new.raf";
    Session session;
    auto database = OpenPointDatabase(path);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // Opening an empty file succeeds; the lack of records shows only when the header is read.
    ExpectFailure(FailureKind::EndOfFile, [&] { ReadDatabaseHeader(session, database); });
}

TEST(OpenPointDatabase, ShortFileSaysHowManyRecordsItHas)
{
    TempFolder folder;
    Session session;
    // The header needs three records, so both files fail. 30 bytes hold one whole record and 60
    // hold two, which also covers the singular and the plural of the message.
    for (auto [bytes, count] : {std::pair{30, "(έχει 1 εγγραφή)"}, std::pair{60, "(έχει 2 εγγραφές)"}}) {
        auto path = folder.Write("short.raf", std::string(static_cast<size_t>(bytes), '\0'));
        auto database = OpenPointDatabase(path);
        auto failure = ExpectFailure(FailureKind::EndOfFile, [&] { ReadDatabaseHeader(session, database); });
        EXPECT_NE(failure.Text().find(count), std::string::npos) << failure.Text();
    }
}

TEST(OpenPointDatabase, FailsWhereNoFileCanBe)
{
    TempFolder folder;
    // An empty path, a folder in place of a file, and a file whose parent folder is missing.
    // Opening creates a missing file but not the folders above it.
    for (const auto &path : {std::filesystem::path(), folder.Path(), folder / "no-such-folder" / "db.raf"}) {
        SCOPED_TRACE(path.string());
        ExpectFailure(FailureKind::Open, [&] { OpenPointDatabase(path); });
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
}

TEST(OpenPointDatabase, ManyRecordsReadInAnyOrder)
{
    // More records than the reader holds at a time, some lying across the
    // boundaries of the blocks it reads.
    TempFolder folder;
    auto path = folder / "big.raf";
    constexpr int32_t count = 25000;
    std::vector<PointRecord> records;
    for (int32_t n = 1; n <= count; ++n)
        records.push_back({n, n * 0.5, -n * 0.25, n % 997 * 1.0});
    WriteDatabase(path, records);

    Session session;
    auto database = OpenPointDatabase(path);
    // A failed ASSERT_EQ leaves only this lambda, so the loops below go on with the next record.
    auto check = [&](int32_t n) {
        ReadPointRecord(session, database, n);
        ASSERT_EQ(session.RecordBuffer, records[static_cast<size_t>(n - 1)]) << "record " << n;
    };
    for (int32_t n = count; n >= 1; n -= 7)
        check(n);
    for (int32_t n = 1; n <= count; n += 3)
        check(n);
    // Steps around multiples of 8192 bytes: record 293 covers bytes 8176 to 8203, record 586
    // covers 16380 to 16407, and record 18725 covers 524272 to 524299. The jumps between 1 and the
    // last record go from end to end of the file.
    for (int32_t n : {293, 292, 294, 585, 586, 1, count, 1, 18725, 18724, 293})
        check(n);
}

// ---------------------------------------------------------------- header and index

std::vector<PointRecord> Database(int32_t count, const std::vector<int32_t> &numbers)
{
    // The count stands in all three header records, so after the header is read the buffer's
    // Number is the count. The cases that read no point rely on this.
    std::vector<PointRecord> records{{count, 1, 2, 3}, {count, 10, 40, 3}, {count, 30, 20, 3}};
    double at = 1;
    for (int32_t number : numbers) {
        records.push_back({number, at, at * 2, at * 3});
        at += 1;
    }
    return records;
}

TEST(ReadDatabaseHeader, TakesCountAndCornersAsTheyAre)
{
    TempFolder folder;
    auto path = folder / "db.raf";
    // Corners the wrong way round: taken without complaint.
    WriteDatabase(path, {{2, -5, -6, -7}, {99, 500.5, 100.25, 1}, {98, 400.75, 300.5, 2}, {1, 0, 0, 0}});
    Session session;
    auto database = OpenPointDatabase(path);
    ReadDatabaseHeader(session, database);
    // The count comes from the first record alone; the 99 and 98 in the corner records are
    // ignored.
    EXPECT_EQ(session.PointCount, 2);
    EXPECT_EQ(session.Frame.MinX, 500.5);
    EXPECT_EQ(session.Frame.MaxY, 100.25);
    EXPECT_EQ(session.Frame.MaxX, 400.75);
    EXPECT_EQ(session.Frame.MinY, 300.5);
    // The third record is the last one read, so it is what the buffer still holds.
    EXPECT_EQ(session.RecordBuffer, (PointRecord{98, 400.75, 300.5, 2}));
}

struct IndexCase
{
    const char *name;
    int32_t count;                      // PointCount of the header
    std::vector<int32_t> numbers;       // point numbers of records 4 on
    std::map<int32_t, int32_t> entries; // the index afterwards; every other entry is 0
    int32_t bufferNumber;               // Number left in RecordBuffer
    std::optional<FailureKind> failure = std::nullopt;
    // Compared only when a failure is expected.
    int32_t failingRecord = 0;
};

class PointIndexBuild : public testing::TestWithParam<IndexCase>
{
};

TEST_P(PointIndexBuild, EntersThePointRecords)
{
    const auto &c = GetParam();
    TempFolder folder;
    auto path = folder / "db.raf";
    WriteDatabase(path, Database(c.count, c.numbers));

    Session session;
    // What an earlier drawing run left: every run starts afresh.
    session.PointIndex.fill(77);
    auto database = OpenPointDatabase(path);
    // Sets the PointCount that BuildPointIndex goes by; without it the build would not know how
    // many records to read.
    ReadDatabaseHeader(session, database);
    if (c.failure) {
        auto failure = ExpectFailure(*c.failure, [&] { BuildPointIndex(session, database); });
        EXPECT_EQ(failure.Record(), c.failingRecord);
    } else {
        BuildPointIndex(session, database);
    }
    // Goes through the whole index, not just the expected entries, so a 77 left in any slot is
    // found.
    for (int32_t point = 0; point <= HighestPointNumber; ++point) {
        auto entry = c.entries.find(point);
        int32_t expected = entry == c.entries.end() ? 0 : entry->second;
        ASSERT_EQ(session.PointIndex[static_cast<size_t>(point)], expected) << "point " << point;
        // A point that was never entered gives 0 and is no failure.
        ASSERT_EQ(LookupPoint(session, point), expected) << "point " << point;
    }
    // A point number out of range leaves its own record in the buffer; a missing record leaves the
    // one read before it.
    EXPECT_EQ(session.RecordBuffer.Number, c.bufferNumber);
}

// Point records start at record 4, so the numbers 5, 7, 5 lie in records 4, 5 and 6, and point 5
// ends at 6. Entries made before a failure stay: with 1, 10001, 2 point 1 keeps record 4, the
// build stops at record 5, and point 2 is not entered. With the largest count the missing record 6
// is met before any record number can overflow.
INSTANTIATE_TEST_SUITE_P(
    Databases, PointIndexBuild,
    testing::Values(
        IndexCase{"DuplicatesGiveTheLaterRecord", 3, {5, 7, 5}, {{5, 6}, {7, 5}}, 5},
        IndexCase{"ZeroAndTenThousandIndexed", 2, {0, 10000}, {{0, 4}, {10000, 5}}, 10000},
        IndexCase{"TenThousandOneFails", 3, {1, 10001, 2}, {{1, 4}}, 10001, FailureKind::PointRange, 5},
        IndexCase{"MinusOneFails", 2, {-1, 2}, {}, -1, FailureKind::PointRange, 4},
        IndexCase{"CountZeroReadsNothing", 0, {10001}, {}, 0},
        IndexCase{"NegativeCountReadsNothing", -5, {10001}, {}, -5},
        IndexCase{"RecordsPastTheCountNotRead", 2, {1, 2, 10001}, {{1, 4}, {2, 5}}, 2},
        IndexCase{"CountPastTheFile", 3, {1, 2}, {{1, 4}, {2, 5}}, 2, FailureKind::EndOfFile, 6},
        IndexCase{"LargestCountOverAShortFile", Max32, {1, 2}, {{1, 4}, {2, 5}}, 2, FailureKind::EndOfFile, 6}),
    [](const auto &row) { return std::string(row.param.name); });

struct LookupCase
{
    const char *name;
    int32_t point;
    std::optional<int32_t> record; // none: point-range
};

class Lookup : public testing::TestWithParam<LookupCase>
{
};

// Only the two end slots are filled, so point 5 also shows that a new session's index starts at 0.
TEST_P(Lookup, OnlyZeroToTenThousand)
{
    const auto &c = GetParam();
    Session session;
    session.PointIndex[0] = 4;
    session.PointIndex[10000] = 9;
    if (c.record) {
        EXPECT_EQ(LookupPoint(session, c.point), *c.record);
    } else {
        ExpectFailure(FailureKind::PointRange, [&] { LookupPoint(session, c.point); });
    }
}

INSTANTIATE_TEST_SUITE_P(Points, Lookup,
                         testing::Values(LookupCase{"Zero", 0, 4}, LookupCase{"TenThousand", 10000, 9},
                                         LookupCase{"NeverIndexed", 5, 0}, LookupCase{"MinusOne", -1, std::nullopt},
                                         LookupCase{"TenThousandOne", 10001, std::nullopt},
                                         LookupCase{"MostNegative", Min32, std::nullopt},
                                         LookupCase{"Largest", Max32, std::nullopt}),
                         [](const auto &row) { return std::string(row.param.name); });

// The record number is the point's place plus the 3 header records: 2147483644 still gives
// 2147483647, and one more no longer fits.
TEST(PointRecordNumber, OverflowsAtThe32BitEdge)
{
    EXPECT_EQ(PointRecordNumber(1), 4);
    EXPECT_EQ(PointRecordNumber(Max32 - 3), Max32);
    ExpectFailure(FailureKind::Overflow, [] { PointRecordNumber(Max32 - 2); });
    ExpectFailure(FailureKind::Overflow, [] { PointRecordNumber(Max32); });
}

} // namespace
} // namespace chartis
