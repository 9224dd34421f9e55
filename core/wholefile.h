// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/failure.h"

namespace chartis {

// Writes a file whole or not at all: the bytes go to a work file of its
// own beside the target, which takes the target's place only at Commit,
// after it has reached the disk. Until then, and when the writer goes
// without a Commit, the old file stays byte for byte as it was (or there
// is none, where there was none). A symbolic link keeps pointing to the
// replaced file; the old file's permissions are kept.
class WholeFileWriter
{
public:
    // Throws open, naming the file by `role`, when the work file cannot be
    // made beside the target.
    WholeFileWriter(const std::filesystem::path &target, FileRole role);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Throws io (a full disk, say).
    void Write(std::string_view bytes);
    // Flushes, syncs and closes the work file, then renames it onto the
    // target. Throws io; the target is then untouched.
    void Commit();

    // The name of the work file for `target`, a hidden one beside it.
    static std::filesystem::path WorkFileFor(const std::filesystem::path &target);

private:
    [[noreturn]] void Fail(const std::error_code &error);

    std::filesystem::path chosen_; // as the user chose it, for messages
    std::filesystem::path target_; // the file that is replaced
    std::filesystem::path work_;
    FileRole role_;
    std::FILE *file_ = nullptr;
    bool committed_ = false;
};

} // namespace chartis
