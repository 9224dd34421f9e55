// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/pointdatabase.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "core/failure.h"
#include "core/numbers.h"
#include "core/session.h"

namespace chartis {

namespace {

// Only big-endian machines need these two.
[[maybe_unused]] void PutLittleEndian(unsigned char *to, uint64_t value, int bytes)
{
    // Lowest byte first: 0x01020304 in 4 bytes is stored as 04 03 02 01.
    for (int i = 0; i < bytes; ++i)
        to[i] = static_cast<unsigned char>(value >> (8 * i));
}

[[maybe_unused]] uint64_t GetLittleEndian(const unsigned char *from, int bytes)
{
    uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift; as a plain int, a shift of 32 or more
    // would be undefined.
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t{from[i]} << (8 * i);
    return value;
}

// Callers set errno to 0 before the operation, so a value found here belongs to it. Streams need
// not set errno when they fail; then a general I/O error stands in.
std::error_code LastError()
{
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

} // namespace

// Packs the fields without gaps at offsets 0, 4, 12 and 20, 28 bytes in all. They are copied one
// by one because the struct in memory may be padded before its doubles. DecodeRecord must mirror
// these offsets.
RecordBytes EncodeRecord(const PointRecord &record)
{
    RecordBytes bytes{};
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bytes[0], &record.Number, 4);
        std::memcpy(&bytes[4], &record.X, 8);
        std::memcpy(&bytes[12], &record.Y, 8);
        std::memcpy(&bytes[20], &record.Elevation, 8);
    } else {
        PutLittleEndian(&bytes[0], static_cast<uint32_t>(record.Number), 4);
        PutLittleEndian(&bytes[4], std::bit_cast<uint64_t>(record.X), 8);
        PutLittleEndian(&bytes[12], std::bit_cast<uint64_t>(record.Y), 8);
        PutLittleEndian(&bytes[20], std::bit_cast<uint64_t>(record.Elevation), 8);
    }
    return bytes;
}

PointRecord DecodeRecord(const unsigned char *bytes)
{
    PointRecord record;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&record.Number, bytes, 4);
        std::memcpy(&record.X, bytes + 4, 8);
        std::memcpy(&record.Y, bytes + 12, 8);
        std::memcpy(&record.Elevation, bytes + 20, 8);
    } else {
        // Through uint32_t the sign survives: FF FF FF FF reads as 4294967295 and becomes -1.
        record.Number = static_cast<int32_t>(static_cast<uint32_t>(GetLittleEndian(bytes, 4)));
        record.X = std::bit_cast<double>(GetLittleEndian(bytes + 4, 8));
        record.Y = std::bit_cast<double>(GetLittleEndian(bytes + 12, 8));
        record.Elevation = std::bit_cast<double>(GetLittleEndian(bytes + 20, 8));
    }
    return record;
}

// ---------------------------------------------------------------- reading

PointDatabase::PointDatabase(const std::filesystem::path &path) : path_(path)
{
    std::error_code error;
    if (path.empty())
        throw Failure::CannotOpen(FileRole::Database, path, "");
    if (std::filesystem::is_directory(path, error))
        throw Failure::CannotOpen(FileRole::Database, path, std::make_error_code(std::errc::is_a_directory));
    if (!std::filesystem::exists(path, error)) {
        // A database that was chosen but never built is made, empty.
        errno = 0;
        std::ofstream create(path, std::ios::binary | std::ios::app);
        if (!create.is_open())
            throw Failure::CannotOpen(FileRole::Database, path, LastError());
    }
    errno = 0;
    file_.open(path, std::ios::binary);
    if (!file_.is_open())
        throw Failure::CannotOpen(FileRole::Database, path, LastError());
    auto size = std::filesystem::file_size(path, error);
    if (error)
        throw Failure::FileAccess(FileRole::Database, path, error);
    // The length is taken once, here: Read and Block measure against it, so records added to the
    // file later are not seen. A file just created has length 0, and reading its first record
    // reports the database as ended.
    length_ = static_cast<int64_t>(size);
    cache_.resize(static_cast<size_t>(BlockSize) * BlockSlots);
    // Block numbers start at 0, so -1 matches none and marks a slot as empty.
    cachedBlock_.fill(-1);
}

// Gives the cached bytes of one block, loading it if needed. Each block has a single possible
// slot, its number modulo BlockSlots, so two blocks that share a slot displace each other. The
// pointer holds only until another block is loaded into that slot.
const unsigned char *PointDatabase::Block(int64_t blockNumber)
{
    auto slot = static_cast<size_t>(blockNumber % BlockSlots);
    auto *data = cache_.data() + slot * BlockSize;
    if (cachedBlock_[slot] != blockNumber) {
        int64_t start = blockNumber * BlockSize;
        // The file's last block may be short; only the bytes that exist are asked for, so a
        // smaller count below is a real failure.
        auto size = std::min(BlockSize, length_ - start);
        // An earlier failed read leaves the stream's error flags set, and the next read would fail
        // at once without this.
        file_.clear();
        file_.seekg(start);
        file_.read(reinterpret_cast<char *>(data), size);
        if (file_.gcount() != size) {
            // The failed read may have overwritten part of the slot, so its former block must not
            // be found there again.
            cachedBlock_[slot] = -1;
            throw Failure::FileAccess(FileRole::Database, path_, std::make_error_code(std::errc::io_error));
        }
        cachedBlock_[slot] = blockNumber;
    }
    return data;
}

// Assigns `into` only after all the record's bytes were obtained, so a read that throws leaves the
// caller's record as it was.
void PointDatabase::Read(int32_t record, PointRecord &into)
{
    if (record <= 0)
        throw Failure::NoSuchRecord(record);
    int64_t offset = RecordOffset(record);
    if (offset + RecordLength > length_)
        throw Failure::DatabaseEnded(path_, record, RecordsInFile());
    if (int64_t inBlock = offset % BlockSize; inBlock + RecordLength <= BlockSize) {
        into = DecodeRecord(Block(offset / BlockSize) + inBlock);
        return;
    }
    // This record lies across two blocks.
    RecordBytes bytes;
    // With 28-byte records, one that starts 10 bytes before a block's end takes 10 bytes in the
    // first pass and 18 in the second. Each part is copied out before the next Block call, which
    // may reuse the slot.
    for (int64_t done = 0; done < RecordLength;) {
        int64_t at = offset + done;
        const unsigned char *block = Block(at / BlockSize);
        int64_t inBlock = at % BlockSize;
        int64_t take = std::min(RecordLength - done, BlockSize - inBlock);
        std::memcpy(bytes.data() + done, block + inBlock, static_cast<size_t>(take));
        done += take;
    }
    into = DecodeRecord(bytes.data());
}

// ---------------------------------------------------------------- writing

namespace {
constexpr size_t WriteBufferSize = 1 << 18;
}

// The work file is a hidden neighbour of the target: points.dat gives .points.dat.chartis-new.
// Being in the same folder, it can take the target's place by a rename, without copying between
// file systems.
std::filesystem::path DatabaseWriter::WorkFileFor(const std::filesystem::path &target)
{
    auto name = target.filename();
    name += ".chartis-new";
    return target.parent_path() / (std::filesystem::path(".") += name);
}

// Checks everything that can be checked before the build starts, then opens a work file. The
// target keeps its old contents until Commit; database_ keeps the path as given, for messages,
// while target_ is the file behind the links.
DatabaseWriter::DatabaseWriter(const std::filesystem::path &database) : database_(database), target_(database)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (database.empty())
        throw Failure::CannotOpen(FileRole::Database, database, "");
    // When the database is a symbolic link, the file it points to is the
    // one that is replaced; the link stays. That file need not exist yet.
    for (int links = 0; fs::is_symlink(target_, error); ++links) {
        auto next = fs::read_symlink(target_, error);
        // Up to 40 links are followed; the limit ends a chain of links that leads back to itself.
        if (error || links == 40)
            throw Failure::CannotOpen(FileRole::Database, database,
                                      error ? error : std::make_error_code(std::errc::too_many_symbolic_link_levels));
        // A relative link counts from the folder of the link itself: /a/db pointing to sub/x gives
        // /a/sub/x.
        target_ = next.is_absolute() ? next : target_.parent_path() / next;
    }
    if (fs::is_directory(target_, error))
        throw Failure::CannotOpen(FileRole::Database, database, std::make_error_code(std::errc::is_a_directory));
    // A bare file name has no parent path and means the current folder.
    auto folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    if (!fs::is_directory(folder, error))
        throw Failure::CannotOpen(FileRole::Database, database, "ο φάκελος «" + PathText(folder) + "» δεν υπάρχει");
    oldExists_ = fs::exists(target_, error);
    if (oldExists_) {
        // The old database must be one that may be written, as it is
        // about to be replaced.
        errno = 0;
        // Opening for both input and output neither creates nor truncates the file, so the probe
        // leaves the old data untouched.
        std::fstream probe(target_, std::ios::binary | std::ios::in | std::ios::out);
        if (!probe.is_open())
            throw Failure::CannotOpen(FileRole::Database, database, LastError());
    }
    work_ = WorkFileFor(target_);
    fs::remove(work_, error); // one left by a build that was killed
    errno = 0;
    out_.open(work_, std::ios::binary | std::ios::trunc | std::ios::out);
    if (!out_.is_open())
        throw Failure::CannotOpen(FileRole::Database, database, LastError());
    // The rename puts a new file in place of the old one, so the old permissions are carried over
    // here. If that fails the build still goes on.
    if (oldExists_) {
        auto perms = fs::status(target_, error).permissions();
        if (!error)
            fs::permissions(work_, perms, error); // the work file is open already
    }
    buffer_.resize(WriteBufferSize);
}

// Without a completed Commit the work file is discarded and the target stays as it was. The stream
// is closed first, since some platforms refuse to remove an open file.
DatabaseWriter::~DatabaseWriter()
{
    if (!committed_) {
        out_.close();
        std::error_code ignored;
        std::filesystem::remove(work_, ignored);
    }
}

void DatabaseWriter::Fail(const std::error_code &error)
{
    throw Failure::FileAccess(FileRole::Database, database_, error);
}

// Writes the pending run of bytes at its place in the file and moves bufferStart_ past it, so that
// a record following directly continues the run.
void DatabaseWriter::Flush()
{
    if (buffered_ == 0)
        return;
    errno = 0;
    out_.seekp(bufferStart_);
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffered_));
    if (!out_)
        Fail(LastError());
    bufferStart_ += static_cast<int64_t>(buffered_);
    buffered_ = 0;
}

void DatabaseWriter::Write(int32_t record, const PointRecord &from)
{
    if (record <= 0)
        throw Failure::NoSuchRecord(record);
    int64_t offset = RecordOffset(record);
    // The buffer holds one unbroken run of records. A record elsewhere in the file, such as the
    // header after the points, or one that no longer fits, first sends the run out and starts a
    // new one at its own offset.
    if (offset != bufferStart_ + static_cast<int64_t>(buffered_) || buffered_ + RecordLength > WriteBufferSize) {
        Flush();
        bufferStart_ = offset;
    }
    auto bytes = EncodeRecord(from);
    std::memcpy(buffer_.data() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
}

// Completes the work file and puts it in the target's place. `records` counts header records too
// and must cover all that was written, for the old file's bytes are copied in from that point on.
void DatabaseWriter::Commit(int32_t records)
{
    namespace fs = std::filesystem;
    Flush();
    std::error_code error;
    if (oldExists_) {
        // Records past the new ones keep the old file's bytes.
        int64_t newEnd = int64_t{records} * RecordLength;
        auto oldSize = static_cast<int64_t>(fs::file_size(target_, error));
        if (error)
            Fail(error);
        // With 28-byte records, 10 new ones end at byte 280; an old file of 336 bytes then hands
        // over its last 56.
        if (oldSize > newEnd) {
            std::ifstream old(target_, std::ios::binary);
            old.seekg(newEnd);
            out_.seekp(newEnd);
            std::vector<char> chunk(WriteBufferSize);
            for (int64_t left = oldSize - newEnd; left > 0;) {
                auto take = static_cast<std::streamsize>(std::min<int64_t>(left, WriteBufferSize));
                errno = 0;
                old.read(chunk.data(), take);
                if (old.gcount() != take)
                    Fail(LastError());
                out_.write(chunk.data(), take);
                if (!out_)
                    Fail(LastError());
                left -= take;
            }
        }
    }
    errno = 0;
    out_.flush();
    if (!out_)
        Fail(LastError());
    // Closing can bring out a write error that was held back until now, so it is checked before
    // the old database is given up.
    out_.close();
    if (!out_)
        Fail(LastError());
    fs::rename(work_, target_, error);
    if (error)
        Fail(error);
    // Set only after the rename; every failure before it leaves the work file for the destructor
    // to remove.
    committed_ = true;
}

// ---------------------------------------------------------------- the program's operations

int32_t PointRecordNumber(int32_t point)
{
    // The limit is reduced instead of adding to `point`, so the test itself cannot overflow. Point
    // 1 is record 4, and 2147483644 is the last that fits.
    if (point > std::numeric_limits<int32_t>::max() - (FirstPointRecord - 1))
        throw Failure::RecordNumberOverflow();
    return point + (FirstPointRecord - 1);
}

PointDatabase OpenPointDatabase(const std::filesystem::path &path) { return PointDatabase(path); }

void ReadPointRecord(Session &session, PointDatabase &database, int32_t record)
{
    database.Read(record, session.RecordBuffer);
}

void WritePointRecord(Session &session, DatabaseWriter &database, int32_t record)
{
    database.Write(record, session.RecordBuffer);
}

// All three records pass through the one buffer, so each one's values must be taken out before the
// next read. If a later read throws, the values already set stay in the session.
void ReadDatabaseHeader(Session &session, PointDatabase &database)
{
    auto &buffer = session.RecordBuffer;
    auto &frame = session.Frame;
    ReadPointRecord(session, database, 1);
    session.PointCount = buffer.Number;
    ReadPointRecord(session, database, 2);
    frame.MinX = buffer.X;
    frame.MaxY = buffer.Y;
    ReadPointRecord(session, database, 3);
    frame.MaxX = buffer.X;
    frame.MinY = buffer.Y;
}

void BuildPointIndex(Session &session, PointDatabase &database)
{
    // Every drawing run starts from an empty index, so that a point that
    // this database lacks is never found in one drawn before.
    session.PointIndex.fill(0);
    // The record number i + 3 overflows before i itself can.
    for (int32_t i = 1; i <= session.PointCount; ++i) {
        int32_t record = PointRecordNumber(i);
        ReadPointRecord(session, database, record);
        int32_t point = session.RecordBuffer.Number;
        // Checked before the number serves as an array index. On failure RecordBuffer holds the
        // offending record, and the index keeps the entries made so far.
        if (point < 0 || point > HighestPointNumber)
            throw Failure::PointOutOfRangeInDatabase(database.Path(), point, record);
        // Where two records carry the same point number, the later one wins. Point records start
        // at 4, so an entry of 0 can stand for a point without a record.
        session.PointIndex[static_cast<size_t>(point)] = record;
    }
}

// A point in range but without a record is no error here: it gives 0, which the caller must test,
// since Read refuses record 0.
int32_t LookupPoint(const Session &session, int32_t point)
{
    if (point < 0 || point > HighestPointNumber)
        throw Failure::PointOutOfRange(point);
    return session.PointIndex[static_cast<size_t>(point)];
}

} // namespace chartis
