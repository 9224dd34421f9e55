// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/decimal.h"

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace chartis {

namespace {

// The powers of ten that a double holds exactly.
constexpr std::array<double, 23> ExactPowers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int HighestExactPower = 22;
constexpr uint64_t LargestExactWhole = uint64_t{1} << 53;
constexpr int MostDigits = 19; // a uint64_t holds any 19 of them
// Beyond this the exponent alone decides nothing here; from_chars decides.
constexpr int LargestExponent = 100000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The fast path. False where from_chars must decide; then `value` and
// `stop` are not to be used.
bool FastDecimal(const char *begin, const char *end, double &value, const char *&stop) noexcept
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
    uint64_t whole = 0;
    int digits = 0;      // significant digits taken into `whole`
    int scale = 0;       // the power of ten that `whole` is to be multiplied by
    bool anyDigit = false;
    for (; at != end && IsDigit(*at); ++at) {
        anyDigit = true;
        if (whole == 0 && *at == '0')
            continue; // leading zeros are not significant
        if (++digits > MostDigits)
            return false;
        whole = whole * 10 + static_cast<uint64_t>(*at - '0');
    }
    if (at != end && *at == '.') {
        ++at;
        for (; at != end && IsDigit(*at); ++at) {
            anyDigit = true;
            --scale;
            if (whole == 0 && *at == '0') {
                if (scale < -LargestExponent)
                    return false;
                continue;
            }
            if (++digits > MostDigits)
                return false;
            whole = whole * 10 + static_cast<uint64_t>(*at - '0');
        }
    }
    if (!anyDigit)
        return false; // "", "-", ".", "inf", "nan": from_chars says what they are
    // An exponent counts only with a digit: "1e" and "1e+" end before the "e".
    if (at != end && (*at == 'e' || *at == 'E')) {
        const char *exponentAt = at + 1;
        bool exponentNegative = false;
        if (exponentAt != end && (*exponentAt == '+' || *exponentAt == '-')) {
            exponentNegative = *exponentAt == '-';
            ++exponentAt;
        }
        if (exponentAt != end && IsDigit(*exponentAt)) {
            int exponent = 0;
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

} // namespace

std::from_chars_result ParseDecimal(const char *begin, const char *end, double &value) noexcept
{
    const char *stop = nullptr;
    double fast = 0;
    if (FastDecimal(begin, end, fast, stop)) {
        value = fast;
        return {stop, std::errc()};
    }
    return std::from_chars(begin, end, value);
}

} // namespace chartis
