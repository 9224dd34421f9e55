// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/wholefile.h"

#include <system_error>

#include "core/failure.h"

namespace chartis {

// Replaces a file in one step. The constructor makes sure that the target's folder exists and that
// the target is missing or a writable regular file, then creates the work file in that same
// folder. Commit syncs it and puts it at the target's name; until that has succeeded committed_
// stays false, and the destructor clears the work file away.
WholeFile::WholeFile(const std::filesystem::path &target) : target_(target)
{
    auto folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (TypeOf(folder) != FileType::Folder)
        throw Failure::CannotWrite(target, "ο φάκελος «" + PathText(folder) + "» δεν υπάρχει");
    switch (TypeOf(target)) {
    case FileType::Missing: break;
    case FileType::Regular:
        if (auto refused = CheckWritable(target))
            throw Failure::CannotWrite(target, refused);
        break;
    case FileType::Folder: throw Failure::CannotWrite(target, std::make_error_code(std::errc::is_a_directory));
    default: throw Failure::CannotWrite(target, "δεν είναι κανονικό αρχείο");
    }
    if (auto refused = File::CreateNew(folder, WorkFilePrefix, work_, workPath_))
        throw Failure::CannotWrite(target, refused);
}

WholeFile::~WholeFile()
{
    // Only the file made here, and only while it is still the one of that name.
    if (!committed_ && work_.IsOpen() && work_.IsAt(workPath_)) {
        // A destructor must not throw, so a failed removal passes silently.
        std::error_code ignored;
        std::filesystem::remove(workPath_, ignored);
    }
}

void WholeFile::Commit()
{
    // Synced before the target's name is taken, so that this name does not lead to bytes still on
    // their way to the disk.
    if (auto error = work_.Sync())
        throw Failure::CannotWrite(target_, error);
    if (auto error = work_.PutInPlace(workPath_, target_))
        throw Failure::CannotWrite(target_, error);
    committed_ = true;
    work_.Close();
}

} // namespace chartis
