// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/wholefile.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace chartis {

namespace fs = std::filesystem;

namespace {

std::error_code LastSystemError()
{
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// Where the bytes of a closed file are on the disk, or the reason they may not be.
bool SyncFile(std::FILE *file)
{
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// So that the rename itself survives a power cut; where the folder cannot
// be opened for that, the rename still stands.
void SyncFolder([[maybe_unused]] const fs::path &folder)
{
#if !defined(_WIN32)
    int descriptor = open(folder.c_str(), O_RDONLY);
    if (descriptor >= 0) {
        (void)fsync(descriptor);
        close(descriptor);
    }
#endif
}

// A work file that only this writer opened: one of the same name left by
// a writer that was killed is removed first, once.
std::FILE *OpenExclusive(const fs::path &work)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        errno = 0;
#if defined(_WIN32)
        std::FILE *file = _wfopen(work.c_str(), L"wbx");
#else
        std::FILE *file = std::fopen(work.c_str(), "wbx");
#endif
        if (file || errno != EEXIST)
            return file;
        std::error_code ignored;
        fs::remove(work, ignored);
    }
    return nullptr;
}

} // namespace

fs::path WholeFileWriter::WorkFileFor(const fs::path &target)
{
    auto name = target.filename();
    name += ".chartis-new";
    return target.parent_path() / (fs::path(".") += name);
}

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
    if (fs::is_directory(target_, error))
        throw Failure::CannotOpen(role, target, std::make_error_code(std::errc::is_a_directory));
    auto folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    if (!fs::is_directory(folder, error))
        throw Failure::CannotOpen(role, target, "ο φάκελος «" + PathText(folder) + "» δεν υπάρχει");
    work_ = WorkFileFor(target_);
    file_ = OpenExclusive(work_);
    if (!file_)
        throw Failure::CannotOpen(role, target, LastSystemError());
    if (fs::exists(target_, error)) {
        auto perms = fs::status(target_, error).permissions();
        if (!error)
            fs::permissions(work_, perms, error); // the work file is open already
    }
}

WholeFileWriter::~WholeFileWriter()
{
    if (file_)
        std::fclose(file_);
    if (!committed_) {
        std::error_code ignored;
        fs::remove(work_, ignored);
    }
}

void WholeFileWriter::Fail(const std::error_code &error) { throw Failure::FileAccess(role_, chosen_, error); }

void WholeFileWriter::Write(std::string_view bytes)
{
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        Fail(LastSystemError());
}

void WholeFileWriter::Commit()
{
    errno = 0;
    if (std::fflush(file_) != 0 || !SyncFile(file_))
        Fail(LastSystemError());
    std::FILE *file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0)
        Fail(LastSystemError());
    std::error_code error;
    fs::rename(work_, target_, error);
    if (error)
        Fail(error);
    committed_ = true;
    SyncFolder(target_.parent_path().empty() ? fs::path(".") : target_.parent_path());
}

} // namespace chartis
