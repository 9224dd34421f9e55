// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The free-format reader of both text files, the coordinate list and the
// map instruction file. The file is one stream of values whatever its
// lines: blanks (and tabs) in front of a value are skipped, empty lines
// too; a number ends at a blank, a comma or a line end, and has "." as its
// decimal point whatever the locale; a text value ends at a comma or a
// line end, and one in double quotes may hold commas. LF and CRLF both end
// a line; a UTF-8 byte-order mark at the start is skipped.
//
// Throws end-of-file when the file ends before the value, bad-value when
// the value is not what its place needs.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"

namespace chartis {

class ValueReader
{
public:
    // Opens the file; throws open when it cannot be read.
    ValueReader(const std::filesystem::path &path, FileRole role);
    // Reads from a stream the caller keeps; `path` only names it in messages.
    ValueReader(std::istream &stream, const std::filesystem::path &path, FileRole role);

    double ReadNumber();
    // A whole number in the signed 32-bit range; "12.0" and "1.2e1" read as 12.
    int32_t ReadWholeNumber();
    // Leading blanks are skipped, the rest kept; very long texts are cut
    // (only their first characters ever count).
    std::string ReadText();

    // Where the last value read began.
    TextPlace Place() const noexcept { return valuePlace_; }
    const std::filesystem::path &Path() const noexcept { return path_; }

    // The line structure around the last value, for the file check.
    // The characters of the last number as they stand in the file (also of
    // one that failed); valid until the next read. Empty after a text.
    std::string_view Token() const noexcept { return token_view_; }
    // The byte right after the last value: ',', ' ', '\t', '\r', '\n', or
    // -1 where the file ends there.
    int Ender() const noexcept { return ender_; }

private:
    void Start();
    int Peek();
    void Advance();
    void SkipSpace();
    void SkipBlanks();
    void EndValue();
    [[noreturn]] void ThrowEnded();
    // The characters of a number: a view into the buffer, or into token_
    // where the number crosses the buffer's end. Valid until the next read.
    std::string_view ReadToken();
    double ParseNumber(std::string_view token);
    [[noreturn]] void ThrowBadValue(BadValueCause cause);
    bool Refill();

    std::unique_ptr<std::ifstream> owned_;
    std::istream *stream_;
    std::filesystem::path path_;
    FileRole role_;
    std::vector<char> buffer_;
    size_t position_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    bool separated_ = false; // the comma after the last token is taken already
    TextPlace place_{1, 1};
    TextPlace valuePlace_{1, 1};
    std::string token_;
    std::string_view token_view_;
    int ender_ = -1;
};

} // namespace chartis
