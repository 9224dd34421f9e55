// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/wholefile.h"

#include <system_error>

namespace chartis {

namespace fs = std::filesystem;

WholeFileWriter::WholeFileWriter(const fs::path &target, FileRole role) : chosen_(target), target_(target), role_(role)
{
    std::error_code error;
    if (target.empty())
        throw Failure::CannotOpen(role, target, "");
    // When the target is a symbolic link, the file it points to is the one
    // that is replaced; the link stays. That file need not exist yet.
    for (int links = 0; fs::is_symlink(target_, error); ++links) {
        auto next = fs::read_symlink(target_, error);
        if (error || links == 40)
            throw Failure::CannotOpen(role, target,
                                      error ? error : std::make_error_code(std::errc::too_many_symbolic_link_levels));
        target_ = next.is_absolute() ? next : target_.parent_path() / next;
    }
    // "map.dxf/" names a folder.
    if (!target_.has_filename()) {
        auto named = target_.parent_path();
        auto type = TypeOf(named);
        throw type == FileType::Folder ? Failure::NotARegularFile(role, target, type)
                                       : Failure::EndsInSeparator(role, target, named, type);
    }
    auto folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    if (auto type = TypeOf(folder); type != FileType::Folder)
        throw Failure::NoFolder(role, target, folder, type);
    File old;
    if (TypeOf(target_) != FileType::Missing) {
        // A file that may not be written is not replaced either.
        old = File::OpenForReading(target_, role);
        if (auto refused = CheckWritable(target_))
            throw Failure::CannotOpen(role, target, refused);
    }
    if (auto refused = File::CreateNew(folder, WorkFilePrefix, work_, workPath_))
        throw Failure::CannotOpen(role, target, refused);
    if (old.IsOpen())
        work_.TakeOwnerAndModeOf(old);
}

WholeFileWriter::~WholeFileWriter()
{
    // Only the file this writer made, and only while it is still the one
    // of that name.
    if (!committed_ && work_.IsOpen() && work_.IsAt(workPath_)) {
        std::error_code ignored;
        fs::remove(workPath_, ignored);
    }
}

void WholeFileWriter::Fail(const std::error_code &error) { throw Failure::FileAccess(role_, chosen_, error); }

void WholeFileWriter::Write(std::string_view bytes)
{
    if (auto error = work_.WriteAt(written_, bytes.data(), bytes.size()))
        Fail(error);
    written_ += static_cast<int64_t>(bytes.size());
}

void WholeFileWriter::Commit()
{
    if (auto error = work_.Sync())
        Fail(error);
    if (auto error = work_.PutInPlace(workPath_, target_))
        Fail(error);
    committed_ = true;
    if (auto error = work_.Close())
        Fail(error);
}

} // namespace chartis
