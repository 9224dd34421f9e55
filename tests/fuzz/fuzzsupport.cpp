// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/fuzz/fuzzsupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace chartis::fuzz {

uint8_t InputReader::Byte() { return position_ < size_ ? data_[position_++] : 0; }

uint16_t InputReader::Word()
{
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
    return low | (uint64_t{Long()} << 32);
}

std::string_view InputReader::Take(size_t count)
{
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
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    std::filesystem::path Path;
};

} // namespace

const std::filesystem::path &ScratchFolder()
{
    static Scratch scratch;
    return scratch.Path;
}

void RemoveScratchFiles(std::initializer_list<const char *> names)
{
    for (const char *name : names)
        unlink((ScratchFolder() / name).c_str());
}

void WriteWholeFile(const std::filesystem::path &path, std::string_view bytes)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ENOENT) {
        // Something outside took the scratch folder away (a cleaner of
        // /dev/shm): that is no finding of the target.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    bool written = fd >= 0;
    for (size_t done = 0; written && done < bytes.size();) {
        auto put = write(fd, bytes.data() + done, bytes.size() - done);
        written = put > 0;
        done += written ? static_cast<size_t>(put) : 0;
    }
    if (fd >= 0)
        close(fd);
    if (!written)
        Finding("cannot write the scratch file " + path.string());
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
        size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        uint32_t code = c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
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
