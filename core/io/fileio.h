// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Files as the program needs them. A file it reads is opened without
// waiting (a FIFO or a device picked by mistake must never hang a command)
// and only when it is a regular file. A file it writes is a new work file
// beside the one it replaces, made exclusively, so that no file found
// there is ever overwritten or removed; it takes the old file's place in
// one rename, after its bytes are on the disk, and the folder is synced
// after the rename, so that a power cut leaves the old file or the new one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include "core/io/workwatch.h"
#include "core/text/failure.h"

namespace chartis {

class File
{
public:
    File() = default;
    ~File();
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Opens a regular file for reading. Throws open, with what the path
    // names instead where it is no regular file. With `create`, a missing
    // file is made empty first.
    static File OpenForReading(const std::filesystem::path &path, FileRole role, bool create = false);
    // Makes a new file in `folder` whose name begins with `prefix` and goes
    // on with random letters; never opens one that exists. Gives the error
    // of the system where no file can be made there.
    static std::error_code CreateNew(const std::filesystem::path &folder, const std::string &prefix, File &file,
                                     std::filesystem::path &made);

    bool IsOpen() const noexcept;
    int64_t Size() const; // 0 where it cannot be told
    // The size that OpenForReading found, without asking the system again.
    int64_t SizeWhenOpened() const noexcept { return sizeWhenOpened_; }
    // Reads at most `size` bytes from where the last read ended, or from
    // `offset`; fewer only at the end of the file. Throws io.
    size_t Read(char *into, size_t size, FileRole role, const std::filesystem::path &path);
    size_t ReadAt(int64_t offset, char *into, size_t size, FileRole role, const std::filesystem::path &path);
    std::error_code WriteAt(int64_t offset, const char *from, size_t size);
    // Its bytes to the disk.
    std::error_code Sync();
    // The system may begin to put these bytes on the disk, without waiting
    // for them: a later Sync then has less to wait for. Where the system
    // cannot be told, nothing.
    void StartWriting(int64_t offset, int64_t size);
    std::error_code Close();

    // The file's owner, group and permission bits become those of `model`,
    // as far as the user may set them.
    void TakeOwnerAndModeOf(const File &model);
    // Whether `path` still names this file.
    bool IsAt(const std::filesystem::path &path) const;
    // Puts this file, which `from` names, in the place of `to` in one step,
    // then makes the change durable: the folder is synced where the system
    // allows it. The file stays open where the system allows that.
    std::error_code PutInPlace(const std::filesystem::path &from, const std::filesystem::path &to);

private:
#if defined(_WIN32)
    void *handle_ = nullptr; // a HANDLE; never INVALID_HANDLE_VALUE
    int64_t position_ = 0;   // where Read goes on
#else
    int descriptor_ = -1;
#endif
    int64_t sizeWhenOpened_ = 0;
};

// A file written whole or not at all: its bytes go into a new work file
// beside it (beside the file that a symbolic link points to, which need
// not exist yet; the link stays), which takes its place at Commit. Given
// up before, the work file goes again. The old file's permission bits are
// kept, and its owner and group where the user may set them. Other hard
// links to the old file keep the old content.
class FileReplacement
{
public:
    // The work file's name begins with this; nothing that was there is
    // ever overwritten or removed.
    static constexpr const char *WorkFilePrefix = ".chartis-";

    // Throws open when the file exists but may not be written or is no
    // regular file, when its folder does not exist or the work file cannot
    // be made there.
    FileReplacement(const std::filesystem::path &path, FileRole role);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // The file that is replaced, open for reading while there is one.
    File &Old() noexcept { return old_; }
    const std::filesystem::path &Path() const noexcept { return path_; } // as the user chose it
    const std::filesystem::path &WorkFile() const noexcept { return workPath_; }
    // Throws io.
    void WriteAt(int64_t offset, const char *from, size_t size);
    // Its bytes on the disk ahead of Commit. Throws io.
    void Sync();
    // As File::StartWriting, for the work file.
    void StartWriting(int64_t offset, int64_t size);
    // Its bytes on the disk, then in the old file's place. Throws io, also
    // where the work file's name no longer names the file written (another
    // user of the folder put something else there): both names then stay
    // as they are. `watch`, when given, carries out the sync and the
    // rename and is told between them; what it throws there leaves the
    // old file as it was.
    void Commit(WorkWatch *watch = nullptr);
    // Throws io about the file.
    [[noreturn]] void Fail(const std::error_code &error) const;

    // For tests only: called with the work file once it exists, so that a
    // test can hold a writer there, or change what the name names.
    static inline void (*WorkFileMade)(const std::filesystem::path &workFile) = nullptr;

private:
    std::filesystem::path path_; // as the user chose it
    FileRole role_;
    std::filesystem::path target_; // the file that is replaced
    File old_;
    File work_;
    std::filesystem::path workPath_;
    bool committed_ = false;
};

// `bytes` as the whole of the file at `path`, through a FileReplacement.
void WriteWholeFile(const std::filesystem::path &path, std::string_view bytes, FileRole role);

// An input of a command, which none of its outputs may overwrite.
struct NamedInput
{
    FileRole Role;
    const std::filesystem::path &Path;
};

// Throws same-file where `output` is one of `inputs` (the same file by its
// device and inode, through symbolic and hard links), before anything is
// written. A missing output or input is no input's file.
void RefuseOutputOverInput(FileRole role, const std::filesystem::path &output,
                           std::initializer_list<NamedInput> inputs);

// What a path names, following symbolic links. Where that cannot be told
// (a name too long, a folder that may not be entered), `why` gets the
// reason and the type is Missing.
FileType TypeOf(const std::filesystem::path &path, std::error_code *why = nullptr);

// Throws open for a name that ends in a separator ("points.raf/"): it
// names a folder. `shown` is the name the message gives.
void RefuseFolderName(FileRole role, const std::filesystem::path &path, const std::filesystem::path &shown);

// Whether the file at `path` may be written: gives the system's error
// where not. Opens nothing that is no regular file.
std::error_code CheckWritable(const std::filesystem::path &path);

} // namespace chartis
