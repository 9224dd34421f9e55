// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/failure.h"
#include "core/fileio.h"

namespace chartis {

// A file written from its start to its end, whole or not at all: the bytes
// go to the work file of a FileReplacement (core/fileio.h), which takes
// the target's place only at Commit. Until then, and when the writer goes
// without a Commit, the old file stays byte for byte as it was.
class WholeFileWriter
{
public:
    // Throws as FileReplacement does.
    WholeFileWriter(const std::filesystem::path &target, FileRole role) : file_(target, role) {}

    // Appends; throws io (a full disk, say).
    void Write(std::string_view bytes)
    {
        file_.WriteAt(written_, bytes.data(), bytes.size());
        written_ += static_cast<int64_t>(bytes.size());
    }
    // Syncs the work file and renames it onto the target. Throws io; the
    // target is then untouched.
    void Commit() { file_.Commit(); }

    const std::filesystem::path &WorkFile() const noexcept { return file_.WorkFile(); }

private:
    FileReplacement file_;
    int64_t written_ = 0;
};

} // namespace chartis
