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

#include <charconv>

namespace chartis {

// The same result as std::from_chars(begin, end, value): the same double,
// the same end pointer, the same error, for every input.
std::from_chars_result ParseDecimal(const char *begin, const char *end, double &value) noexcept;

} // namespace chartis
