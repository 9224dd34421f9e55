// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/wholefile.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define CHARTIS_POSIX_FILES 1
#endif

#include "core/failure.h"

namespace chartis {

namespace {

std::error_code LastError() { return {errno ? errno : EIO, std::generic_category()}; }

// Makes `path` if nothing of that name exists; never opens one that does.
std::error_code CreateExclusive(const std::filesystem::path &path)
{
    errno = 0;
#ifdef CHARTIS_POSIX_FILES
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return LastError();
    ::close(descriptor);
#else
    std::FILE *file = std::fopen(path.string().c_str(), "wbx");
    if (!file)
        return LastError();
    std::fclose(file);
#endif
    return {};
}

// The work file's bytes on the disk, and after the rename the folder's.
std::error_code Sync([[maybe_unused]] const std::filesystem::path &path, [[maybe_unused]] bool folder)
{
#ifdef CHARTIS_POSIX_FILES
    errno = 0;
    int descriptor = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_WRONLY) | O_CLOEXEC);
    if (descriptor < 0)
        return folder ? std::error_code() : LastError();
    int synced = ::fsync(descriptor);
    std::error_code error = synced == 0 || folder ? std::error_code() : LastError();
    ::close(descriptor);
    return error;
#else
    return {};
#endif
}

} // namespace

WholeFile::WholeFile(const std::filesystem::path &target) : target_(target)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(target, error))
        throw Failure::CannotWrite(target, std::make_error_code(std::errc::is_a_directory));
    auto folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, error))
        throw Failure::CannotWrite(target, "ο φάκελος «" + PathText(folder) + "» δεν υπάρχει");
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0;; ++attempt) {
        auto name = "." + target.filename().string() + "." + std::to_string(random() % 1000000) + ".chartis-new";
        auto candidate = folder / name;
        error = CreateExclusive(candidate);
        if (!error) {
            work_ = candidate;
            return;
        }
        if (error != std::errc::file_exists || attempt == 20)
            throw Failure::CannotWrite(target, error);
    }
}

WholeFile::~WholeFile()
{
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(work_, ignored);
    }
}

void WholeFile::Commit()
{
    if (auto error = Sync(work_, false))
        throw Failure::CannotWrite(target_, error);
    std::error_code error;
    std::filesystem::rename(work_, target_, error);
    if (error)
        throw Failure::CannotWrite(target_, error);
    committed_ = true;
    auto folder = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    Sync(folder, true);
}

} // namespace chartis
