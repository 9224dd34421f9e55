// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the fuzz targets share: taking an input apart, a scratch folder for
// the files a target writes, and the way a finding stops the run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/failure.h"

namespace chartis::fuzz {

// Reads an input from its front, and gives zeros once it is used up, so
// that every input means something.
class InputReader
{
public:
    InputReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte();
    uint16_t Word(); // little-endian
    uint32_t Long();
    uint64_t Quad();
    // The next `count` bytes, or as many as are left.
    std::string_view Take(size_t count);
    std::string_view Rest() { return Take(size_ - position_); }
    size_t Left() const { return size_ - position_; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t position_ = 0;
};

// A folder of this process for the files the targets write, on a tmpfs
// (/dev/shm) where there is one, removed when the process ends normally.
// It stays from input to input: a target puts in it what the input needs
// and takes away what the input before left, so that no input pays for
// making and removing files that the next one makes again.
const std::filesystem::path &ScratchFolder();

// A finding, `what` and the name, where the scratch folder holds a name
// other than these, or lacks one of them. Where the folder is a tmpfs, one
// look at the folder's size (it grows by the same amount for each name)
// tells whether it holds exactly that many names, and the folder is read
// only where it does not. An empty name stands for none.
void CheckScratchFiles(std::initializer_list<std::string_view> expected, std::string_view what);

// A file of the scratch folder that stays open from input to input: each
// input's bytes replace the last ones in place, without making the file
// again.
class ScratchFile
{
public:
    explicit ScratchFile(const char *name);
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    void Write(std::string_view bytes);
    // Whether its name in the folder still leads to this file, and the
    // file is as long as the bytes last written.
    bool InPlace() const;
    // What the file holds now.
    std::string_view Bytes();

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    size_t size_ = 0;
    std::string bytes_;
};

// Writes `bytes` at the start of the open file `descriptor`; a failure is
// a finding that it cannot write `what`.
void WriteWhole(int descriptor, std::string_view bytes, const std::string &what);
// Reads the whole of the open file `descriptor` into `into`.
void ReadWhole(int descriptor, std::string &into, const std::filesystem::path &path);

bool IsUtf8(std::string_view text);

// A finding: says what broke and stops the process, so that the fuzzer
// keeps the input.
[[noreturn]] void Finding(const std::string &what);

// Every failure a target meets must be one of the kinds it allows, and must
// say something.
void CheckFailure(const Failure &failure, std::initializer_list<FailureKind> allowed);

} // namespace chartis::fuzz

// The libFuzzer entry point that every target defines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
