// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/support/smallfilesystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace chartis::test {

// Mounts a tmpfs on a folder, so that a test can meet a full or a read-only disk, and detaches it
// on destruction. A refused mount leaves mounted_ false and its reason in why_, and the later
// operations then return false.
SmallFileSystem::SmallFileSystem(const std::filesystem::path &folder, const std::string &size)
    : folder_(folder), size_(size)
{
    if (geteuid() != 0) {
        why_ = "mounting a small file system needs root";
        return;
    }
    std::filesystem::create_directories(folder_);
    if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, ("size=" + size_).c_str()) != 0) {
        why_ = std::string("mount -t tmpfs failed: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH takes the mount away even while a file in it is still open.
    if (mounted_)
        umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallFileSystem::MakeReadOnly()
{
    return mounted_ && mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, ("size=" + size_).c_str()) == 0;
}

bool SmallFileSystem::LeaveRoom(int64_t room)
{
    if (!mounted_)
        return false;
    struct statvfs space
    {
    };
    if (statvfs(folder_.c_str(), &space) != 0)
        return false;
    // Blocks times block size: 16 free blocks of 4096 give 65536, and a room of 4096 then makes a
    // filler of 61440 bytes.
    const auto free = static_cast<int64_t>(space.f_bavail) * static_cast<int64_t>(space.f_frsize);
    if (free <= room)
        return true;
    int descriptor = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    std::vector<char> zeros(static_cast<size_t>(free - room), '\0');
    bool done = ::write(descriptor, zeros.data(), zeros.size()) > 0;
    ::close(descriptor);
    return done;
}

} // namespace chartis::test
