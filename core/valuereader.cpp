// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/valuereader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/utf8.h"

namespace chartis {

namespace {

constexpr size_t BufferSize = 1 << 16;
// Only the first characters of a value ever count; a longer value is cut
// so that a file of one endless line cannot fill the memory.
constexpr size_t LongestValue = 256;

// What each byte is to the reader. A carriage return counts as a blank:
// the line feed after it ends the line.
enum ByteClass : unsigned char { Plain, Blank, LineFeed, Comma };
constexpr std::array<ByteClass, 256> ByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    classes[' '] = classes['\t'] = classes['\r'] = Blank;
    classes['\n'] = LineFeed;
    classes[','] = Comma;
    return classes;
}();
ByteClass ClassOf(char c) { return ByteClasses[static_cast<unsigned char>(c)]; }

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
// For Peek's results, where -1 is the end of the file.
bool EndsNumber(int c) { return c < 0 || ClassOf(static_cast<char>(c)) != Plain; }

// Columns count characters, not the bytes of UTF-8.
int64_t Characters(const char *begin, const char *end)
{
    return std::count_if(begin, end, [](char c) { return !IsUtf8Continuation(c); });
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

} // namespace

ValueReader::ValueReader(const std::filesystem::path &path, FileRole role)
    : owned_(std::make_unique<std::ifstream>()), stream_(owned_.get()), path_(path), role_(role)
{
    std::error_code error;
    if (path.empty())
        throw Failure::CannotOpen(role, path, "");
    if (std::filesystem::is_directory(path, error))
        throw Failure::CannotOpen(role, path, std::make_error_code(std::errc::is_a_directory));
    owned_->open(path, std::ios::binary);
    if (!owned_->is_open()) {
        auto reason = std::filesystem::exists(path, error) ? std::make_error_code(std::errc::permission_denied)
                                                           : std::make_error_code(std::errc::no_such_file_or_directory);
        throw Failure::CannotOpen(role, path, reason);
    }
    Start();
}

ValueReader::ValueReader(std::istream &stream, const std::filesystem::path &path, FileRole role)
    : stream_(&stream), path_(path), role_(role)
{
    Start();
}

void ValueReader::Start()
{
    buffer_.resize(BufferSize);
    Refill();
    // A byte-order mark, as Windows editors write one.
    if (end_ >= 3 && static_cast<unsigned char>(buffer_[0]) == 0xEF && static_cast<unsigned char>(buffer_[1]) == 0xBB
        && static_cast<unsigned char>(buffer_[2]) == 0xBF)
        position_ = 3;
}

bool ValueReader::Refill()
{
    if (atEnd_)
        return false;
    stream_->read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    auto got = static_cast<size_t>(stream_->gcount());
    if (stream_->bad())
        throw Failure::FileAccess(role_, path_, std::make_error_code(std::errc::io_error));
    position_ = 0;
    end_ = got;
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    return true;
}

int ValueReader::Peek()
{
    if (position_ == end_ && !Refill())
        return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

void ValueReader::Advance()
{
    char c = buffer_[position_++];
    if (c == '\n') {
        ++place_.Line;
        place_.Column = 1;
    } else if (!IsUtf8Continuation(c)) { // columns count characters, not UTF-8 bytes
        ++place_.Column;
    }
}

void ValueReader::SkipBlanks()
{
    for (;;) {
        if (position_ == end_ && !Refill())
            return;
        if (ClassOf(buffer_[position_]) != Blank)
            return;
        ++position_;
        ++place_.Column;
    }
}

void ValueReader::SkipSpace()
{
    for (;;) {
        if (position_ == end_ && !Refill())
            return;
        auto kind = ClassOf(buffer_[position_]);
        if (kind == Blank) {
            ++place_.Column;
        } else if (kind == LineFeed) {
            ++place_.Line;
            place_.Column = 1;
        } else {
            return;
        }
        ++position_;
    }
}

// After a value: blanks, then at most one comma that separates it from the next.
void ValueReader::EndValue()
{
    if (separated_) {
        separated_ = false;
        return;
    }
    SkipBlanks();
    if (Peek() == ',')
        Advance();
}

void ValueReader::ThrowEnded()
{
    TextPlace last = place_;
    if (last.Column == 1 && last.Line > 1)
        --last.Line; // the file ended with a line end: name its last line
    throw Failure::TextEnded(role_, path_, last);
}

void ValueReader::ThrowBadValue(BadValueCause cause)
{
    token_view_ = token_;
    throw Failure::BadValue(role_, path_, valuePlace_, token_, cause);
}

std::string_view ValueReader::ReadToken()
{
    SkipSpace();
    if (Peek() < 0)
        ThrowEnded();
    valuePlace_ = place_;
    if (buffer_[position_] == ',') {
        Advance();
        token_.clear();
        ThrowBadValue(BadValueCause::Empty);
    }
    // Most numbers lie whole in the buffer, with what ends them: they are
    // read where they lie.
    const char *begin = buffer_.data() + position_;
    const char *stop = buffer_.data() + end_;
    const char *end = begin;
    unsigned char seen = 0;
    for (; end != stop && ClassOf(*end) == Plain; ++end)
        seen |= static_cast<unsigned char>(*end);
    if (end != stop) {
        auto length = static_cast<size_t>(end - begin);
        ender_ = static_cast<unsigned char>(*end);
        position_ += length;
        place_.Column += (seen & 0x80) ? Characters(begin, end) : static_cast<int64_t>(length);
        if (length <= LongestValue) {
            // The usual separator, taken at once; EndValue finds nothing more.
            if (*end == ',') {
                ++position_;
                ++place_.Column;
                separated_ = true;
            }
            token_view_ = {begin, length};
            return token_view_;
        }
        // A number cut short would read as another number.
        token_.assign(begin, LongestValue);
        ThrowBadValue(BadValueCause::NotANumber);
    }
    token_.clear();
    bool cut = false;
    for (int c = Peek(); !EndsNumber(c); c = Peek()) {
        if (token_.size() < LongestValue)
            token_ += static_cast<char>(c);
        else
            cut = true;
        Advance();
    }
    ender_ = Peek();
    if (cut)
        ThrowBadValue(BadValueCause::NotANumber);
    token_view_ = token_;
    return token_;
}

namespace {

// from_chars takes no "+" in front; "+-1" stays refused.
std::string_view WithoutPlus(std::string_view text)
{
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

} // namespace

double ValueReader::ParseNumber(std::string_view token)
{
    std::string_view text = WithoutPlus(token);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && std::isfinite(value))
        return value;
    // Only now is it worth saying why.
    token_.assign(token);
    if (token.find(';') != std::string_view::npos)
        ThrowBadValue(BadValueCause::Semicolon);
    // Digits that are a number, but one too large or with too small an
    // exponent for a double ("1e400", "1e-400").
    if (error == std::errc::result_out_of_range && end == text.data() + text.size())
        ThrowBadValue(BadValueCause::BeyondDouble);
    // Exponents are letters too, but a number's only ones; "inf" and
    // "nan" are no coordinates.
    for (unsigned char c : token)
        if (IsLetter(c) && c != 'e' && c != 'E')
            ThrowBadValue(BadValueCause::Letter);
    ThrowBadValue(BadValueCause::NotANumber);
}

double ValueReader::ReadNumber()
{
    double value = ParseNumber(ReadToken());
    EndValue();
    return value;
}

int32_t ValueReader::ReadWholeNumber()
{
    int32_t whole = 0;
    std::string_view token = ReadToken();
    std::string_view text = WithoutPlus(token);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (error != std::errc() || end != text.data() + text.size()) {
        // "12.0", "1.2e1" and numbers beyond 32 bits come this way.
        double value = ParseNumber(token);
        token_.assign(token);
        if (value != std::floor(value))
            ThrowBadValue(BadValueCause::NotWhole);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            ThrowBadValue(BadValueCause::OutOfRange);
        whole = static_cast<int32_t>(value);
    }
    EndValue();
    return whole;
}

std::string ValueReader::ReadText()
{
    SkipSpace();
    if (Peek() < 0)
        ThrowEnded();
    valuePlace_ = place_;
    token_view_ = {};
    std::string text;
    if (Peek() == '"') {
        Advance();
        for (int c = Peek(); c >= 0 && c != '"'; c = Peek()) {
            if (text.size() < LongestValue)
                text += static_cast<char>(c);
            Advance();
        }
        if (Peek() == '"')
            Advance();
        // Whatever stands between the closing quote and the comma is no
        // part of the value.
        for (int c = Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = Peek())
            Advance();
    } else {
        // Usually the whole code and what ends it lie in the buffer.
        const char *begin = buffer_.data() + position_;
        const char *stop = buffer_.data() + end_;
        const char *end = begin;
        while (end != stop && *end != ',' && *end != '\n' && *end != '\r')
            ++end;
        if (end != stop && end - begin <= static_cast<std::ptrdiff_t>(LongestValue)) {
            text.assign(begin, end);
            place_.Column += Characters(begin, end);
            position_ += text.size();
            ender_ = static_cast<unsigned char>(*end);
            if (*end == ',')
                Advance();
            return text;
        }
        for (int c = Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = Peek()) {
            if (text.size() < LongestValue)
                text += static_cast<char>(c);
            Advance();
        }
    }
    ender_ = Peek();
    if (ender_ == ',')
        Advance();
    return text;
}

} // namespace chartis
