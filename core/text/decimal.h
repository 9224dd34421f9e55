// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Decimal numbers read into doubles, as std::from_chars reads them (general
// format), only faster for the numbers that text files mostly hold.
//
// A plain decimal of at most 19 digits (leading zeros too) whose digits make a whole
// number no larger than 2^53, with a power of ten of at most 22 either way,
// is one exact double divided or multiplied by another: IEEE arithmetic
// rounds that once, to the nearest double, which is what from_chars gives.
// Every other text goes to from_chars itself.
//
// The fast path is inline, so that a reader's loop takes it without a call.

#include <array>
#include <cfloat>
#include <charconv>
#include <cstddef>
#include <cstdint>

namespace chartis {

namespace decimal_detail {

// The powers of ten that a double holds exactly.
inline constexpr std::array<double, 23> ExactPowers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int HighestExactPower = 22;
inline constexpr uint64_t LargestExactWhole = uint64_t{1} << 53;
inline constexpr int MostDigits = 19; // a uint64_t holds any 19 of them
// Beyond this the exponent alone decides nothing here; from_chars decides.
inline constexpr int LargestExponent = 100000;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where a text ends: at a pointer, or, for NoEnd, at the first character
// that cannot continue it (a reader whose buffer ends in such a character
// needs no other end).
struct NoEnd
{
    friend constexpr bool operator==(const char *, NoEnd) noexcept { return false; }
};

// What TakeDigits tells of the character after the digits: that character
// less '0' (so that a point is Point), or AtEnd where the text ends.
inline constexpr unsigned Point = static_cast<unsigned>('.' - '0');
inline constexpr unsigned AtEnd = 10;

// Appends the digits from `at` on to `whole`, one decimal place each, and
// gives where they end, and in `next` what follows them. Past 19 digits
// `whole` wraps around; the caller counts them. (One character at a time
// measured faster here than eight at once: numbers are short, and the end
// of each is foreseen.)
template <typename End> const char *TakeDigits(const char *at, End end, uint64_t &whole, unsigned &next) noexcept
{
    for (; at != end; ++at) {
        next = unsigned{static_cast<unsigned char>(*at)} - '0';
        if (next > 9)
            return at;
        whole = whole * 10 + next;
    }
    next = AtEnd;
    return at;
}

// The digits of a plain decimal, [-] digits [. digits], as they were read.
struct Mantissa
{
    uint64_t Whole = 0;        // the digits as one whole number (wrapped past 19 of them)
    std::ptrdiff_t Digits = 0; // how many, leading zeros too
    std::ptrdiff_t Scale = 0;  // minus the digits after the point
    bool Negative = false;
    const char *End = nullptr; // where the digits end
    unsigned Next = AtEnd;     // what follows them, as TakeDigits tells it
};

template <typename End> Mantissa ReadMantissa(const char *at, End end) noexcept
{
    Mantissa mantissa;
    mantissa.Negative = at != end && *at == '-';
    if (mantissa.Negative)
        ++at;
    const char *digitsStart = at;
    at = TakeDigits(at, end, mantissa.Whole, mantissa.Next);
    mantissa.Digits = at - digitsStart;
    if (mantissa.Next == Point) {
        const char *fractionStart = ++at;
        at = TakeDigits(at, end, mantissa.Whole, mantissa.Next);
        mantissa.Scale = fractionStart - at;
        mantissa.Digits -= mantissa.Scale;
    }
    mantissa.End = at;
    return mantissa;
}

// The double of `mantissa` x 10^`scale` where the fast path holds it
// exactly: at least one and at most 19 digits (every digit counts, leading
// zeros too: a number with more of them is rare and goes to from_chars),
// a whole of at most 2^53 and a power of ten of at most 22 either way.
// False otherwise.
inline bool ExactValue(const Mantissa &mantissa, std::ptrdiff_t scale, double &value) noexcept
{
#if FLT_EVAL_METHOD != 0
    // Without plain double arithmetic the one rounding is not guaranteed.
    (void)mantissa, (void)scale, (void)value;
    return false;
#else
    if (mantissa.Digits == 0 || mantissa.Digits > MostDigits || mantissa.Whole > LargestExactWhole)
        return false;
    if (scale < -HighestExactPower || scale > HighestExactPower)
        return false;
    double magnitude = static_cast<double>(mantissa.Whole); // exact
    // One correctly rounded operation on two exact doubles (zero stays zero).
    if (scale < 0)
        magnitude /= ExactPowers[static_cast<std::size_t>(-scale)];
    else
        magnitude *= ExactPowers[static_cast<std::size_t>(scale)];
    value = mantissa.Negative ? -magnitude : magnitude;
    return true;
#endif
}

// The same for the mantissa alone: with at most 19 digits its scale lies
// between -19 and 0, and one division (by 1 where it is 0) gives it.
inline bool ExactValue(const Mantissa &mantissa, double &value) noexcept
{
#if FLT_EVAL_METHOD != 0
    (void)mantissa, (void)value;
    return false;
#else
    if (mantissa.Digits == 0 || mantissa.Digits > MostDigits || mantissa.Whole > LargestExactWhole)
        return false;
    double magnitude = static_cast<double>(mantissa.Whole) / ExactPowers[static_cast<std::size_t>(-mantissa.Scale)];
    value = mantissa.Negative ? -magnitude : magnitude;
    return true;
#endif
}

// The fast path. False where from_chars must decide; then `value` and
// `stop` are not to be used.
inline bool FastDecimal(const char *begin, const char *end, double &value, const char *&stop) noexcept
{
    auto mantissa = ReadMantissa(begin, end);
    const char *at = mantissa.End;
    std::ptrdiff_t scale = mantissa.Scale;
    // An exponent counts only with a digit: "1e" and "1e+" end before the "e".
    if (mantissa.Digits != 0 && at != end && (*at == 'e' || *at == 'E')) {
        const char *exponentAt = at + 1;
        bool exponentNegative = false;
        if (exponentAt != end && (*exponentAt == '+' || *exponentAt == '-')) {
            exponentNegative = *exponentAt == '-';
            ++exponentAt;
        }
        if (exponentAt != end && IsDigit(*exponentAt)) {
            std::ptrdiff_t exponent = 0;
            for (; exponentAt != end && IsDigit(*exponentAt); ++exponentAt) {
                if (exponent > LargestExponent)
                    return false;
                exponent = exponent * 10 + (*exponentAt - '0');
            }
            scale += exponentNegative ? -exponent : exponent;
            at = exponentAt;
        }
    }
    // A zero is zero whatever its exponent.
    if (mantissa.Whole == 0 && mantissa.Digits != 0 && mantissa.Digits <= MostDigits)
        scale = 0;
    if (!ExactValue(mantissa, scale, value))
        return false;
    stop = at;
    return true;
}

// std::from_chars, out of line.
std::from_chars_result SlowDecimal(const char *begin, const char *end, double &value) noexcept;

} // namespace decimal_detail

// The same result as std::from_chars(begin, end, value): the same double,
// the same end pointer, the same error, for every input.
inline std::from_chars_result ParseDecimal(const char *begin, const char *end, double &value) noexcept
{
    const char *stop = nullptr;
    double fast = 0;
    if (decimal_detail::FastDecimal(begin, end, fast, stop)) {
        value = fast;
        return {stop, std::errc()};
    }
    return decimal_detail::SlowDecimal(begin, end, value);
}

} // namespace chartis
