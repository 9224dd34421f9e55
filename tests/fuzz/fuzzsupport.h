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

#include "core/failure.h"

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
const std::filesystem::path &ScratchFolder();
// Removes the files of these names from the scratch folder, so that each
// input starts from an empty one.
void RemoveScratchFiles(std::initializer_list<const char *> names);

void WriteWholeFile(const std::filesystem::path &path, std::string_view bytes);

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
