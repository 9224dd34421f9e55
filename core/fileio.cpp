// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/fileio.h"

#include <cerrno>
#include <random>
#include <utility>

#if defined(_WIN32)
#include <cstdio>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace chartis {

namespace {

std::error_code SystemError(int number) { return {number != 0 ? number : EIO, std::generic_category()}; }

// Twelve letters and digits: 36^12 names, so that two builds that start at
// the same moment in one folder do not even try the same one.
std::string RandomLetters()
{
    static std::mt19937_64 random{std::random_device{}()};
    constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string letters(12, 'a');
    for (auto &letter : letters)
        letter = alphabet[random() % (sizeof alphabet - 1)];
    return letters;
}

} // namespace

namespace {

// What a status of std::filesystem tells, as TypeOf gives it.
FileType TypeOfStatus(std::filesystem::file_status status, const std::error_code &error, std::error_code *why)
{
    namespace fs = std::filesystem;
    auto type = status.type();
    if (why)
        *why = type == fs::file_type::none ? error : std::error_code();
    switch (type) {
    case fs::file_type::regular: return FileType::Regular;
    case fs::file_type::not_found: return FileType::Missing;
    case fs::file_type::directory: return FileType::Folder;
    case fs::file_type::fifo: return FileType::Fifo;
    case fs::file_type::character:
    case fs::file_type::block: return FileType::Device;
    case fs::file_type::socket: return FileType::Socket;
    default: return error ? FileType::Missing : FileType::Other;
    }
}

} // namespace

FileType TypeOf(const std::filesystem::path &path, std::error_code *why)
{
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    return TypeOfStatus(status, error, why);
}

void RefuseFolderName(FileRole role, const std::filesystem::path &path, const std::filesystem::path &shown)
{
    if (path.has_filename())
        return;
    auto named = path.parent_path();
    auto type = TypeOf(named);
    throw type == FileType::Folder ? Failure::NotARegularFile(role, shown, type)
                                   : Failure::EndsInSeparator(role, shown, named, type);
}

File::File(File &&other) noexcept { *this = std::move(other); }

#if !defined(_WIN32)

// ---------------------------------------------------------------- POSIX

namespace {

FileType TypeOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileType::Regular;
    if (S_ISDIR(mode))
        return FileType::Folder;
    if (S_ISFIFO(mode))
        return FileType::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileType::Device;
    if (S_ISSOCK(mode))
        return FileType::Socket;
    return FileType::Other;
}

} // namespace

File::~File()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        sizeWhenOpened_ = other.sizeWhenOpened_;
    }
    return *this;
}

bool File::IsOpen() const noexcept { return descriptor_ >= 0; }

File File::OpenForReading(const std::filesystem::path &path, FileRole role, bool create)
{
    if (path.empty())
        throw Failure::CannotOpen(role, path, "");
    RefuseFolderName(role, path, path);
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused for what it is.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
    int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0) {
        int error = errno;
        // A socket is refused by open itself (ENXIO); a device may be too.
        if (auto type = TypeOf(path); type != FileType::Regular && type != FileType::Missing)
            throw Failure::NotARegularFile(role, path, type);
        throw Failure::CannotOpen(role, path, SystemError(error));
    }
    File file;
    file.descriptor_ = descriptor;
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0)
        throw Failure::CannotOpen(role, path, SystemError(errno));
    // O_NONBLOCK stays: it changes nothing for a regular file.
    if (auto type = TypeOfMode(status.st_mode); type != FileType::Regular)
        throw Failure::NotARegularFile(role, path, type);
    file.sizeWhenOpened_ = static_cast<int64_t>(status.st_size);
    return file;
}

std::error_code File::CreateNew(const std::filesystem::path &folder, const std::string &prefix, File &file,
                                std::filesystem::path &made)
{
    for (int attempt = 0;; ++attempt) {
        auto candidate = folder / (prefix + RandomLetters());
        // O_EXCL: a file of that name, whoever made it, is never opened.
        int descriptor = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            file = File();
            file.descriptor_ = descriptor;
            made = std::move(candidate);
            return {};
        }
        if (errno != EEXIST || attempt == 100)
            return SystemError(errno);
    }
}

int64_t File::Size() const
{
    struct stat status
    {
    };
    return ::fstat(descriptor_, &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
}

size_t File::Read(char *into, size_t size, FileRole role, const std::filesystem::path &path)
{
    for (;;) {
        auto got = ::read(descriptor_, into, size);
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno != EINTR)
            throw Failure::FileAccess(role, path, SystemError(errno));
    }
}

size_t File::ReadAt(int64_t offset, char *into, size_t size, FileRole role, const std::filesystem::path &path)
{
    size_t done = 0;
    while (done < size) {
        auto got = ::pread(descriptor_, into + done, size - done,
                           static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure::FileAccess(role, path, SystemError(errno));
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

std::error_code File::WriteAt(int64_t offset, const char *from, size_t size)
{
    size_t done = 0;
    while (done < size) {
        auto written = ::pwrite(descriptor_, from + done, size - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return SystemError(written < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(written);
    }
    return {};
}

std::error_code File::Sync() { return ::fsync(descriptor_) == 0 ? std::error_code() : SystemError(errno); }

std::error_code File::Close()
{
    int descriptor = std::exchange(descriptor_, -1);
    // A failing close may report a write that failed late (NFS); EINTR
    // leaves the descriptor closed on Linux.
    return descriptor < 0 || ::close(descriptor) == 0 || errno == EINTR ? std::error_code() : SystemError(errno);
}

void File::TakeOwnerAndModeOf(const File &model)
{
    struct stat status
    {
    };
    if (::fstat(model.descriptor_, &status) != 0)
        return;
    // Owner first: a change of owner clears the set-user-ID bits. Root may
    // give the file any owner, its owner any of the user's groups; where
    // neither holds the new file stays the user's.
    if (::fchown(descriptor_, status.st_uid, status.st_gid) != 0
        && ::fchown(descriptor_, static_cast<uid_t>(-1), status.st_gid) != 0) {
        // The new file stays the user's.
    }
    if (::fchmod(descriptor_, status.st_mode & 07777) != 0) {
        // It keeps the permissions it was made with.
    }
}

bool File::IsAt(const std::filesystem::path &path) const
{
    struct stat mine
    {
    }, there{};
    return ::fstat(descriptor_, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev
           && mine.st_ino == there.st_ino;
}

std::error_code File::PutInPlace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return SystemError(errno);
    // The rename itself is durable only once the folder is on the disk.
    // Where a file system cannot sync a folder, the rename has happened all
    // the same.
    auto folder = to.parent_path().empty() ? std::filesystem::path(".") : to.parent_path();
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        if (::fsync(descriptor) != 0) {
            // Nothing more can be done for it.
        }
        ::close(descriptor);
    }
    return {};
}

std::error_code CheckWritable(const std::filesystem::path &path)
{
    int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return SystemError(errno);
    ::close(descriptor);
    return {};
}

#else

// ---------------------------------------------------------------- elsewhere: the C library

File::~File()
{
    if (stream_)
        std::fclose(static_cast<std::FILE *>(stream_));
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        if (stream_)
            std::fclose(static_cast<std::FILE *>(stream_));
        stream_ = std::exchange(other.stream_, nullptr);
        sizeWhenOpened_ = other.sizeWhenOpened_;
    }
    return *this;
}

bool File::IsOpen() const noexcept { return stream_ != nullptr; }

File File::OpenForReading(const std::filesystem::path &path, FileRole role, bool create)
{
    if (path.empty())
        throw Failure::CannotOpen(role, path, "");
    auto type = TypeOf(path);
    if (type == FileType::Missing && create) {
        if (auto *made = _wfopen(path.c_str(), L"ab"))
            std::fclose(made);
        type = TypeOf(path);
    }
    if (type != FileType::Regular && type != FileType::Missing)
        throw Failure::NotARegularFile(role, path, type);
    File file;
    errno = 0;
    file.stream_ = _wfopen(path.c_str(), L"rb");
    if (!file.stream_)
        throw Failure::CannotOpen(role, path, SystemError(errno));
    file.sizeWhenOpened_ = file.Size();
    return file;
}

std::error_code File::CreateNew(const std::filesystem::path &folder, const std::string &prefix, File &file,
                                std::filesystem::path &made)
{
    for (int attempt = 0;; ++attempt) {
        auto candidate = folder / (prefix + RandomLetters());
        errno = 0;
        // "x": never a file that exists.
        if (auto *stream = _wfopen(candidate.c_str(), L"w+bx")) {
            file = File();
            file.stream_ = stream;
            made = std::move(candidate);
            return {};
        }
        if (errno != EEXIST || attempt == 100)
            return SystemError(errno);
    }
}

int64_t File::Size() const
{
    auto *stream = static_cast<std::FILE *>(stream_);
    auto here = _ftelli64(stream);
    _fseeki64(stream, 0, SEEK_END);
    auto size = _ftelli64(stream);
    _fseeki64(stream, here, SEEK_SET);
    return size < 0 ? 0 : size;
}

size_t File::Read(char *into, size_t size, FileRole role, const std::filesystem::path &path)
{
    auto *stream = static_cast<std::FILE *>(stream_);
    auto got = std::fread(into, 1, size, stream);
    if (got < size && std::ferror(stream))
        throw Failure::FileAccess(role, path, SystemError(errno));
    return got;
}

size_t File::ReadAt(int64_t offset, char *into, size_t size, FileRole role, const std::filesystem::path &path)
{
    if (_fseeki64(static_cast<std::FILE *>(stream_), offset, SEEK_SET) != 0)
        throw Failure::FileAccess(role, path, SystemError(errno));
    return Read(into, size, role, path);
}

std::error_code File::WriteAt(int64_t offset, const char *from, size_t size)
{
    auto *stream = static_cast<std::FILE *>(stream_);
    errno = 0;
    if (_fseeki64(stream, offset, SEEK_SET) != 0 || std::fwrite(from, 1, size, stream) != size)
        return SystemError(errno);
    return {};
}

std::error_code File::Sync()
{
    return std::fflush(static_cast<std::FILE *>(stream_)) == 0 ? std::error_code() : SystemError(errno);
}

std::error_code File::Close()
{
    auto *stream = static_cast<std::FILE *>(std::exchange(stream_, nullptr));
    return !stream || std::fclose(stream) == 0 ? std::error_code() : SystemError(errno);
}

void File::TakeOwnerAndModeOf(const File &) {}

bool File::IsAt(const std::filesystem::path &path) const { return TypeOf(path) == FileType::Regular; }

std::error_code File::PutInPlace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // An open file cannot be renamed here.
    if (auto error = Close())
        return error;
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return error;
}

std::error_code CheckWritable(const std::filesystem::path &path)
{
    errno = 0;
    auto *stream = _wfopen(path.c_str(), L"r+b");
    if (!stream)
        return SystemError(errno);
    std::fclose(stream);
    return {};
}

#endif

// ---------------------------------------------------------------- files written whole

FileReplacement::FileReplacement(const std::filesystem::path &path, FileRole role)
    : path_(path), role_(role), target_(path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (path.empty())
        throw Failure::CannotOpen(role, path, "");
    // When the file is a symbolic link, the file it points to is the one
    // that is replaced; the link stays. That file need not exist yet.
    auto status = fs::symlink_status(target_, error);
    for (int links = 0; fs::is_symlink(status); ++links) {
        auto next = fs::read_symlink(target_, error);
        if (error || links == 40)
            throw Failure::CannotOpen(role, path,
                                      error ? error : std::make_error_code(std::errc::too_many_symbolic_link_levels));
        target_ = next.is_absolute() ? next : target_.parent_path() / next;
        status = fs::symlink_status(target_, error);
    }
    RefuseFolderName(role, target_, path);
    // The last look tells what the target is: no symbolic link, so what
    // it names is what the path names.
    std::error_code unknown;
    auto type = TypeOfStatus(status, error, &unknown);
    auto folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    auto refuseNoFolder = [&] {
        if (auto folderType = TypeOf(folder); folderType != FileType::Folder)
            throw Failure::NoFolder(role, path, folder, folderType);
    };
    // A file that was found has a folder; where the file is missing, the
    // folder is looked at only when the work file cannot be made in it,
    // which is where a missing folder would have stopped the build.
    bool found = type != FileType::Missing;
    if (!found && unknown)
        refuseNoFolder();
    if (unknown)
        throw Failure::CannotOpen(role, path, unknown);
    if (found) {
        // Refuses a FIFO, a device or a folder without opening it for
        // writing; the old file must be one that may be written, as it is
        // about to be replaced.
        old_ = File::OpenForReading(target_, role);
        if (auto refused = CheckWritable(target_))
            throw Failure::CannotOpen(role, path, refused);
    }
    if (auto refused = File::CreateNew(folder, WorkFilePrefix, work_, workPath_)) {
        if (!found)
            refuseNoFolder();
        throw Failure::NoWorkFile(role, path, folder, refused);
    }
    if (old_.IsOpen())
        work_.TakeOwnerAndModeOf(old_);
}

FileReplacement::~FileReplacement()
{
    // Only the file this made, and only while it is still the one of that
    // name.
    if (!committed_ && work_.IsOpen() && work_.IsAt(workPath_)) {
        std::error_code ignored;
        std::filesystem::remove(workPath_, ignored);
    }
}

void FileReplacement::Fail(const std::error_code &error) const { throw Failure::FileAccess(role_, path_, error); }

void FileReplacement::WriteAt(int64_t offset, const char *from, size_t size)
{
    if (auto error = work_.WriteAt(offset, from, size))
        Fail(error);
}

void FileReplacement::Commit()
{
    old_.Close();
    // On the disk before it takes the old file's place, so that a power cut
    // leaves the old file or the whole new one.
    if (auto error = work_.Sync())
        Fail(error);
    if (auto error = work_.PutInPlace(workPath_, target_))
        Fail(error);
    committed_ = true;
    if (auto error = work_.Close())
        Fail(error);
}

void WriteWholeFile(const std::filesystem::path &path, std::string_view bytes, FileRole role)
{
    FileReplacement file(path, role);
    file.WriteAt(0, bytes.data(), bytes.size());
    file.Commit();
}

} // namespace chartis
