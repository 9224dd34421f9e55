// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "bench/floorbuild.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/store/pointdatabase.h"

namespace fs = std::filesystem;

namespace chartis::bench {

namespace {

// Turns a coordinate list into a point database without keeping the points in memory: FloorBuild
// pulls entries from FloorList and hands the points on to FloorWrite as they come. FloorList
// serves numbers from a 64 KiB window on the file, which ReadEntry tops up before it parses an
// entry. The opening records need the count and extent, known only at the end, so FloorBuild
// starts writing beyond them and seeks back once the list is read.
class FloorList
{
public:
    explicit FloorList(const fs::path &path) : file_(std::fopen(path.c_str(), "rb")), buffer_(1 << 16)
    {
        if (!file_)
            throw std::runtime_error("cannot read " + path.string());
    }
    ~FloorList() { std::fclose(file_); }
    FloorList(const FloorList &) = delete;
    FloorList &operator=(const FloorList &) = delete;

    // Keeps at least a whole entry in the buffer.
    void Top()
    {
        if (end_ - position_ >= 256 || atEnd_)
            return;
        // Moves the unread tail to the front to make room: with 100 bytes left, they land at
        // offset 0 and up to 65436 new ones follow.
        std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
        end_ -= position_;
        position_ = 0;
        size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        // A short read does not count as the end; only a read of nothing does.
        atEnd_ = got == 0;
        end_ += got;
    }
    template <typename Number> Number Read()
    {
        const char *at = buffer_.data() + position_;
        const char *end = buffer_.data() + end_;
        // std::from_chars skips no leading blanks, so separators must be passed here. At the end
        // of the data it gets an empty range, fails, and the list is refused.
        while (at < end && (*at == ' ' || *at == ',' || *at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
        Number value{};
        auto result = std::from_chars(at, end, value);
        if (result.ec != std::errc())
            throw std::runtime_error("the floor cannot read the list");
        position_ = static_cast<size_t>(result.ptr - buffer_.data());
        return value;
    }
    void ReadEntry(PointRecord &into)
    {
        Top();
        into.Number = Read<int32_t>();
        into.X = Read<double>();
        into.Y = Read<double>();
        into.Elevation = Read<double>();
    }

private:
    std::FILE *file_;
    std::vector<char> buffer_;
    size_t position_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
};

void FloorWrite(std::FILE *out, const PointRecord &record)
{
    // Little-endian hosts only, as the benchmarks run on.
    std::array<char, RecordLength> bytes;
    std::memcpy(&bytes[0], &record.Number, 4);
    std::memcpy(&bytes[4], &record.X, 8);
    std::memcpy(&bytes[12], &record.Y, 8);
    std::memcpy(&bytes[20], &record.Elevation, 8);
    std::fwrite(bytes.data(), bytes.size(), 1, out);
}

} // namespace

void FloorBuild(const fs::path &listPath, const fs::path &databasePath)
{
    static std::vector<char> writeBuffer(1 << 20);
    FloorList list(listPath);
    std::FILE *out = std::fopen(databasePath.c_str(), "wb");
    if (!out)
        throw std::runtime_error("cannot write " + databasePath.string());
    std::setvbuf(out, writeBuffer.data(), _IOFBF, writeBuffer.size());
    // Records count from 1, so record n starts at (n - 1) * RecordLength bytes.
    std::fseek(out, (FirstPointRecord - 1) * RecordLength, SEEK_SET);
    PointRecord record;
    list.ReadEntry(record);
    FloorWrite(out, record);
    double minX = record.X, maxX = record.X, minY = record.Y, maxY = record.Y;
    int32_t count = 1;
    for (;;) {
        list.ReadEntry(record);
        // A zero number ends the list; its entry is neither counted nor taken into the extent, but
        // ReadEntry still needs its three other values.
        if (record.Number == 0)
            break;
        minX = std::min(minX, record.X);
        maxX = std::max(maxX, record.X);
        minY = std::min(minY, record.Y);
        maxY = std::max(maxY, record.Y);
        FloorWrite(out, record);
        ++count;
    }
    std::fseek(out, 0, SEEK_SET);
    // The record still holds the closing entry, whose coordinates and elevation go out beside the
    // count. The two corners follow: points (10, 20) and (30, 40) give count 2, then (10, 40) and
    // (30, 20).
    record.Number = count;
    FloorWrite(out, record);
    record.X = minX;
    record.Y = maxY;
    FloorWrite(out, record);
    record.X = maxX;
    record.Y = minY;
    FloorWrite(out, record);
    // Closing flushes what is still buffered, so a failure of that last write shows only here.
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + databasePath.string());
}

} // namespace chartis::bench
