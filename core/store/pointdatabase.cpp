// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/store/pointdatabase.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "core/text/failure.h"
#include "core/text/numbers.h"

namespace chartis {

namespace {

// Little-endian whatever the machine, written out as shifts, for
// big-endian machines. GCC 12 does not make one store of Put32 and Put64
// (eleven shifts a record, a tenth of a build), so little-endian machines
// copy the bytes as they are.
[[maybe_unused]] uint32_t Get32(const unsigned char *from)
{
    return uint32_t{from[0]} | uint32_t{from[1]} << 8 | uint32_t{from[2]} << 16 | uint32_t{from[3]} << 24;
}

[[maybe_unused]] uint64_t Get64(const unsigned char *from)
{
    return uint64_t{Get32(from)} | uint64_t{Get32(from + 4)} << 32;
}

[[maybe_unused]] void Put32(unsigned char *to, uint32_t value)
{
    to[0] = static_cast<unsigned char>(value);
    to[1] = static_cast<unsigned char>(value >> 8);
    to[2] = static_cast<unsigned char>(value >> 16);
    to[3] = static_cast<unsigned char>(value >> 24);
}

[[maybe_unused]] void Put64(unsigned char *to, uint64_t value)
{
    Put32(to, static_cast<uint32_t>(value));
    Put32(to + 4, static_cast<uint32_t>(value >> 32));
}

} // namespace

// Fields are copied one by one to their file offsets, because the struct may have padding after
// Number and a copy of the whole struct would then not give the 28 packed bytes.
RecordBytes EncodeRecord(const PointRecord &record)
{
    RecordBytes bytes;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bytes[0], &record.Number, 4);
        std::memcpy(&bytes[4], &record.X, 8);
        std::memcpy(&bytes[12], &record.Y, 8);
        std::memcpy(&bytes[20], &record.Elevation, 8);
    } else {
        Put32(&bytes[0], static_cast<uint32_t>(record.Number));
        Put64(&bytes[4], std::bit_cast<uint64_t>(record.X));
        Put64(&bytes[12], std::bit_cast<uint64_t>(record.Y));
        Put64(&bytes[20], std::bit_cast<uint64_t>(record.Elevation));
    }
    return bytes;
}

int32_t DecodeNumber(const unsigned char *bytes)
{
    if constexpr (std::endian::native == std::endian::little) {
        int32_t number = 0;
        std::memcpy(&number, bytes, 4);
        return number;
    } else {
        return static_cast<int32_t>(Get32(bytes));
    }
}

// The shifts in Get32 and Get64 give the machine's own integers, whose bits are then taken over
// unchanged as the doubles.
PointRecord DecodeSwappedRecord(const unsigned char *bytes)
{
    PointRecord record;
    record.Number = static_cast<int32_t>(Get32(bytes));
    record.X = std::bit_cast<double>(Get64(bytes + 4));
    record.Y = std::bit_cast<double>(Get64(bytes + 12));
    record.Elevation = std::bit_cast<double>(Get64(bytes + 20));
    return record;
}

// ---------------------------------------------------------------- reading

PointDatabase::PointDatabase(const std::filesystem::path &path, bool create)
    : path_(path), file_(File::OpenForReading(path, FileRole::Database, create)), length_(file_.SizeWhenOpened())
{
    // No more room than the file's blocks take.
    auto blocks = std::clamp<int64_t>((length_ + BlockSize - 1) / BlockSize, 1, BlockSlots);
    // At least one block is allotted even for an empty file, and at most 64. A file of 20000 bytes
    // gets 3 blocks; its block numbers 0 to 2 are then also its slots, so none lies past the
    // allotted room.
    cache_ = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(blocks * BlockSize));
    // The buffer starts uninitialised; -1 matches no block number, so no slot is read before Block
    // has filled it.
    cachedBlock_.fill(-1);
}

// Each block has just one slot, its number modulo 64, so block 64 displaces block 0. The pointer
// given back is into the cache and holds only until that slot is filled again. The block must
// begin within the file.
const unsigned char *PointDatabase::Block(int64_t blockNumber, bool onward)
{
    auto slot = static_cast<size_t>(blockNumber % BlockSlots);
    auto *data = cache_.get() + slot * BlockSize;
    if (cachedBlock_[slot] != blockNumber) {
        // Reading on through the file, the blocks that follow come in the
        // same read, into the slots that follow.
        int64_t start = blockNumber * BlockSize;
        // The run stops at the last slot, since the buffer does not wrap round: from slot 60 only
        // 4 blocks are read, not 16.
        int64_t blocks = onward ? std::min<int64_t>(BlocksOnward, BlockSlots - static_cast<int64_t>(slot)) : 1;
        // Near the end of the file the run is cut to the blocks that are left, the last of which
        // may be partly filled.
        blocks = std::min(blocks, (length_ - start + BlockSize - 1) / BlockSize);
        auto size = static_cast<size_t>(std::min(blocks * BlockSize, length_ - start));
        // The slots are given up before the read, so that a read that fails halfway leaves none of
        // them claiming a block whose bytes are already overwritten.
        for (int64_t i = 0; i < blocks; ++i)
            cachedBlock_[slot + static_cast<size_t>(i)] = -1;
        if (file_.ReadAt(start, reinterpret_cast<char *>(data), size, FileRole::Database, path_) != size)
            throw Failure::FileAccess(FileRole::Database, path_, std::make_error_code(std::errc::io_error));
        for (int64_t i = 0; i < blocks; ++i)
            cachedBlock_[slot + static_cast<size_t>(i)] = blockNumber + i;
    }
    return data;
}

// Point 300 goes to part 1, entry 44. A new part is zeroed, so its other entries have Record 0,
// which ReadPoint never takes for a match. A negative point would become a huge index here, hence
// the caller must keep to the range.
void PointDatabase::CachePoint(int32_t point, int32_t record, const unsigned char *bytes)
{
    auto index = static_cast<size_t>(point);
    if (index / CachePart >= pointCache_.size())
        pointCache_.resize(index / CachePart + 1);
    auto &part = pointCache_[index / CachePart];
    if (!part)
        part = std::make_unique<CachedPoint[]>(CachePart);
    CachedPoint &slot = part[index % CachePart];
    slot.Record = record;
    std::memcpy(slot.Bytes, bytes, RecordLength);
}

void PointDatabase::PrefetchRecords(int32_t first, int32_t last) const noexcept
{
    constexpr int64_t most = 32;
    if (first <= 0)
        return;
    // Ends at the last record asked for, after 32 records or at the end of the file, whichever
    // comes first. A `last` below `first` counts as `first`.
    int64_t end = std::min<int64_t>(RecordOffset(std::max(first, last)) + RecordLength,
                                    std::min(RecordOffset(first) + most * RecordLength, length_));
    // A touch every record's length reaches every cache line they lie in.
    for (int64_t offset = RecordOffset(first); offset < end; offset += RecordLength) {
        int64_t block = offset / BlockSize;
        auto slot = static_cast<size_t>(block % BlockSlots);
        // A block that is not cached ends the pass; a hint must not cause a file read.
        if (cachedBlock_[slot] != block)
            return;
        Prefetch(cache_.get() + slot * BlockSize + offset % BlockSize);
    }
}

int64_t PointDatabase::OffsetInFile(int32_t record) const
{
    if (record <= 0)
        throw Failure::NoSuchRecord(record);
    int64_t offset = RecordOffset(record);
    // The record must lie in the file whole: in a file of 100 bytes record 4 would take bytes 84
    // to 111, so 3 is the last one that can be read.
    if (offset + RecordLength > length_)
        throw Failure::DatabaseEnded(path_, record, RecordsInFile(), length_);
    return offset;
}

// Goes through RecordsFrom for the range checks, and so that single reads in file order also get
// the blocks ahead.
void PointDatabase::ReadUncached(int32_t record, PointRecord &into)
{
    const unsigned char *bytes = nullptr;
    RecordsFrom(record, bytes);
    DecodeRecord(bytes, into);
}

int32_t PointDatabase::RecordsFrom(int32_t record, const unsigned char *&bytes)
{
    int64_t offset = OffsetInFile(record);
    int64_t block = offset / BlockSize;
    int64_t previous = std::exchange(lastBlock_, block);
    // Only a step to the very next block counts as reading onward; a jump or a return to the same
    // block loads one block at most. As lastBlock_ starts at -1, a first read in block 0 counts as
    // onward too.
    bytes = Block(block, block == previous + 1) + offset % BlockSize;
    // Counts to the end of the block or of the last whole record. A file of 9000 bytes holds 321
    // whole records; from record 293, the first of block 1, that leaves 812 bytes, which is 29
    // records.
    int64_t inBlock = std::min((block + 1) * BlockSize, length_ - length_ % RecordLength) - offset;
    return static_cast<int32_t>(inBlock / RecordLength);
}

// ---------------------------------------------------------------- writing

namespace {
constexpr size_t WriteBufferSize = 1 << 18;
}

DatabaseWriter::DatabaseWriter(const std::filesystem::path &database) : file_(database, FileRole::Database) {}

DatabaseWriter::~DatabaseWriter() = default;

void DatabaseWriter::Fail(const std::error_code &error) { file_.Fail(error); }

void DatabaseWriter::Flush()
{
    if (buffered_ == 0)
        return;
    file_.WriteAt(bufferStart_, buffer_.data(), buffered_);
    // The start moves past what was written, so a record that follows in order still joins on
    // without a jump.
    bufferStart_ += static_cast<int64_t>(buffered_);
    buffered_ = 0;
}

// Records may come in any order, but each one that does not follow the last costs a flush, as the
// buffer holds a single unbroken run.
void DatabaseWriter::Write(int32_t record, const PointRecord &from)
{
    if (record <= 0)
        throw Failure::NoSuchRecord(record);
    int64_t offset = RecordOffset(record);
    // Usually the record right after the last one, with room for it.
    if (offset != bufferStart_ + static_cast<int64_t>(buffered_) || buffered_ + RecordLength > buffer_.size())
        MakeRoom(offset);
    auto bytes = EncodeRecord(from);
    std::memcpy(buffer_.data() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
}

void DatabaseWriter::MakeRoom(int64_t offset)
{
    // Flushes for a jump or a full buffer, which is 9362 records. Otherwise the buffer only grows,
    // from 4096 bytes by doubling up to WriteBufferSize, and what it holds stays in place.
    if (offset != bufferStart_ + static_cast<int64_t>(buffered_) || buffered_ + RecordLength > WriteBufferSize) {
        Flush();
        bufferStart_ = offset;
    }
    // The buffer grows as records come, so that a small database takes
    // little memory.
    if (buffered_ + RecordLength > buffer_.size())
        buffer_.resize(std::min(std::max<size_t>(buffer_.size() * 2, 4096), WriteBufferSize));
}

void DatabaseWriter::Commit(int32_t records, WorkWatch *watch)
{
    // Must come first: the last records are still in the buffer, which the copy below uses again
    // for the old file's bytes.
    Flush();
    File &old = file_.Old();
    if (old.IsOpen()) {
        // Records past the new ones keep the old file's bytes.
        int64_t newEnd = int64_t{records} * RecordLength;
        int64_t oldSize = old.Size();
        if (newEnd < oldSize)
            buffer_.resize(WriteBufferSize);
        // `records` counts from record 1, the header's included. With 10 records and an old file
        // of 500 bytes, bytes 280 to 499 are carried over; an old file that is no longer than the
        // new one gives nothing to copy.
        for (int64_t at = newEnd; at < oldSize;) {
            auto take = static_cast<size_t>(std::min<int64_t>(oldSize - at, WriteBufferSize));
            // A short read ends the commit here, before the old file is replaced, since Fail does
            // not return.
            if (old.ReadAt(at, buffer_.data(), take, FileRole::Database, file_.Path()) != take)
                Fail(std::make_error_code(std::errc::io_error));
            file_.WriteAt(at, buffer_.data(), take);
            at += static_cast<int64_t>(take);
            if (watch)
                watch->Tell(WorkPhase::Writing, at - newEnd, oldSize - newEnd);
        }
    }
    file_.Commit(watch);
}

// ---------------------------------------------------------------- the program's operations

int32_t PointRecordNumber(int32_t point)
{
    // Tested before the addition, because signed overflow is undefined. Point 1 gives record 4,
    // and 2147483644 is the highest point accepted.
    if (point > std::numeric_limits<int32_t>::max() - (FirstPointRecord - 1))
        throw Failure::RecordNumberOverflow();
    return point + (FirstPointRecord - 1);
}

// The database is built directly in the caller's object, so nothing is copied or moved on return.
PointDatabase OpenPointDatabase(const std::filesystem::path &path, bool create) { return PointDatabase(path, create); }

} // namespace chartis
