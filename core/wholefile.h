// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/failure.h"
#include "core/fileio.h"

namespace chartis {

// Writes a file whole or not at all: the bytes go to a new work file of
// its own beside the target (core/fileio.h), which takes the target's
// place only at Commit, after it has reached the disk. Until then, and
// when the writer goes without a Commit, the old file stays byte for byte
// as it was (or there is none, where there was none). A symbolic link
// keeps pointing to the replaced file; the old file's owner and
// permissions are kept.
class WholeFileWriter
{
public:
    static constexpr const char *WorkFilePrefix = ".chartis-";

    // Throws open, naming the file by `role`, where the target is no
    // regular file, may not be written, its folder does not exist or no
    // work file can be made there.
    WholeFileWriter(const std::filesystem::path &target, FileRole role);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Appends; throws io (a full disk, say).
    void Write(std::string_view bytes);
    // Syncs the work file and renames it onto the target. Throws io; the
    // target is then untouched.
    void Commit();

    const std::filesystem::path &WorkFile() const noexcept { return workPath_; }

private:
    [[noreturn]] void Fail(const std::error_code &error);

    std::filesystem::path chosen_; // as the user chose it, for messages
    std::filesystem::path target_; // the file that is replaced
    FileRole role_;
    File work_;
    std::filesystem::path workPath_;
    int64_t written_ = 0;
    bool committed_ = false;
};

} // namespace chartis
