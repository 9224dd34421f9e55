// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The point database: a plain sequence of 28-byte records, numbered from 1.
// Records 1 to 3 are the header (point count, upper-left corner,
// lower-right corner), the points follow from record 4 on. Every record
// read or written passes through the session's RecordBuffer.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/io/fileio.h"

namespace chartis {

struct PointRecord
{
    int32_t Number = 0;
    double X = 0;
    double Y = 0;
    double Elevation = 0;
    friend bool operator==(const PointRecord &, const PointRecord &) = default;
};

inline constexpr int64_t RecordLength = 28;
inline constexpr int32_t HighestPointNumber = 10000;
inline constexpr int32_t FirstPointRecord = 4;

using RecordBytes = std::array<unsigned char, RecordLength>;

// Little-endian, no gaps: Number at 0, X at 4, Y at 12, Elevation at 20.
RecordBytes EncodeRecord(const PointRecord &record);
// On big-endian machines, byte by byte.
PointRecord DecodeSwappedRecord(const unsigned char *bytes);
// Decodes into `into` field by field, so that what reads the fields next
// takes them straight from the stores (a whole record decoded elsewhere
// and copied over costs a stall every record).
inline void DecodeRecord(const unsigned char *bytes, PointRecord &into)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&into.Number, bytes, 4);
        std::memcpy(&into.X, bytes + 4, 8);
        std::memcpy(&into.Y, bytes + 12, 8);
        std::memcpy(&into.Elevation, bytes + 20, 8);
    } else {
        into = DecodeSwappedRecord(bytes);
    }
}
inline PointRecord DecodeRecord(const unsigned char *bytes)
{
    PointRecord record;
    DecodeRecord(bytes, record);
    return record;
}
// The Number of the record at `bytes` alone.
int32_t DecodeNumber(const unsigned char *bytes);

// Byte offset of record n (n >= 1), in 64 bits.
inline constexpr int64_t RecordOffset(int32_t record) { return (int64_t{record} - 1) * RecordLength; }

// The rectangle that encloses the points, map units: the corners of the
// header.
struct Extents
{
    double MinX = 0;
    double MaxX = 0;
    double MinY = 0;
    double MaxY = 0;
};

// A database opened for reading records by number. The file is read
// through a bounded cache of blocks, so that a drawing run's many reads
// cost no system call each; the points that a drawing run looks up by
// number are cached by the index build (ReadPoint). A missing file is
// created empty, as the program has always done, unless `create` is false
// (the exports, which only read it: a missing database is then refused);
// a file that may be read but not written can still be drawn. Anything
// that is no regular file is refused.
class PointDatabase
{
public:
    explicit PointDatabase(const std::filesystem::path &path, bool create = true);

    // Throws no-record for n <= 0, end-of-file at or past the end.
    void Read(int32_t record, PointRecord &into)
    {
        // A record whose block the cache holds is taken from it here.
        if (record > 0) {
            const int64_t offset = RecordOffset(record);
            const int64_t block = offset / BlockSize;
            const auto slot = static_cast<size_t>(block % BlockSlots);
            if (offset + RecordLength <= length_ && cachedBlock_[slot] == block) {
                lastBlock_ = block;
                DecodeRecord(cache_.get() + static_cast<int64_t>(slot) * BlockSize + offset % BlockSize, into);
                return;
            }
        }
        ReadUncached(record, into);
    }
    // The same for the record that the point index gives for `point`: the
    // index build caches each point's record, so that a drawing run's
    // lookups read no file, however the points lie in it. A record that is
    // not the point's cached one is read as Read reads it.
    void ReadPoint(int32_t point, int32_t record, PointRecord &into)
    {
        if (const CachedPoint *slot = CachedPointOf(point); slot != nullptr && record > 0 && slot->Record == record)
            DecodeRecord(slot->Bytes, into);
        else
            Read(record, into);
    }
    // Asks the processor for the point's cached record, for a read soon after.
    void PrefetchPoint(int32_t point) const noexcept
    {
        if (const CachedPoint *slot = CachedPointOf(point); slot != nullptr)
            Prefetch(slot);
    }
    // The same for records `first` to `last` (a few at most) where the
    // cache holds their block.
    void PrefetchRecords(int32_t first, int32_t last) const noexcept;
    // Caches the bytes of `record` as the one of `point`, in place of any
    // cached before; for the index build. `point` is from 0 to 10000.
    void CachePoint(int32_t point, int32_t record, const unsigned char *bytes);
    // The bytes of `record` and of the records after it that lie with it
    // in one block of the cache, for a pass through the file: gives how
    // many (at least 1), valid until the next read. Throws as Read does.
    int32_t RecordsFrom(int32_t record, const unsigned char *&bytes);
    int64_t RecordsInFile() const noexcept { return length_ / RecordLength; }
    const std::filesystem::path &Path() const noexcept { return path_; }

private:
    static void Prefetch([[maybe_unused]] const void *address) noexcept
    {
#if defined(__GNUC__)
        __builtin_prefetch(address);
#endif
    }
    // A whole number of records, so that no record lies across two blocks.
    static constexpr int64_t BlockRecords = 292;
    static constexpr int64_t BlockSize = BlockRecords * RecordLength; // 8176 bytes
    static constexpr int BlockSlots = 64;                             // at most 511 KiB held
    static constexpr int64_t BlocksOnward = 16;                       // read at once on the way through the file
    const unsigned char *Block(int64_t blockNumber, bool onward);
    void ReadUncached(int32_t record, PointRecord &into);
    // Byte offset of a record that the file holds whole; throws no-record
    // for n <= 0, end-of-file at or past the end.
    int64_t OffsetInFile(int32_t record) const;

    std::filesystem::path path_;
    File file_;
    int64_t length_ = 0;
    std::unique_ptr<unsigned char[]> cache_;
    std::array<int64_t, BlockSlots> cachedBlock_{};
    int64_t lastBlock_ = -1; // of the last record read
    // Each point's record, by point number: 32 bytes, one half of a cache
    // line, in parts of 256 points made as points of theirs are cached, so
    // that a drawing run of a few points clears no table for 10000.
    struct alignas(32) CachedPoint
    {
        int32_t Record = 0; // 0: none
        unsigned char Bytes[RecordLength];
    };
    static constexpr size_t CachePart = 256;
    const CachedPoint *CachedPointOf(int32_t point) const noexcept
    {
        auto index = static_cast<size_t>(point);
        if (point < 0 || index / CachePart >= pointCache_.size() || !pointCache_[index / CachePart])
            return nullptr;
        return &pointCache_[index / CachePart][index % CachePart];
    }
    std::vector<std::unique_ptr<CachedPoint[]>> pointCache_;
};

// Writes a new database beside the one at `database` and puts it in its
// place only at Commit, so that an abandoned build leaves the old file
// byte for byte as it was (or no file, where there was none). The new file
// is a work file of its own, made exclusively in the database's folder
// under a short name that begins with WorkFilePrefix; nothing that was
// there before is ever overwritten or removed, and two builds into one
// database leave one of their results whole. Commit puts the work file's
// bytes on the disk before it renames it into place, and the folder after.
// A symbolic link keeps pointing to the replaced file; the old file's
// permission bits are kept, and its owner and group where the user may
// set them. Other hard links to the old file keep the old content.
class DatabaseWriter
{
public:
    static constexpr const char *WorkFilePrefix = FileReplacement::WorkFilePrefix;

    // Throws open when the database exists but may not be written or is no
    // regular file, when its folder does not exist or the work file cannot
    // be made there.
    explicit DatabaseWriter(const std::filesystem::path &database);
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter &) = delete;
    DatabaseWriter &operator=(const DatabaseWriter &) = delete;

    // Throws no-record for n <= 0.
    void Write(int32_t record, const PointRecord &from);
    // Gives the new file the old file's bytes past `records` records (they
    // are no part of the new database but are kept), then replaces it.
    void Commit(int32_t records, WorkWatch *watch = nullptr);

    // The work file, beside the database.
    const std::filesystem::path &WorkFile() const noexcept { return file_.WorkFile(); }

private:
    void Flush();
    // Room in the buffer for the record at `offset`, after what it holds
    // (flushed first where the record does not follow it).
    [[gnu::noinline]] void MakeRoom(int64_t offset);
    [[noreturn]] void Fail(const std::error_code &error);

    FileReplacement file_;
    std::vector<char> buffer_; // records to be written from bufferStart_ on
    size_t buffered_ = 0;
    int64_t bufferStart_ = 0;
};

// The record of the i-th point (i >= 1): i + 3, in 32 bits; throws overflow.
int32_t PointRecordNumber(int32_t point);

// The database of a path, opened for reading (created empty where there is
// none, unless `create` is false). The program's operations on it through the session's record
// buffer, index and header values are in core/map/session.h.
PointDatabase OpenPointDatabase(const std::filesystem::path &path, bool create = true);

} // namespace chartis
