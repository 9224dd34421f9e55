// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/text/decimal.h"

namespace chartis::decimal_detail {

std::from_chars_result SlowDecimal(const char *begin, const char *end, double &value) noexcept
{
    return std::from_chars(begin, end, value);
}

} // namespace chartis::decimal_detail
