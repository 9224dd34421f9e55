// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/core/recordbytes.h"

#include <bit>
#include <cstdio>

#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"

namespace chartis {
// Packs point records into the 28-byte file layout and back with shifts, so the result does not
// depend on the machine's byte order. Put and Get move the integers, and doubles pass through them
// as their 64-bit patterns. RecordsOf undoes DatabaseBytes, and header records are treated like
// the others. PrintTo stands in the namespace of PointRecord because GoogleTest finds it by
// argument-dependent lookup.
void PrintTo(const PointRecord &record, std::ostream *out)
{
    *out << "(" << record.Number << ", " << test::TraceNumber(record.X) << ", " << test::TraceNumber(record.Y) << ", "
         << test::TraceNumber(record.Elevation) << ")";
}
} // namespace chartis

namespace chartis::test {

namespace {

// Appends the lowest byte first: 12 in four bytes becomes 0C 00 00 00.
void Put(std::string &to, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t Get(const std::string &from, size_t at, int bytes)
{
    uint64_t value = 0;
    // The cast to unsigned char stops a byte such as 80 from being sign-extended, and widening
    // before the shift allows shifts of 32 bits and more.
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t{static_cast<unsigned char>(from[at + static_cast<size_t>(i)])} << (8 * i);
    return value;
}

} // namespace

std::string RecordBytesOf(const PointRecord &record)
{
    std::string bytes;
    Put(bytes, static_cast<uint32_t>(record.Number), 4);
    Put(bytes, std::bit_cast<uint64_t>(record.X), 8);
    Put(bytes, std::bit_cast<uint64_t>(record.Y), 8);
    Put(bytes, std::bit_cast<uint64_t>(record.Elevation), 8);
    return bytes;
}

std::string DatabaseBytes(const std::vector<PointRecord> &records)
{
    std::string bytes;
    for (const auto &record : records)
        bytes += RecordBytesOf(record);
    return bytes;
}

void WriteDatabase(const std::filesystem::path &path, const std::vector<PointRecord> &records)
{
    WriteFileBytes(path, DatabaseBytes(records));
}

std::vector<PointRecord> RecordsOf(const std::string &bytes)
{
    std::vector<PointRecord> records;
    // Adding to the position, rather than subtracting 28 from the size, avoids wrapping below zero
    // on short input. A file of 150 bytes gives five records.
    for (size_t at = 0; at + 28 <= bytes.size(); at += 28) {
        PointRecord record;
        // Going through uint32_t keeps the bit pattern, so FE FF FF FF comes back as -2.
        record.Number = static_cast<int32_t>(static_cast<uint32_t>(Get(bytes, at, 4)));
        record.X = std::bit_cast<double>(Get(bytes, at + 4, 8));
        record.Y = std::bit_cast<double>(Get(bytes, at + 12, 8));
        record.Elevation = std::bit_cast<double>(Get(bytes, at + 20, 8));
        records.push_back(record);
    }
    return records;
}

std::set<std::string> FolderEntries(const std::filesystem::path &folder)
{
    // The set gives a fixed order, since directory_iterator promises none.
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Hex(const std::string &bytes)
{
    std::string text;
    for (char c : bytes) {
        char two[4];
        // Without the cast a negative char would be widened to an int and print as more than two
        // digits.
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(c));
        if (!text.empty())
            text += ' ';
        text += two;
    }
    return text;
}

} // namespace chartis::test
