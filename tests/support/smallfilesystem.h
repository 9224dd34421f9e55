// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A small file system of a test's own, to run out of space on (POSIX, and
// only root may mount: Mounted() says whether it worked). No GoogleTest
// here, so that the windows' tests use it as well.

#include <cstdint>
#include <filesystem>
#include <string>

namespace chartis::test {

// A tmpfs of `size` ("64k") mounted on `folder` for as long as the object
// lives.
class SmallFileSystem
{
public:
    SmallFileSystem(const std::filesystem::path &folder, const std::string &size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool Mounted() const { return mounted_; }
    const std::string &Why() const { return why_; }
    // Remounts it read-only; false when that fails.
    bool MakeReadOnly();
    // Fills it with one file, ".filler", up to `room` bytes (rounded to
    // pages) of free space; false when that fails.
    bool LeaveRoom(int64_t room);

private:
    std::filesystem::path folder_;
    std::string size_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace chartis::test
