// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/text/numbertext.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace chartis {

// Gives NaN, infinities and zero fixed texts; for the rest, to_chars rounds the magnitude to 15
// digits and the exponent decides where the point goes.
std::string NumberText(double value)
{
    if (std::isnan(value))
        return " NaN";
    if (std::isinf(value))
        return value < 0 ? "-∞" : " ∞";
    if (value == 0)
        return " 0"; // also for -0
    std::string text = value < 0 ? "-" : " ";
    double magnitude = std::fabs(value);

    // 15 significant digits as d.dddddddddddddde±x, then placed by hand so
    // that no exponent is ever shown.
    char scientific[64];
    // The precision counts digits after the point, so 14 gives 15 in all. The longest result is 21
    // characters, well within the buffer.
    auto result = std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific,
                                14);
    std::string_view written(scientific, static_cast<size_t>(result.ptr - scientific));
    auto e = written.find('e');
    std::string digits;
    for (char c : written.substr(0, e))
        if (c != '.')
            digits += c;
    int exponent = 0;
    auto exponentText = written.substr(e + 1);
    // from_chars reads a minus sign but refuses a plus.
    if (exponentText.starts_with('+'))
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // 0.025 has digits 25 and exponent -2: wholeDigits is -1, so one zero follows "0.". 1200 has
    // digits 12 and wholeDigits 4, so two zeros are appended. 12.5 splits 125 after two digits.
    int wholeDigits = exponent + 1; // digits before the point
    if (wholeDigits <= 0) {
        text += "0.";
        text.append(static_cast<size_t>(-wholeDigits), '0');
        text += digits;
    } else if (static_cast<size_t>(wholeDigits) >= digits.size()) {
        text += digits;
        text.append(static_cast<size_t>(wholeDigits) - digits.size(), '0');
    } else {
        text += digits.substr(0, static_cast<size_t>(wholeDigits));
        text += '.';
        text += digits.substr(static_cast<size_t>(wholeDigits));
    }
    return text;
}

} // namespace chartis
