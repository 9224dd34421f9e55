// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Files that the program writes appear whole or not at all. The writer
// here goes through a FileReplacement (core/io/fileio.h): a work file made
// exclusively beside the target, which takes the target's place only at
// Commit, after its bytes are on the disk. Abandoned before that, the work
// file is removed and whatever was at the target stays as it was. A writer
// that opens its file by name itself (a PDF writer, an image) writes to the
// FileReplacement's work file directly.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/io/fileio.h"
#include "core/text/failure.h"

namespace chartis {

// A file written from its start to its end by the program itself.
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
    // Writes at `offset`: for parts of the file that several threads write
    // at once, each its own; appends then go on from `end`, once the parts
    // before it are all asked for with WriteAt. Throws io.
    void WriteAt(int64_t offset, std::string_view bytes) { file_.WriteAt(offset, bytes.data(), bytes.size()); }
    // The bytes written so far may go to the disk while the writing goes on.
    void StartWriting(int64_t offset, int64_t size) { file_.StartWriting(offset, size); }
    void AppendFrom(int64_t end) { written_ = end; }
    int64_t Written() const noexcept { return written_; }
    // Syncs the work file ahead of Commit, which then has little left to
    // sync: for several files synced at once. Throws io.
    void Sync() { file_.Sync(); }
    // Syncs the work file and renames it onto the target. Throws io; the
    // target is then untouched. `watch` as FileReplacement::Commit's.
    void Commit(WorkWatch *watch = nullptr) { file_.Commit(watch); }

    const std::filesystem::path &WorkFile() const noexcept { return file_.WorkFile(); }

private:
    FileReplacement file_;
    int64_t written_ = 0;
};

} // namespace chartis
