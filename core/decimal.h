// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Decimal numbers read into doubles, as std::from_chars reads them (general
// format), only faster for the numbers that text files mostly hold.
//
// A plain decimal of at most 19 significant digits whose digits make a whole
// number no larger than 2^53, with a power of ten of at most 22 either way,
// is one exact double divided or multiplied by another: IEEE arithmetic
// rounds that once, to the nearest double, which is what from_chars gives.
// Every other text goes to from_chars itself.
//
// The fast path is inline, so that a reader's loop takes it without a call.

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

inline constexpr std::array<uint64_t, 9> WholePowers{1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Appends the digits from `at` on to `whole`, one decimal place each, and
// gives where they end. Eight characters at a time where the machine is
// little-endian: the digits among them are found and converted at once.
inline const char *TakeDigits(const char *at, const char *end, uint64_t &whole) noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t HighNibbles = 0xF0F0F0F0F0F0F0F0;
        constexpr uint64_t Threes = 0x3030303030303030;
        while (end - at >= 8) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, at, 8);
            // A zero byte for each digit: its high half is 3, and adding 6 leaves it 3.
            uint64_t nonDigits = ((chunk & HighNibbles) ^ Threes)
                                 | (((chunk + 0x0606060606060606) & HighNibbles) ^ Threes);
            int count = nonDigits == 0 ? 8 : std::countr_zero(nonDigits) / 8;
            if (count == 0)
                return at;
            // The digits moved to the top, so that zeros (leading zeros)
            // stand in front of them; what follows them is shifted out.
            uint64_t value = (chunk - Threes) << (8 * (8 - count));
            value = value * 10 + (value >> 8);
            value = (((value & 0x000000FF000000FF) * 0x000F424000000064)
                     + (((value >> 16) & 0x000000FF000000FF) * 0x0000271000000001))
                    >> 32;
            whole = whole * WholePowers[static_cast<std::size_t>(count)] + value;
            at += count;
            if (count < 8)
                return at;
        }
    }
    for (; at != end && IsDigit(*at); ++at)
        whole = whole * 10 + static_cast<uint64_t>(*at - '0');
    return at;
}

// The fast path. False where from_chars must decide; then `value` and
// `stop` are not to be used.
inline bool FastDecimal(const char *begin, const char *end, double &value, const char *&stop) noexcept
{
#if FLT_EVAL_METHOD != 0
    // Without plain double arithmetic the one rounding is not guaranteed.
    (void)begin, (void)end, (void)value, (void)stop;
    return false;
#else
    const char *at = begin;
    bool negative = at != end && *at == '-';
    if (negative)
        ++at;
    // Leading zeros are not significant. Past 19 digits `whole` wraps
    // around, harmlessly: such a number goes to from_chars.
    const char *digitsStart = at;
    while (at != end && *at == '0')
        ++at;
    const char *significantStart = at;
    uint64_t whole = 0;
    at = TakeDigits(at, end, whole);
    bool anyDigit = at != digitsStart;
    auto digits = at - significantStart;
    std::ptrdiff_t scale = 0; // the power of ten that `whole` is to be multiplied by
    if (at != end && *at == '.') {
        const char *fractionStart = ++at;
        if (whole == 0)
            while (at != end && *at == '0')
                ++at;
        const char *fractionDigits = at;
        at = TakeDigits(at, end, whole);
        digits += at - fractionDigits;
        scale = fractionStart - at;
        anyDigit = anyDigit || at != fractionStart;
    }
    if (!anyDigit)
        return false; // "", "-", ".", "inf", "nan": from_chars says what they are
    if (digits > MostDigits || scale < -LargestExponent)
        return false;
    // An exponent counts only with a digit: "1e" and "1e+" end before the "e".
    if (at != end && (*at == 'e' || *at == 'E')) {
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
    if (whole > LargestExactWhole)
        return false;
    double magnitude = static_cast<double>(whole); // exact
    if (whole != 0) {
        if (scale < -HighestExactPower || scale > HighestExactPower)
            return false;
        // One correctly rounded operation on two exact doubles.
        if (scale < 0)
            magnitude /= ExactPowers[static_cast<std::size_t>(-scale)];
        else
            magnitude *= ExactPowers[static_cast<std::size_t>(scale)];
    }
    value = negative ? -magnitude : magnitude;
    stop = at;
    return true;
#endif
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
