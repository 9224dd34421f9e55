// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A file that the program writes appears whole or not at all: its bytes
// go to a work file, made exclusively beside it, and the work file takes
// its place in one rename at Commit, once its bytes are on the disk.
// Abandoned before that, the work file is removed and whatever was at the
// target stays as it was. Writers that open files by name themselves (a
// PDF writer, an image) write to WorkPath().

#include <filesystem>

namespace chartis {

class WholeFile
{
public:
    // Throws Failure::CannotWrite when the target is a folder, when its
    // folder does not exist or the work file cannot be made there.
    explicit WholeFile(const std::filesystem::path &target);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    const std::filesystem::path &WorkPath() const noexcept { return work_; }
    // Syncs the work file and renames it into place. Throws CannotWrite.
    void Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path work_;
    bool committed_ = false;
};

} // namespace chartis
