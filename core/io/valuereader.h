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
// the value is not what its place needs, or where a NUL byte stands (no
// text file holds one).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/io/fileio.h"
#include "core/text/failure.h"

namespace chartis {

// A decimal number as it is written, parsed character by character:
// its sign, its significant digits and where the decimal point stands
// among them. Any number of digits may come; only the first KeptDigits are
// kept, and of the rest only where the last one that is not zero stood:
// neither a double nor the question whether a number is whole needs more.
// The grammar is the one std::from_chars reads, with a "+" allowed in
// front: [+-] digits [. digits] or [+-] . digits, then [eE [+-] digits].
class DecimalDigits
{
public:
    static constexpr size_t KeptDigits = 800;

    // Takes the next character of the number; false once the characters
    // can no longer be one.
    bool Add(char c);
    // The whole of `text`, parsed.
    static DecimalDigits Of(std::string_view text);

    // Whether all the characters added form a number.
    bool IsNumber() const noexcept;
    // Why they do not, for the message: a semicolon or a letter was among them.
    bool SawSemicolon() const noexcept { return semicolon_; }
    bool SawLetter() const noexcept { return letter_; }

    // The double nearest to the number, as std::from_chars gives it for
    // the whole text; result_out_of_range where a double cannot hold it.
    std::errc ToDouble(double &value) const;
    // No digit that is not zero stands after the decimal point.
    bool IsWhole() const noexcept;
    // A whole number within 32 bits; false where it lies outside.
    bool ToInt32(int32_t &value) const;

private:
    enum class State : unsigned char { Start, Sign, Integer, Point, Fraction, Mark, ExponentSign, Exponent, Refused };
    void AddDigit(char digit, bool fraction);
    int64_t Exponent() const noexcept; // of the first significant digit's place, plus one

    State state_ = State::Start;
    bool negative_ = false;
    bool mantissa_ = false; // a digit before the exponent
    bool exponentNegative_ = false;
    bool semicolon_ = false;
    bool letter_ = false;
    std::string digits_;      // significant digits, the first KeptDigits of them
    int64_t significant_ = 0; // how many there were
    int64_t lastNonZero_ = 0; // the place of the last one that is not zero, from 1
    int64_t point_ = 0;       // value = 0.digits x 10^(point_ + exponent)
    int64_t exponent_ = 0;    // as written, saturated
};

class ValueReader
{
public:
    // Opens the file without waiting; throws open when it cannot be read
    // or is no regular file.
    ValueReader(const std::filesystem::path &path, FileRole role);
    // Reads a copy of `text`; `path` only names it in messages.
    ValueReader(std::string_view text, const std::filesystem::path &path, FileRole role);

    double ReadNumber();
    // A whole number in the signed 32-bit range; "12.0" and "1.2e1" read as
    // 12. Wholeness is decided from the digits: "12.0000000000000001" is no
    // whole number.
    int32_t ReadWholeNumber();
    // A whole number and three numbers, as ReadWholeNumber and three
    // ReadNumber read them one after the other.
    void ReadWholeAndThreeNumbers(int32_t &whole, double &first, double &second, double &third);
    // Leading blanks are skipped, the rest kept; very long texts are cut
    // (only their first characters ever count).
    std::string ReadText();
    // A text and three whole numbers, as ReadText and three ReadWholeNumber
    // read them one after the other; `textPlace`, when given, gets where
    // the text began (also when a number fails).
    void ReadTextAndThreeWholeNumbers(std::string &text, TextPlace *textPlace, int32_t &first, int32_t &second,
                                      int32_t &third);

    // Skips blanks and line ends; true where nothing else is left, so that
    // a read would fail as ended.
    bool AtEnd();

    // Where the last value read began.
    TextPlace Place() const noexcept { return valuePlace_; }
    // How many bytes of the file have been read so far, and its size in
    // bytes when it was opened (0 where that cannot be told): for progress.
    int64_t BytesRead() const noexcept { return bufferOffset_ + static_cast<int64_t>(position_); }
    int64_t Size() const noexcept { return size_; }
    const std::filesystem::path &Path() const noexcept { return path_; }

    // The line structure around the last value, for the file check.
    // The characters of the last number as they stand in the file (also of
    // one that failed; a very long one cut short); valid until the next
    // read. Empty after a text.
    std::string_view Token() const noexcept { return number_.empty() ? std::string_view(token_) : number_; }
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
    [[noreturn]] void ThrowNul();
    // The characters of a number. True where they lie whole in the buffer,
    // as number_ (valid until the next read); false where they crossed its
    // end and were parsed into digits_ as they came.
    bool ReadToken();
    // A fast path's reading: how far it has come in the buffer, and the
    // last value it read. The reader takes it only once the fast path has
    // read all its values; otherwise the slow paths read them again.
    struct InPlace
    {
        const char *At;
        TextPlace Place;
        TextPlace ValuePlace;
        const char *Begin = nullptr; // the last value's characters
        const char *End = nullptr;
    };
    InPlace Here() const noexcept { return {data_ + position_, place_, place_}; }
    // A plain decimal, or a whole number of at most ten digits, ended in
    // the buffer by a blank, comma or line end; false, and `in` not to be
    // used, otherwise.
    [[gnu::always_inline]] static bool NumberInPlace(InPlace &in, double &value) noexcept;
    [[gnu::always_inline]] static bool WholeInPlace(InPlace &in, int32_t &value) noexcept;
    // Past the number from in.Begin to in.End: its comma, or its blanks and
    // a comma after them. False where the blanks reach a NUL (the sentinel,
    // perhaps), with `in` right after the number.
    [[gnu::always_inline]] static bool FinishInPlace(InPlace &in) noexcept;
    [[gnu::always_inline]] void Take(const InPlace &in) noexcept;
    // Takes the number from the current position to `numberEnd` as read,
    // with the comma after it, where a blank, comma or line end in the
    // buffer ends it there; false, and nothing taken, otherwise.
    bool TakeInPlace(const char *numberEnd);
    // The numbers that the fast paths leave: every other form, and those
    // that reach the buffer's end.
    [[gnu::noinline]] double ReadOtherNumber();
    [[gnu::noinline]] int32_t ReadOtherWholeNumber();
    // A text without quotes that ends in the buffer at a comma or a line
    // end, and is no longer than a text is kept.
    [[gnu::always_inline]] bool TextInPlace(InPlace &in, std::string &text);
    [[gnu::noinline]] std::string ReadOtherText();
    double ToDouble(const DecimalDigits &digits);
    int32_t ToWhole(const DecimalDigits &digits);
    [[noreturn]] void ThrowNotANumber(const DecimalDigits &digits);
    [[noreturn]] void ThrowBadValue(BadValueCause cause);
    void KeepShown(std::string_view text);
    bool Refill();

    File file_;
    std::unique_ptr<char[]> storage_; // what is read of the file (or the text), and a sentinel after it
    size_t storageSize_ = 0;          // without the sentinel
    std::filesystem::path path_;
    FileRole role_;
    const char *data_ = nullptr;
    size_t position_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    int64_t size_ = 0;
    int64_t bufferOffset_ = 0; // where in the file data_[0] lies
    bool separated_ = false;   // the comma after the last token is taken already
    TextPlace place_{1, 1};
    TextPlace valuePlace_{1, 1};
    std::string_view number_;
    DecimalDigits digits_;
    std::string token_; // the value as a message shows it, cut short
    int ender_ = -1;
};

} // namespace chartis
