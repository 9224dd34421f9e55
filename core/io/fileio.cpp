// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/io/fileio.h"

#include <cerrno>
#include <random>
#include <utility>

#if defined(_WIN32)
#include "core/text/win32.h"
#include <algorithm>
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

#if defined(_WIN32)
// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 (and CONIN$, CONOUT$) name a device
// in every folder, with any extension, whatever the case and with blanks
// after them; so does any name in \\.\. std::filesystem::status knows
// nothing of them.
bool IsDeviceName(const std::filesystem::path &path)
{
    const std::wstring &whole = path.native();
    if (whole.starts_with(L"\\\\.\\") || whole.starts_with(L"//./"))
        return true;
    std::wstring name = path.filename().native();
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && (name.back() == L' ' || name.back() == L':'))
        name.pop_back();
    for (auto &letter : name)
        if (letter >= L'a' && letter <= L'z')
            letter = static_cast<wchar_t>(letter - L'a' + L'A');
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" || name == L"CONOUT$")
        return true;
    return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) && name[3] >= L'1'
           && name[3] <= L'9';
}
#endif

// What a status of std::filesystem of `path` tells, as TypeOf gives it.
FileType TypeOfStatus(const std::filesystem::path &path, std::filesystem::file_status status,
                      const std::error_code &error, std::error_code *why)
{
    namespace fs = std::filesystem;
#if defined(_WIN32)
    if (IsDeviceName(path)) {
        if (why)
            *why = {};
        return FileType::Device;
    }
#else
    (void)path;
#endif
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
    return TypeOfStatus(path, status, error, why);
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

void File::StartWriting(int64_t offset, int64_t size)
{
#if defined(__linux__)
    // Only a hint: what fails shows at the sync.
    ::sync_file_range(descriptor_, offset, size, SYNC_FILE_RANGE_WRITE);
#else
    (void)offset;
    (void)size;
#endif
}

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

// ---------------------------------------------------------------- Windows
//
// The same rules through the Win32 calls themselves, with wide names only
// (std::filesystem::path holds UTF-16 here), so that any name the user can
// give, Greek or not, is the file meant: never a narrow call, which would
// read the name in the user's ANSI code page. Handles are binary; every
// file is opened sharing deletion, so that a file that is read or written
// can still be renamed onto or away, as on POSIX.

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// One ReadFile or WriteFile moves at most this much.
constexpr size_t LargestTransfer = size_t{1} << 30;

// The system's error, as a generic one where it has a meaning there (the
// messages tell those apart), else as Windows' own.
std::error_code WindowsError(DWORD code = GetLastError())
{
    std::error_code error(static_cast<int>(code != 0 ? code : ERROR_GEN_FAILURE), std::system_category());
    auto condition = error.default_error_condition();
    if (condition.category() == std::generic_category())
        return {condition.value(), std::generic_category()};
    return error;
}

HANDLE HandleOf(void *handle) { return static_cast<HANDLE>(handle); }

OVERLAPPED At(int64_t offset)
{
    OVERLAPPED where{};
    auto position = static_cast<uint64_t>(offset);
    where.Offset = static_cast<DWORD>(position & 0xffffffffu);
    where.OffsetHigh = static_cast<DWORD>(position >> 32);
    return where;
}

// What an open handle is: a disk file, a console or printer, a pipe.
FileType TypeOfHandle(HANDLE handle)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(handle, &information))
            return FileType::Other;
        return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileType::Folder : FileType::Regular;
    }
    case FILE_TYPE_CHAR: return FileType::Device;
    case FILE_TYPE_PIPE: return FileType::Fifo;
    default: return FileType::Other;
    }
}

bool SameFile(HANDLE one, HANDLE other)
{
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return GetFileInformationByHandle(one, &first) && GetFileInformationByHandle(other, &second)
           && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh
           && first.nFileIndexLow == second.nFileIndexLow;
}

} // namespace

File::~File()
{
    if (handle_)
        CloseHandle(HandleOf(handle_));
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        if (handle_)
            CloseHandle(HandleOf(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
        position_ = std::exchange(other.position_, 0);
        sizeWhenOpened_ = other.sizeWhenOpened_;
    }
    return *this;
}

bool File::IsOpen() const noexcept { return handle_ != nullptr; }

File File::OpenForReading(const std::filesystem::path &path, FileRole role, bool create)
{
    if (path.empty())
        throw Failure::CannotOpen(role, path, "");
    RefuseFolderName(role, path, path);
    // A device is never opened: opening a serial port alone changes its lines.
    if (IsDeviceName(path))
        throw Failure::NotARegularFile(role, path, FileType::Device);
    // A folder cannot be opened this way (no FILE_FLAG_BACKUP_SEMANTICS),
    // and a pipe is opened without waiting for its other end.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, ShareAll, nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        auto error = WindowsError();
        if (auto type = TypeOf(path); type != FileType::Regular && type != FileType::Missing)
            throw Failure::NotARegularFile(role, path, type);
        throw Failure::CannotOpen(role, path, error);
    }
    File file;
    file.handle_ = handle;
    // What opened may still be no disk file: a pipe, a console, another device.
    if (auto type = TypeOfHandle(handle); type != FileType::Regular)
        throw Failure::NotARegularFile(role, path, type);
    file.sizeWhenOpened_ = file.Size();
    return file;
}

std::error_code File::CreateNew(const std::filesystem::path &folder, const std::string &prefix, File &file,
                                std::filesystem::path &made)
{
    for (int attempt = 0;; ++attempt) {
        auto candidate = folder / (prefix + RandomLetters());
        // CREATE_NEW: a file of that name, whoever made it, is never opened.
        HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file = File();
            file.handle_ = handle;
            made = std::move(candidate);
            return {};
        }
        DWORD code = GetLastError();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt == 100)
            return WindowsError(code);
    }
}

int64_t File::Size() const
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(HandleOf(handle_), &size) ? static_cast<int64_t>(size.QuadPart) : 0;
}

size_t File::Read(char *into, size_t size, FileRole role, const std::filesystem::path &path)
{
    auto got = ReadAt(position_, into, size, role, path);
    position_ += static_cast<int64_t>(got);
    return got;
}

size_t File::ReadAt(int64_t offset, char *into, size_t size, FileRole role, const std::filesystem::path &path)
{
    size_t done = 0;
    while (done < size) {
        auto where = At(offset + static_cast<int64_t>(done));
        DWORD got = 0;
        if (!ReadFile(HandleOf(handle_), into + done, static_cast<DWORD>(std::min(size - done, LargestTransfer)), &got,
                      &where)) {
            DWORD code = GetLastError();
            if (code == ERROR_HANDLE_EOF)
                break;
            throw Failure::FileAccess(role, path, WindowsError(code));
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::error_code File::WriteAt(int64_t offset, const char *from, size_t size)
{
    size_t done = 0;
    while (done < size) {
        auto where = At(offset + static_cast<int64_t>(done));
        DWORD written = 0;
        if (!WriteFile(HandleOf(handle_), from + done, static_cast<DWORD>(std::min(size - done, LargestTransfer)),
                       &written, &where))
            return WindowsError();
        if (written == 0)
            return SystemError(ENOSPC);
        done += written;
    }
    return {};
}

std::error_code File::Sync() { return FlushFileBuffers(HandleOf(handle_)) ? std::error_code() : WindowsError(); }

void File::StartWriting(int64_t, int64_t) {}

std::error_code File::Close()
{
    auto *handle = std::exchange(handle_, nullptr);
    position_ = 0;
    return !handle || CloseHandle(HandleOf(handle)) ? std::error_code() : WindowsError();
}

void File::TakeOwnerAndModeOf(const File &model)
{
    // What Windows keeps in place of POSIX's mode: a hidden or system file
    // stays one. The new file's permissions are those its folder gives;
    // a read-only file was refused before, as it may not be written.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(HandleOf(model.handle_), &information))
        return;
    constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((information.dwFileAttributes & kept) == 0)
        return;
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(HandleOf(handle_), FileBasicInfo, &basic, sizeof basic))
        return;
    basic.FileAttributes = (basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL))
                           | (information.dwFileAttributes & kept);
    if (!SetFileInformationByHandle(HandleOf(handle_), FileBasicInfo, &basic, sizeof basic)) {
        // It keeps the attributes it was made with.
    }
}

bool File::IsAt(const std::filesystem::path &path) const
{
    // The name itself, not what a link there points to (as lstat).
    HANDLE there = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (there == INVALID_HANDLE_VALUE)
        return false;
    bool same = SameFile(HandleOf(handle_), there);
    CloseHandle(there);
    return same;
}

std::error_code File::PutInPlace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // One rename that replaces the old file, the file staying open (it was
    // opened sharing deletion); MOVEFILE_WRITE_THROUGH returns only once
    // the rename is on the disk. ReplaceFileW is no such step: where it
    // fails half-way the old file may be gone under its name.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    DWORD code = GetLastError();
    // Windows replaces no file that is open, even one opened sharing
    // deletion, and says only "access denied": where the old file is open
    // elsewhere (a viewer, another build), the user is told that instead.
    if (code == ERROR_ACCESS_DENIED) {
        HANDLE alone = CreateFileW(to.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (alone == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
            code = ERROR_SHARING_VIOLATION;
        else if (alone != INVALID_HANDLE_VALUE)
            CloseHandle(alone);
    }
    return WindowsError(code);
}

std::error_code CheckWritable(const std::filesystem::path &path)
{
    // Opened for writing without truncating; a read-only file is refused.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return WindowsError();
    CloseHandle(handle);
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
    auto type = TypeOfStatus(target_, status, error, &unknown);
    auto folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    auto refuseNoFolder = [&] {
        if (auto folderType = TypeOf(folder); folderType != FileType::Folder)
            throw Failure::NoFolder(role, path, folder, folderType);
    };
    // A file that was found has a folder; where the file is missing, the
    // folder is looked at only when the work file cannot be made in it,
    // which is where a missing folder would have stopped the build.
    bool found = type != FileType::Missing;
#if defined(_WIN32)
    // A device name names a device in any folder, even one that is not there.
    bool folderThere = found && !IsDeviceName(target_);
#else
    bool folderThere = found;
#endif
    if (!folderThere && (found || unknown))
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
    if (WorkFileMade)
        WorkFileMade(workPath_);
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

void FileReplacement::StartWriting(int64_t offset, int64_t size) { work_.StartWriting(offset, size); }

void FileReplacement::Sync()
{
    if (auto error = work_.Sync())
        Fail(error);
}

void FileReplacement::Commit(WorkWatch *watch)
{
    old_.Close();
    const auto blocking = [watch](const std::function<void()> &call) {
        if (watch)
            watch->Blocking(WorkPhase::Syncing, call);
        else
            call();
    };
    // On the disk before it takes the old file's place, so that a power cut
    // leaves the old file or the whole new one.
    std::error_code error;
    blocking([&] { error = work_.Sync(); });
    if (error)
        Fail(error);
    // The last moment at which the work may still be given up.
    if (watch)
        watch->Tell(WorkPhase::Syncing, 1, 2);
    // Only the file written here takes the old one's place: never one that
    // was put under the work file's name meanwhile.
    if (!work_.IsAt(workPath_))
        throw Failure::WorkFileReplaced(role_, path_, workPath_);
    blocking([&] { error = work_.PutInPlace(workPath_, target_); });
    if (error)
        Fail(error);
    committed_ = true;
    if ((error = work_.Close()))
        Fail(error);
}

void RefuseOutputOverInput(FileRole role, const std::filesystem::path &output, std::initializer_list<NamedInput> inputs)
{
    for (const NamedInput &input : inputs) {
        std::error_code error;
        if (!input.Path.empty() && !output.empty() && std::filesystem::equivalent(output, input.Path, error) && !error)
            throw Failure::OutputIsInput(role, output, input.Role, input.Path);
    }
}

void WriteWholeFile(const std::filesystem::path &path, std::string_view bytes, FileRole role)
{
    FileReplacement file(path, role);
    file.WriteAt(0, bytes.data(), bytes.size());
    file.Commit();
}

} // namespace chartis
