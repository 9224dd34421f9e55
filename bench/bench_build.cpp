// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// BuildDatabase on coordinate lists of 10^3, 10^5 and 10^6 points, beside
// its floor: the least a build can do, one pass that parses the same list
// with std::from_chars and writes the same 28-byte records through one
// large stdio buffer. Both leave the same bytes in their database.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchdata.h"
#include "bench/ratioreporter.h"
#include "core/databasebuild.h"
#include "core/pointdatabase.h"
#include "core/session.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;
using namespace chartis;

namespace {

// --------------------------------------------------------------- the floor

class FloorList
{
public:
    // The 64 KiB buffer starts empty, with both positions at 0, so the first Top() fills it. The
    // object owns the file from here until its destructor, and copying is deleted so that it is
    // closed once.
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
        // The unread tail moves to the front before the refill, so an entry cut by the end of the
        // buffer becomes whole again.
        std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
        end_ -= position_;
        position_ = 0;
        size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        // A short read does not count as the end; a read of no bytes does. After that Top()
        // returns at once and the remaining bytes are parsed as they stand.
        atEnd_ = got == 0;
        end_ += got;
    }
    template <typename Number> Number Read()
    {
        const char *at = buffer_.data() + position_;
        const char *end = buffer_.data() + end_;
        // std::from_chars skips no white space, so the separators go first. Commas and line ends
        // count alike, which lets one loop serve all four fields.
        while (at < end && (*at == ' ' || *at == ',' || *at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
        Number value{};
        auto result = std::from_chars(at, end, value);
        if (result.ec != std::errc())
            throw std::runtime_error("the floor cannot read the list");
        // The position stops right behind the number; the separator after it is left for the next
        // Read().
        position_ = static_cast<size_t>(result.ptr - buffer_.data());
        return value;
    }
    void ReadEntry(PointRecord &into)
    {
        // One Top() covers all four reads, so an entry with its separators must fit in 256 bytes.
        // Otherwise a number could be parsed from its first digits alone.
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

// Copies field by field to offsets 0, 4, 12 and 20, which makes 4 + 3 * 8 = 28 bytes. Writing the
// struct whole would also write any padding between its fields.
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

void FloorBuild(const fs::path &listPath, const fs::path &databasePath)
{
    // Static, so that repeated runs do not allocate it again and it outlives the stream that uses
    // it. Calls must not overlap, since they would share it.
    static std::vector<char> writeBuffer(1 << 20);
    FloorList list(listPath);
    std::FILE *out = std::fopen(databasePath.c_str(), "wb");
    if (!out)
        throw std::runtime_error("cannot write " + databasePath.string());
    // setvbuf has to come before any other operation on the stream, hence before the seek.
    std::setvbuf(out, writeBuffer.data(), _IOFBF, writeBuffer.size());
    // Leaves room for the leading records, whose count and extents are known once the last point
    // is read.
    std::fseek(out, (FirstPointRecord - 1) * RecordLength, SEEK_SET);
    PointRecord record;
    // The first entry is taken as a point without a test for the end entry, so the list must hold
    // at least one. It also seeds the extents.
    list.ReadEntry(record);
    FloorWrite(out, record);
    double minX = record.X, maxX = record.X, minY = record.Y, maxY = record.Y;
    int32_t count = 1;
    for (;;) {
        list.ReadEntry(record);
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
    // The record still holds the zeros of the end entry "0, 0, 0, 0", which fill the fields not
    // set here. Points (1, 5) and (4, 2) give the leading records 2, 0, 0, 0, then 2, 1, 5, 0,
    // then 2, 4, 2, 0.
    record.Number = count;
    FloorWrite(out, record);
    record.X = minX;
    record.Y = maxY;
    FloorWrite(out, record);
    record.X = maxX;
    record.Y = minY;
    FloorWrite(out, record);
    // Closing writes out what is still buffered, so a full disk may show up here first.
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + databasePath.string());
}

// --------------------------------------------------------------- the runs

std::string Bytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Size
{
    int64_t Points;
    const char *Name;
};
constexpr std::array<Size, 3> Sizes{{{1000, "1e3"}, {100000, "1e5"}, {1000000, "1e6"}}};

} // namespace

int main(int argc, char **argv)
{
    auto arguments = bench::WithInterleaving(argc, argv);
    // The last element is left out of the count, as argc leaves out the null pointer that closes
    // argv.
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;

    // The folder and the reporter stand outside the loop because the benchmarks registered in it
    // run after it and still need them.
    test::TempFolder folder("chartis-bench");
    bench::RatioReporter reporter;
    for (const auto &size : Sizes) {
        auto list = folder.Path() / (std::string("list-") + size.Name + ".txt");
        auto database = folder.Path() / (std::string("build-") + size.Name + ".raf");
        auto floorDatabase = folder.Path() / (std::string("floor-") + size.Name + ".raf");
        bench::WriteCoordinateList(list, size.Points);

        // The floor must do the same work: the same bytes come out.
        Session checked;
        BuildDatabase(checked, list, database);
        FloorBuild(list, floorDatabase);
        if (Bytes(database) != Bytes(floorDatabase)) {
            std::cerr << "the floor and BuildDatabase wrote different databases for " << size.Name << " points\n";
            return 1;
        }

        auto name = std::string("Build/") + size.Name + "/BuildDatabase";
        auto floor = std::string("Build/") + size.Name + "/Floor";
        auto points = size.Points;
        // Captures by value: the loop's variables are gone when the benchmark runs. The session is
        // made before the timed loop and shared by its iterations.
        benchmark::RegisterBenchmark(name.c_str(), [list, database, points](benchmark::State &state) {
            Session session;
            for (auto _ : state)
                BuildDatabase(session, list, database);
            state.SetItemsProcessed(state.iterations() * points);
        })->Apply(bench::Repeated);
        benchmark::RegisterBenchmark(floor.c_str(), [list, floorDatabase, points](benchmark::State &state) {
            for (auto _ : state)
                FloorBuild(list, floorDatabase);
            state.SetItemsProcessed(state.iterations() * points);
        })->Apply(bench::Repeated);
        // Takes the names registered above. The 10^6 size alone has a target, 1.5 times the floor;
        // 0 means that the ratio is for information.
        reporter.Compare(std::string("build-") + size.Name, name, floor, size.Points == 1000000 ? 1.5 : 0, size.Points);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
