// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A file that the program writes appears whole or not at all, for writers
// that open their file by name themselves (a PDF writer, an image): they
// write to WorkPath(), a work file made exclusively beside the target, and
// Commit puts its bytes on the disk and renames it into place. Abandoned
// before that, the work file is removed and whatever was at the target
// stays as it was.

#include <filesystem>

#include "core/fileio.h"

namespace chartis {

class WholeFile
{
public:
    static constexpr const char *WorkFilePrefix = ".chartis-";

    // Throws Failure::CannotWrite when the target is no regular file or may
    // not be written, when its folder does not exist or the work file
    // cannot be made there.
    explicit WholeFile(const std::filesystem::path &target);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    const std::filesystem::path &WorkPath() const noexcept { return workPath_; }
    // Throws CannotWrite.
    void Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path workPath_;
    File work_; // open from its making on, so that its bytes can be synced
    bool committed_ = false;
};

} // namespace chartis
