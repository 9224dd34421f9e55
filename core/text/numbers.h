// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The program's integer rules: layout values are 16-bit, canvas positions,
// point and record numbers 32-bit, all signed. Every sum, difference and
// product is checked, and every real number becomes an integer by rounding
// to the nearest, halves to the even neighbour (259.5 -> 260, 258.5 -> 258).
// A result outside the type's range, and a NaN, throws an overflow Failure.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "core/text/failure.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace chartis {

template <typename Int>
concept CheckedInt = std::is_same_v<Int, int16_t> || std::is_same_v<Int, int32_t>;

namespace detail {
template <CheckedInt Int> Int Narrow(int64_t wide)
{
    if (!std::in_range<Int>(wide))
        throw Failure::IntegerOverflow();
    return static_cast<Int>(wide);
}
} // namespace detail

template <CheckedInt Int> Int CheckedAdd(Int a, Int b) { return detail::Narrow<Int>(int64_t{a} + int64_t{b}); }
template <CheckedInt Int> Int CheckedSub(Int a, Int b) { return detail::Narrow<Int>(int64_t{a} - int64_t{b}); }
template <CheckedInt Int> Int CheckedMul(Int a, Int b) { return detail::Narrow<Int>(int64_t{a} * int64_t{b}); }

// Rounds half to even (the default IEEE rounding mode that nearbyint uses
// is assumed; std::nearbyint never raises on an exact half).
template <CheckedInt Int> Int RoundToInt(double value)
{
    // The range test comes first and is written so that NaN fails it.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min()) - 0.5;
    constexpr double high = static_cast<double>(std::numeric_limits<Int>::max()) + 0.5;
    if (!(value >= low && value <= high))
        throw Failure::IntegerOverflow();
#if defined(__x86_64__) || defined(_M_X64)
    // The processor's conversion rounds as nearbyint does, in the current
    // mode, without a call: every canvas position passes here.
    return detail::Narrow<Int>(_mm_cvtsd_si64(_mm_set_sd(value)));
#else
    // Within the range above, so the rounded value fits 64 bits.
    return detail::Narrow<Int>(static_cast<int64_t>(std::nearbyint(value)));
#endif
}

// Whether RoundToInt<Int> takes `value` rather than throwing, for those who
// must know without the cost of a throw (the file check, over every point).
template <CheckedInt Int> bool RoundsToInt(double value)
{
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min()) - 0.5;
    constexpr double high = static_cast<double>(std::numeric_limits<Int>::max()) + 0.5;
    if (!(value >= low && value <= high))
        return false;
    const double rounded = std::nearbyint(value);
    return rounded >= static_cast<double>(std::numeric_limits<Int>::min())
           && rounded <= static_cast<double>(std::numeric_limits<Int>::max());
}

inline int16_t RoundToInt16(double value) { return RoundToInt<int16_t>(value); }
inline int32_t RoundToInt32(double value) { return RoundToInt<int32_t>(value); }

} // namespace chartis
