// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Scratch folders and whole files, for the tests, the fuzz targets and the
// benchmarks alike (no GoogleTest here).

#include <filesystem>
#include <string>
#include <string_view>

namespace chartis::test {

// A fresh folder in `under` (empty: the system's temporary folder), named
// from `prefix`, removed with everything in it when the object goes.
class TempFolder
{
public:
    explicit TempFolder(std::string_view prefix = "chartis-test", const std::filesystem::path &under = {});
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }
    // Writes a file of the folder and gives its path.
    std::filesystem::path Write(const std::string &name, const std::string &content) const;

private:
    std::filesystem::path path_;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path &path);
// Writes the file whole; false when it could not.
bool WriteFileBytes(const std::filesystem::path &path, std::string_view bytes);

} // namespace chartis::test
