// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/io/valuereader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <utility>

#include "core/text/decimal.h"
#include "core/text/utf8.h"

namespace chartis {

namespace {

constexpr int64_t BufferSize = 1 << 16;
// Only the first characters of a text value ever count, and a message
// shows only the first characters of a value: a file of one endless line
// cannot fill the memory.
constexpr size_t LongestValue = 256;

// The byte after what the buffer holds: a NUL, which ends every number and
// text, so that the fast paths look for no other end. Where it stands
// for a NUL of the file, they leave it to the slow ones.
constexpr char Sentinel = '\0';

// What each byte is to the reader. A carriage return counts as a blank:
// the line feed after it ends the line.
enum ByteClass : unsigned char { Plain, Blank, LineFeed, Comma, Nul };
constexpr std::array<ByteClass, 256> ByteClasses = [] {
    std::array<ByteClass, 256> classes{};
    classes[' '] = classes['\t'] = classes['\r'] = Blank;
    classes['\n'] = LineFeed;
    classes[','] = Comma;
    classes[0] = Nul;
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
using decimal_detail::IsDigit;

// from_chars takes no "+" in front; "+-1" stays refused.
std::string_view WithoutPlus(std::string_view text)
{
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

// An exponent beyond this makes every number of any length infinite or
// zero; written exponents are held at it.
constexpr int64_t LargestExponent = 1'000'000'000'000'000;

} // namespace

// ---------------------------------------------------------------- numbers

bool DecimalDigits::Add(char c)
{
    switch (state_) {
    case State::Start:
        if (c == '+' || c == '-') {
            negative_ = c == '-';
            state_ = State::Sign;
            return true;
        }
        [[fallthrough]];
    case State::Sign:
        if (IsDigit(c)) {
            AddDigit(c, false);
            state_ = State::Integer;
            return true;
        }
        if (c == '.') {
            state_ = State::Point;
            return true;
        }
        break;
    case State::Integer:
        if (IsDigit(c)) {
            AddDigit(c, false);
            return true;
        }
        if (c == '.') {
            state_ = State::Fraction;
            return true;
        }
        if (c == 'e' || c == 'E') {
            state_ = State::Mark;
            return true;
        }
        break;
    case State::Point: // a point with no digit before it
        if (IsDigit(c)) {
            AddDigit(c, true);
            state_ = State::Fraction;
            return true;
        }
        break;
    case State::Fraction:
        if (IsDigit(c)) {
            AddDigit(c, true);
            return true;
        }
        if (c == 'e' || c == 'E') {
            state_ = State::Mark;
            return true;
        }
        break;
    case State::Mark:
        if (c == '+' || c == '-') {
            exponentNegative_ = c == '-';
            state_ = State::ExponentSign;
            return true;
        }
        [[fallthrough]];
    case State::ExponentSign:
    case State::Exponent:
        if (IsDigit(c)) {
            exponent_ = std::min(exponent_ * 10 + (c - '0'), LargestExponent);
            state_ = State::Exponent;
            return true;
        }
        break;
    case State::Refused: break;
    }
    state_ = State::Refused;
    semicolon_ = semicolon_ || c == ';';
    // Exponents are letters too, but a number's only ones.
    letter_ = letter_ || (IsLetter(static_cast<unsigned char>(c)) && c != 'e' && c != 'E');
    return false;
}

void DecimalDigits::AddDigit(char digit, bool fraction)
{
    mantissa_ = true;
    if (significant_ == 0 && digit == '0') {
        // A leading zero: only its place counts.
        if (fraction)
            --point_;
        return;
    }
    ++significant_;
    if (!fraction)
        ++point_;
    if (digits_.size() < KeptDigits)
        digits_ += digit;
    if (digit != '0')
        lastNonZero_ = significant_;
}

DecimalDigits DecimalDigits::Of(std::string_view text)
{
    DecimalDigits digits;
    for (char c : text)
        digits.Add(c);
    return digits;
}

bool DecimalDigits::IsNumber() const noexcept
{
    return mantissa_ && (state_ == State::Integer || state_ == State::Fraction || state_ == State::Exponent);
}

int64_t DecimalDigits::Exponent() const noexcept { return point_ + (exponentNegative_ ? -exponent_ : exponent_); }

std::errc DecimalDigits::ToDouble(double &value) const
{
    if (lastNonZero_ == 0) {
        value = negative_ ? -0.0 : 0.0;
        return {};
    }
    // The same number in few characters: "-0.<digits>e<exponent>". Where
    // digits were dropped that are not all zero, a 1 after the kept ones
    // stands for them: no double lies nearer to the number than to that
    // one, since a halfway point between two doubles has at most 767
    // significant digits.
    std::string text = negative_ ? "-0." : "0.";
    auto kept = std::min<size_t>(digits_.size(), static_cast<size_t>(lastNonZero_));
    text.append(digits_, 0, kept);
    if (lastNonZero_ > static_cast<int64_t>(digits_.size()))
        text += '1';
    text += 'e';
    text += std::to_string(std::clamp<int64_t>(Exponent(), -100'000, 100'000));
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec;
}

bool DecimalDigits::IsWhole() const noexcept { return lastNonZero_ == 0 || lastNonZero_ <= Exponent(); }

bool DecimalDigits::ToInt32(int32_t &value) const
{
    if (!IsWhole())
        return false;
    if (lastNonZero_ == 0) {
        value = 0;
        return true;
    }
    int64_t places = Exponent();
    if (places > 10) // 10^10 and more
        return false;
    int64_t whole = 0;
    for (int64_t i = 0; i < places; ++i)
        whole = whole * 10 + (i < static_cast<int64_t>(digits_.size()) ? digits_[static_cast<size_t>(i)] - '0' : 0);
    whole = negative_ ? -whole : whole;
    if (!std::in_range<int32_t>(whole))
        return false;
    value = static_cast<int32_t>(whole);
    return true;
}

// ---------------------------------------------------------------- the reader

ValueReader::ValueReader(const std::filesystem::path &path, FileRole role)
    : file_(File::OpenForReading(path, role)), path_(path), role_(role)
{
    size_ = file_.SizeWhenOpened();
    // A small file takes a small buffer; one that grows while it is read
    // takes more reads.
    storageSize_ = static_cast<size_t>(std::clamp<int64_t>(size_ + 1, 4096, BufferSize));
    // One byte more for the sentinel after what was read.
    storage_ = std::make_unique_for_overwrite<char[]>(storageSize_ + 1);
    data_ = storage_.get();
    Start();
}

ValueReader::ValueReader(std::string_view text, const std::filesystem::path &path, FileRole role)
    : storage_(std::make_unique_for_overwrite<char[]>(text.size() + 1)), storageSize_(text.size()), path_(path),
      role_(role), data_(storage_.get()), end_(text.size()), atEnd_(true), size_(static_cast<int64_t>(text.size()))
{
    std::copy(text.begin(), text.end(), storage_.get());
    storage_[end_] = Sentinel;
    Start();
}

void ValueReader::Start()
{
    Refill();
    // A byte-order mark, as Windows editors write one.
    if (end_ >= 3 && static_cast<unsigned char>(data_[0]) == 0xEF && static_cast<unsigned char>(data_[1]) == 0xBB
        && static_cast<unsigned char>(data_[2]) == 0xBF)
        position_ = 3;
}

bool ValueReader::Refill()
{
    if (atEnd_)
        return false;
    auto got = file_.Read(storage_.get(), storageSize_, role_, path_);
    bufferOffset_ += static_cast<int64_t>(end_);
    position_ = 0;
    end_ = got;
    storage_[end_] = Sentinel;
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
    return static_cast<unsigned char>(data_[position_]);
}

void ValueReader::Advance()
{
    char c = data_[position_++];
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
        if (ClassOf(data_[position_]) != Blank)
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
        auto kind = ClassOf(data_[position_]);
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

bool ValueReader::AtEnd()
{
    SkipSpace();
    return Peek() < 0;
}

void ValueReader::ThrowEnded()
{
    TextPlace last = place_;
    if (last.Column == 1 && last.Line > 1)
        --last.Line; // the file ended with a line end: name its last line
    throw Failure::TextEnded(role_, path_, last);
}

// At the NUL byte the reader has come to.
void ValueReader::ThrowNul()
{
    valuePlace_ = place_;
    token_.clear();
    ThrowBadValue(BadValueCause::Nul);
}

void ValueReader::ThrowBadValue(BadValueCause cause)
{
    throw Failure::BadValue(role_, path_, valuePlace_, token_, cause);
}

void ValueReader::KeepShown(std::string_view text) { token_.assign(text.substr(0, LongestValue)); }

bool ValueReader::ReadToken()
{
    SkipSpace();
    if (Peek() < 0)
        ThrowEnded();
    valuePlace_ = place_;
    number_ = {};
    if (data_[position_] == ',') {
        Advance();
        token_.clear();
        ThrowBadValue(BadValueCause::Empty);
    }
    // Most numbers lie whole in the buffer, with what ends them: they are
    // read where they lie.
    const char *begin = data_ + position_;
    const char *sentinel = data_ + end_;
    const char *end = begin;
    unsigned char seen = 0;
    for (; end != sentinel && ClassOf(*end) == Plain; ++end)
        seen |= static_cast<unsigned char>(*end);
    if (end != sentinel || atEnd_) {
        auto length = static_cast<size_t>(end - begin);
        position_ += length;
        place_.Column += (seen & 0x80) ? Characters(begin, end) : static_cast<int64_t>(length);
        ender_ = end != sentinel ? static_cast<unsigned char>(*end) : -1;
        if (end != sentinel) {
            if (ClassOf(*end) == Nul)
                ThrowNul();
            // The usual separator, taken at once; EndValue finds nothing more.
            if (*end == ',') {
                ++position_;
                ++place_.Column;
                separated_ = true;
            }
        }
        number_ = {begin, length};
        return true;
    }
    // The number goes on past the buffer's end: it is parsed as it
    // comes, however long it is.
    digits_ = DecimalDigits();
    token_.clear();
    for (int c = Peek(); !EndsNumber(c); c = Peek()) {
        digits_.Add(static_cast<char>(c));
        if (token_.size() < LongestValue)
            token_ += static_cast<char>(c);
        Advance();
    }
    ender_ = Peek();
    if (ender_ == 0)
        ThrowNul();
    return false;
}

void ValueReader::ThrowNotANumber(const DecimalDigits &digits)
{
    if (digits.SawSemicolon())
        ThrowBadValue(BadValueCause::Semicolon);
    // "inf" and "nan" are no coordinates.
    if (digits.SawLetter())
        ThrowBadValue(BadValueCause::Letter);
    ThrowBadValue(BadValueCause::NotANumber);
}

double ValueReader::ToDouble(const DecimalDigits &digits)
{
    if (!digits.IsNumber())
        ThrowNotANumber(digits);
    double value = 0;
    auto error = digits.ToDouble(value);
    // Digits that are a number, but one too large or with too small an
    // exponent for a double ("1e400", "1e-400").
    if (error == std::errc::result_out_of_range)
        ThrowBadValue(BadValueCause::BeyondDouble);
    if (error != std::errc() || !std::isfinite(value))
        ThrowBadValue(BadValueCause::NotANumber);
    return value;
}

int32_t ValueReader::ToWhole(const DecimalDigits &digits)
{
    if (!digits.IsNumber())
        ThrowNotANumber(digits);
    if (!digits.IsWhole())
        ThrowBadValue(BadValueCause::NotWhole);
    int32_t whole = 0;
    if (!digits.ToInt32(whole))
        ThrowBadValue(BadValueCause::OutOfRange);
    return whole;
}

namespace {

// The blanks and line ends in front of a value; the sentinel ends them at the latest.
const char *SkipSpaceInPlace(const char *at, TextPlace &place) noexcept
{
    for (;; ++at) {
        auto kind = ClassOf(*at);
        if (kind == Blank) {
            ++place.Column;
        } else if (kind == LineFeed) {
            ++place.Line;
            place.Column = 1;
        } else {
            return at;
        }
    }
}

// A blank, comma or line end is `ender` (never the sentinel, a NUL), given as
// TakeDigits tells it: less '0'.
bool EndsInPlace(unsigned ender) noexcept
{
    auto kind = ClassOf(static_cast<char>(ender + '0'));
    return kind != Plain && kind != Nul;
}

} // namespace

inline bool ValueReader::FinishInPlace(InPlace &in) noexcept
{
    // Digits, signs, points: one byte each.
    in.Place.Column += in.End - in.Begin;
    in.At = in.End;
    auto kind = ClassOf(*in.End);
    if (kind == Comma) {
        ++in.At;
        ++in.Place.Column;
    }
    if (kind != Blank)
        return true; // a line end is left to the next value
    // Blanks may still hide a comma.
    const char *at = in.End;
    int64_t column = in.Place.Column;
    do {
        ++at;
        ++column;
    } while (ClassOf(*at) == Blank);
    if (ClassOf(*at) == Nul)
        return false;
    if (*at == ',') {
        ++at;
        ++column;
    }
    in.At = at;
    in.Place.Column = column;
    return true;
}

inline void ValueReader::Take(const InPlace &in) noexcept
{
    position_ = static_cast<size_t>(in.At - data_);
    place_ = in.Place;
    valuePlace_ = in.ValuePlace;
    number_ = {in.Begin, static_cast<size_t>(in.End - in.Begin)};
    ender_ = static_cast<unsigned char>(*in.End);
}

bool ValueReader::TakeInPlace(const char *numberEnd)
{
    if (!EndsInPlace(unsigned{static_cast<unsigned char>(*numberEnd)} - '0'))
        return false;
    InPlace in{data_ + position_, place_, place_, data_ + position_, numberEnd};
    bool finished = FinishInPlace(in);
    Take(in);
    if (!finished)
        EndValue();
    return true;
}

inline bool ValueReader::NumberInPlace(InPlace &in, double &value) noexcept
{
    const char *begin = SkipSpaceInPlace(in.At, in.Place);
    auto mantissa = decimal_detail::ReadMantissa(begin, decimal_detail::NoEnd{});
    if (!EndsInPlace(mantissa.Next) || !decimal_detail::ExactValue(mantissa, value))
        return false;
    in.ValuePlace = in.Place;
    in.Begin = begin;
    in.End = mantissa.End;
    return FinishInPlace(in);
}

inline bool ValueReader::WholeInPlace(InPlace &in, int32_t &value) noexcept
{
    const char *begin = SkipSpaceInPlace(in.At, in.Place);
    const char *at = begin;
    bool negative = *at == '-';
    if (negative || *at == '+')
        ++at;
    const char *digits = at;
    uint64_t magnitude = 0;
    unsigned next = 0;
    at = decimal_detail::TakeDigits(at, decimal_detail::NoEnd{}, magnitude, next);
    if (at == digits || at - digits > 10 || !EndsInPlace(next))
        return false;
    auto whole = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (!std::in_range<int32_t>(whole))
        return false;
    value = static_cast<int32_t>(whole);
    in.ValuePlace = in.Place;
    in.Begin = begin;
    in.End = at;
    return FinishInPlace(in);
}

// Most numbers are plain decimals that lie whole in the buffer with what
// ends them, after blanks or a line end that lie there too: they are read
// where they lie, in one pass, and only they take no call.
double ValueReader::ReadNumber()
{
    InPlace in = Here();
    double value = 0;
    if (NumberInPlace(in, value)) {
        Take(in);
        return value;
    }
    return ReadOtherNumber();
}

// Any other number is read by from_chars where it lies; only a number that
// from_chars refuses, or one that crossed the buffer's end, is parsed.
double ValueReader::ReadOtherNumber()
{
    double value = 0;
    SkipSpace();
    if (position_ != end_) {
        auto [end, error] = ParseDecimal(data_ + position_, data_ + end_, value);
        if (error == std::errc() && std::isfinite(value) && TakeInPlace(end))
            return value;
    }
    if (ReadToken()) {
        std::string_view text = WithoutPlus(number_);
        auto [end, error] = ParseDecimal(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            KeepShown(number_);
            value = ToDouble(DecimalDigits::Of(number_));
        }
    } else {
        value = ToDouble(digits_);
    }
    EndValue();
    return value;
}

int32_t ValueReader::ReadWholeNumber()
{
    // The fast path: a sign and at most ten digits.
    InPlace in = Here();
    int32_t value = 0;
    if (WholeInPlace(in, value)) {
        Take(in);
        return value;
    }
    return ReadOtherWholeNumber();
}

void ValueReader::ReadWholeAndThreeNumbers(int32_t &whole, double &first, double &second, double &third)
{
    InPlace in = Here();
    int32_t w = 0;
    double a = 0, b = 0, c = 0;
    if (WholeInPlace(in, w) && NumberInPlace(in, a) && NumberInPlace(in, b) && NumberInPlace(in, c)) {
        Take(in);
        whole = w;
        first = a;
        second = b;
        third = c;
        return;
    }
    // One by one from the first, as the reads of each would do.
    whole = ReadWholeNumber();
    first = ReadNumber();
    second = ReadNumber();
    third = ReadNumber();
}

int32_t ValueReader::ReadOtherWholeNumber()
{
    SkipSpace();
    int32_t whole = 0;
    if (ReadToken()) {
        std::string_view text = WithoutPlus(number_);
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
        if (error != std::errc() || end != text.data() + text.size()) {
            // "12.0", "1.2e1" and numbers beyond 32 bits come this way.
            KeepShown(number_);
            whole = ToWhole(DecimalDigits::Of(number_));
        }
    } else {
        whole = ToWhole(digits_);
    }
    EndValue();
    return whole;
}

inline bool ValueReader::TextInPlace(InPlace &in, std::string &text)
{
    const char *begin = SkipSpaceInPlace(in.At, in.Place);
    if (*begin == '"')
        return false;
    const char *end = begin;
    unsigned char seen = 0;
    for (; *end != ',' && *end != '\n' && *end != '\r' && *end != '\0'; ++end)
        seen |= static_cast<unsigned char>(*end);
    // A NUL, or the sentinel: the slow path decides.
    if (*end == '\0' || end - begin > static_cast<std::ptrdiff_t>(LongestValue))
        return false;
    text.assign(begin, end);
    in.ValuePlace = in.Place;
    in.Place.Column += (seen & 0x80) ? Characters(begin, end) : end - begin;
    // No number's characters: Token() is empty after a text.
    in.Begin = in.End = end;
    in.At = end;
    if (*end == ',') {
        ++in.At;
        ++in.Place.Column;
    }
    return true;
}

std::string ValueReader::ReadText()
{
    InPlace in = Here();
    std::string text;
    if (TextInPlace(in, text)) {
        Take(in);
        token_.clear();
        return text;
    }
    return ReadOtherText();
}

void ValueReader::ReadTextAndThreeWholeNumbers(std::string &text, TextPlace *textPlace, int32_t &first, int32_t &second,
                                               int32_t &third)
{
    InPlace in = Here();
    int32_t a = 0, b = 0, c = 0;
    if (TextInPlace(in, text)) {
        TextPlace place = in.ValuePlace;
        if (WholeInPlace(in, a) && WholeInPlace(in, b) && WholeInPlace(in, c)) {
            Take(in);
            token_.clear();
            if (textPlace)
                *textPlace = place;
            first = a;
            second = b;
            third = c;
            return;
        }
    }
    // One by one from the text, as the reads of each would do.
    text = ReadText();
    if (textPlace)
        *textPlace = Place();
    first = ReadWholeNumber();
    second = ReadWholeNumber();
    third = ReadWholeNumber();
}

std::string ValueReader::ReadOtherText()
{
    SkipSpace();
    if (Peek() < 0)
        ThrowEnded();
    valuePlace_ = place_;
    number_ = {};
    token_.clear();
    std::string text;
    if (Peek() == '"') {
        Advance();
        for (int c = Peek(); c >= 0 && c != '"'; c = Peek()) {
            if (c == 0)
                ThrowNul();
            if (text.size() < LongestValue)
                text += static_cast<char>(c);
            Advance();
        }
        if (Peek() == '"')
            Advance();
        // Whatever stands between the closing quote and the comma is no
        // part of the value.
        for (int c = Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = Peek()) {
            if (c == 0)
                ThrowNul();
            Advance();
        }
    } else {
        // Usually the whole code and what ends it lie in the buffer.
        const char *begin = data_ + position_;
        const char *sentinel = data_ + end_;
        const char *end = begin;
        while (end != sentinel && *end != ',' && *end != '\n' && *end != '\r' && *end != '\0')
            ++end;
        if ((end != sentinel || atEnd_) && end - begin <= static_cast<std::ptrdiff_t>(LongestValue)) {
            text.assign(begin, end);
            place_.Column += Characters(begin, end);
            position_ += text.size();
            ender_ = end != sentinel ? static_cast<unsigned char>(*end) : -1;
            if (end != sentinel && *end == '\0')
                ThrowNul();
            if (end != sentinel && *end == ',')
                Advance();
            return text;
        }
        for (int c = Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = Peek()) {
            if (c == 0)
                ThrowNul();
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
