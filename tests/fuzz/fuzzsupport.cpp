// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/fuzz/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace chartis::fuzz {

// Cuts a fuzz input into numbers and slices, keeps the files of a target in one scratch folder per
// process, and ends the process when a check fails. Finding does not return, so the code below a
// check can count on its having passed. TheScratch makes the folder on its first call. ScratchFile
// reaches it through ScratchFolder, so the folder is there before such a file is opened and
// outlives a static one.
uint8_t InputReader::Byte() { return position_ < size_ ? data_[position_++] : 0; }

uint16_t InputReader::Word()
{
    // A statement of its own, since the operands of | have no fixed order of evaluation. The bytes
    // 34 12 (hex) give 0x1234.
    auto low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
}

uint32_t InputReader::Long()
{
    uint32_t low = Word();
    return low | (uint32_t{Word()} << 16);
}

uint64_t InputReader::Quad()
{
    uint64_t low = Long();
    // Widened before the shift: shifting a 32-bit value by 32 is undefined.
    return low | (uint64_t{Long()} << 32);
}

std::string_view InputReader::Take(size_t count)
{
    // position_ never passes size_, so this subtraction cannot wrap, as position_ + count could.
    // With 7 of 10 bytes used, a count of 5 becomes 3.
    if (count > size_ - position_)
        count = size_ - position_;
    std::string_view taken(reinterpret_cast<const char *>(data_) + position_, count);
    position_ += count;
    return taken;
}

namespace {

struct Scratch
{
    Scratch()
    {
        // In memory where the system has a tmpfs for it, so that the files
        // of an input cost no disk.
        std::error_code error;
        auto base = std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                        ? std::filesystem::path("/dev/shm")
                        : std::filesystem::temp_directory_path();
        auto pattern = (base / "chartis-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("chartis fuzz: no scratch folder");
            std::abort();
        }
        Path = pattern;
        Descriptor = open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Descriptor < 0) {
            std::perror("chartis fuzz: the scratch folder cannot be opened");
            std::abort();
        }
#if defined(__linux__)
        // A tmpfs counts 20 bytes of a folder's size for each name in it,
        // and 40 for an empty one.
        struct statfs system
        {
        };
        struct stat status
        {
        };
        // Measured while the folder is new and empty: only a tmpfs that reports 40 here gets the
        // shortcut by size. Otherwise SizeCounts stays false and CheckScratchFiles lists the
        // folder each time.
        SizeCounts = fstatfs(Descriptor, &system) == 0 && system.f_type == TMPFS_MAGIC
                     && fstat(Descriptor, &status) == 0 && status.st_size == 2 * NameSize;
#endif
    }
    ~Scratch()
    {
        close(Descriptor);
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    static constexpr off_t NameSize = 20;
    std::filesystem::path Path;
    int Descriptor = -1;
    bool SizeCounts = false;
};

Scratch &TheScratch()
{
    // Destroyed at a normal exit. An abort runs no destructors, so the folder stays behind after a
    // finding.
    static Scratch scratch;
    return scratch;
}

} // namespace

const std::filesystem::path &ScratchFolder() { return TheScratch().Path; }

void CheckScratchFiles(std::initializer_list<std::string_view> expected, std::string_view what)
{
    auto &scratch = TheScratch();
    if (scratch.SizeCounts) {
        struct stat status
        {
        };
        if (fstat(scratch.Descriptor, &status) != 0)
            Finding("the scratch folder cannot be looked at");
        off_t names = 0;
        for (auto name : expected)
            names += name.empty() ? 0 : 1;
        // One expected name gives (2 + 1) * 20 = 60. A name given twice would count twice.
        if (status.st_size == (2 + names) * Scratch::NameSize)
            return;
    }
    for (const auto &entry : std::filesystem::directory_iterator(scratch.Path)) {
        auto name = entry.path().filename().string();
        bool known = false;
        for (auto wanted : expected)
            known = known || name == wanted;
        if (!known)
            Finding(std::string(what) + " " + name);
    }
    // The size of the folder said something was amiss: if no name is
    // stray, one that should be there is missing.
    if (scratch.SizeCounts)
        Finding(std::string(what) + " (a name missing)");
}

ScratchFile::ScratchFile(const char *name) : path_(ScratchFolder() / name)
{
    descriptor_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor_ < 0)
        Finding("cannot make the scratch file " + path_.string());
}

ScratchFile::~ScratchFile() { close(descriptor_); }

void ScratchFile::Write(std::string_view bytes)
{
    // Overwrites from the start: 30 bytes written after 100 leave a tail of 70, which ftruncate
    // then removes. Longer bytes extend the file by themselves.
    WriteWhole(descriptor_, bytes, "the scratch file " + path_.string());
    // Cut only where the bytes before were longer.
    if (bytes.size() < size_ && ftruncate(descriptor_, static_cast<off_t>(bytes.size())) != 0)
        Finding("cannot cut the scratch file " + path_.string());
    size_ = bytes.size();
}

bool ScratchFile::InPlace() const
{
    struct stat mine
    {
    }, named{};
    // Device and inode tell the open file from another one put under its name. A symbolic link is
    // not followed, so it does not match, and a second hard link fails the count of 1.
    return fstat(descriptor_, &mine) == 0
           && fstatat(TheScratch().Descriptor, path_.filename().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && mine.st_dev == named.st_dev && mine.st_ino == named.st_ino && mine.st_nlink == 1
           && static_cast<size_t>(mine.st_size) == size_;
}

std::string_view ScratchFile::Bytes()
{
    // The view returned lies in bytes_, which the next call overwrites.
    ReadWhole(descriptor_, bytes_, path_);
    return bytes_;
}

void WriteWhole(int descriptor, std::string_view bytes, const std::string &what)
{
    for (size_t done = 0; done < bytes.size();) {
        // One call may write only a part, so the loop goes on from `done`. The offset is explicit,
        // so the descriptor's own file position plays no role.
        auto put = pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put <= 0)
            Finding("cannot write " + what);
        done += static_cast<size_t>(put);
    }
}

void ReadWhole(int descriptor, std::string &into, const std::filesystem::path &path)
{
    struct stat status
    {
    };
    if (fstat(descriptor, &status) != 0)
        Finding("cannot look at " + path.string());
    into.resize(static_cast<size_t>(status.st_size));
    for (size_t done = 0; done < into.size();) {
        auto got = pread(descriptor, into.data() + done, into.size() - done, static_cast<off_t>(done));
        // A file that shrank after fstat gives 0 here, and the loop would never end if that were
        // let through.
        if (got <= 0)
            Finding("cannot read " + path.string());
        done += static_cast<size_t>(got);
    }
}

// Strict: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong forms, and F5 and up lie past U+10FFFF. These and
        // stray continuation bytes get length 0.
        size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Keeps the payload bits of the first byte, with the mask 0x1F, 0x0F or 0x07 for length 2,
        // 3 or 4. E2 82 AC gives 2, then 0x82, then 0x20AC.
        uint32_t code = c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length. The first byte alone does not rule out E0 80 80 (code 0, below 0x800)
        // or ED A0 80 (the surrogate 0xD800).
        constexpr uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void Finding(const std::string &what)
{
    std::fprintf(stderr, "\n==chartis fuzz finding== %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void CheckFailure(const Failure &failure, std::initializer_list<FailureKind> allowed)
{
    bool known = false;
    for (auto kind : allowed)
        known = known || failure.Kind() == kind;
    if (!known)
        Finding("a failure of an unexpected kind " + std::string(FailureKindName(failure.Kind())) + ": "
                + failure.Text());
    if (failure.Text().empty())
        Finding("a failure without a text, kind " + std::string(FailureKindName(failure.Kind())));
    if (!IsUtf8(failure.Text()))
        Finding("a failure text that is not UTF-8: " + failure.Text());
}

} // namespace chartis::fuzz
