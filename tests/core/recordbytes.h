// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Database files for the core tests, laid out here on their own so that the
// tests do not trust the encoder they check.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/store/pointdatabase.h"

namespace chartis {
// How a record shows in a test's message.
void PrintTo(const PointRecord &record, std::ostream *out);
} // namespace chartis

namespace chartis::test {

// The 28 bytes of one record: Number, X, Y, Elevation, little-endian.
std::string RecordBytesOf(const PointRecord &record);
std::string DatabaseBytes(const std::vector<PointRecord> &records);
void WriteDatabase(const std::filesystem::path &path, const std::vector<PointRecord> &records);

// The records of a database file; a short tail is left out.
std::vector<PointRecord> RecordsOf(const std::string &bytes);

// The names in a folder, to see that a command left no file behind.
std::set<std::string> FolderEntries(const std::filesystem::path &folder);

// Bytes as "0C 00 00 00 ...", for readable differences.
std::string Hex(const std::string &bytes);

} // namespace chartis::test
