// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/failure.h"

namespace chartis::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder
{
public:
    TempFolder();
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

std::string ReadFileBytes(const std::filesystem::path &path);
void WriteFileBytes(const std::filesystem::path &path, const std::string &bytes);

// A file of tests/data.
std::filesystem::path DataFile(const std::string &name);

// Runs `action` and checks that it throws a Failure of `kind`; gives it
// back so that the caller can look at its text and place.
Failure ExpectFailure(FailureKind kind, const std::function<void()> &action);

} // namespace chartis::test
