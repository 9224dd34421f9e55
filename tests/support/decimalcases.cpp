// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/support/decimalcases.h"

#include "core/text/decimal.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace chartis::test {

namespace {

// Each digit is drawn on its own, so the text may begin with zeros, and a count of 0 gives an
// empty text.
std::string Digits(DecimalRandom &random, int count)
{
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + random.Below(10));
    return digits;
}

// `precision` counts the digits after the point, so the text has one significant digit more:
// 12345.0 with precision 2 gives "1.23e+04".
std::string Scientific(double value, int precision)
{
    std::array<char, 64> text;
    auto end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, precision).ptr;
    return {text.data(), end};
}

std::string Shortest(double value)
{
    std::array<char, 64> text;
    // Without a format or precision, to_chars writes the fewest digits that read back to the same
    // double, in plain or exponent form, whichever is shorter.
    auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

// The last digit of a written number moved by `step` (the digits before
// it carry): "1.2345e+07" with step 1 becomes "1.2346e+07".
std::string Nudged(std::string text, int step)
{
    // The walk starts before the exponent, so that a step changes the digits of the number and not
    // its power of ten.
    auto last = text.find_first_of("eE");
    if (last == std::string::npos)
        last = text.size();
    for (int i = 0; i < std::abs(step); ++i) {
        // The index is tested before it is lowered, so the first character is visited too and the
        // unsigned index does not wrap inside the loop.
        for (size_t at = last; at-- > 0;) {
            char &c = text[at];
            // The point and a sign are passed over, so a carry crosses the point and a step moves
            // the magnitude.
            if (c < '0' || c > '9')
                continue;
            if (step > 0 && c != '9') {
                ++c;
                break;
            }
            if (step < 0 && c != '0') {
                --c;
                break;
            }
            // The digit wraps and the walk goes on to the one before it: "1.299e+00" with step 1
            // turns both nines to 0 and the 2 to 3, giving "1.300e+00".
            c = step > 0 ? '0' : '9';
        }
    }
    return text;
}

// Drawing the bit pattern rather than the value makes tiny, subnormal and huge doubles as likely
// as ordinary ones. Infinities and NaNs are drawn again.
double RandomDouble(DecimalRandom &random)
{
    for (;;) {
        double value = std::bit_cast<double>(random.Next());
        if (std::isfinite(value))
            return value;
    }
}

// The exact halfway point between `value` and the next double up, as a
// text of `precision` + 1 significant digits (rounded by to_chars), so
// near it that only a correct reader gets the rounding right.
std::string NearHalfway(double value, int precision)
{
    double next = std::nextafter(value, std::numeric_limits<double>::infinity());
    // The halfway point needs one bit more than a double holds, so in double the sum would round
    // to a neighbour. Where long double is wider, it keeps that bit: for 1.0 the half is 1 +
    // 2^-53, which precision 16 writes as "1.0000000000000001e+00".
    long double half = (static_cast<long double>(value) + static_cast<long double>(next)) / 2;
    std::array<char, 96> text;
    auto end =
        std::to_chars(text.data(), text.data() + text.size(), half, std::chars_format::scientific, precision).ptr;
    return {text.data(), end};
}

} // namespace

// A quarter of the texts get a minus. Cases 0 to 3 take an eighth each, and the default takes the
// remaining half.
std::string RandomDecimal(DecimalRandom &random)
{
    std::string text = random.Below(4) == 0 ? "-" : "";
    switch (random.Below(8)) {
    case 0: { // a survey coordinate or elevation, two decimals
        text += std::to_string(random.Below(5000000));
        text += "." + Digits(random, 2);
        return text;
    }
    case 1: // the shortest text of a random double of every size
        return text + Shortest(RandomDouble(random));
    case 2: // a random double with 15 to 19 digits
        return text + Scientific(RandomDouble(random), 14 + static_cast<int>(random.Below(5)));
    // The double is 1 to just under 2, scaled by 2^-60 to 2^59. The text has 16 to 20 significant
    // digits, and its last digit is moved by -1, 0 or 1.
    case 3: // near the halfway point above a double of ordinary size
        return text
               + Nudged(NearHalfway(std::ldexp(1.0 + static_cast<double>(random.Below(1u << 30)) / (1u << 30),
                                               static_cast<int>(random.Below(120)) - 60),
                                    15 + static_cast<int>(random.Below(5))),
                        static_cast<int>(random.Below(3)) - 1);
    default: { // digits around a point, maybe with an exponent
        // Up to 24 digits, more than a 64-bit integer can hold.
        int count = 1 + static_cast<int>(random.Below(24));
        std::string digits = Digits(random, count);
        // For the digits "123", 0 gives ".123", 3 gives "123." and 4 leaves the point out.
        auto point = random.Below(static_cast<uint64_t>(count) + 2);
        if (point <= static_cast<uint64_t>(count))
            digits.insert(point, ".");
        text += digits;
        if (random.Below(3) == 0) {
            text += random.Below(2) ? "e" : "E";
            auto sign = random.Below(3);
            text += sign == 0 ? "-" : sign == 1 ? "+" : "";
            // One exponent in four is drawn from 0 to 399, which reaches past both ends of the
            // range of a double; the others stay below 30.
            text += std::to_string(random.Below(random.Below(4) == 0 ? 400 : 30));
        }
        return text;
    }
    }
}

// The seed is fixed, so each call gives the same list in the same order. Some texts are no
// numbers, such as "", "-" and "e5", so a caller must be ready for those that do not read.
std::vector<std::string> HardDecimals()
{
    std::vector<std::string> cases{
        "0",
        "-0",
        "0.0",
        "-0.0",
        "00000",
        "0e0",
        "0e999999",
        "-0e-999999",
        "1",
        "-1",
        ".5",
        "5.",
        "-.5",
        ".",
        "-",
        "",
        "e5",
        ".e5",
        "1e",
        "1e+",
        "1e-",
        "1E5",
        "1e+5",
        "1e-5",
        "1e05",
        "1.e5",
        "1.5e",
        "1.5ex",
        "12x",
        "1.2.3",
        "1..2",
        "--1",
        "+1",
        "0x10",
        "inf",
        "-inf",
        "infinity",
        "nan",
        "NaN",
        "nan(1)",
        "1e308",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.7976931348623159e308",
        "1e309",
        "2.2250738585072014e-308",
        "2.2250738585072011e-308",
        "4.9406564584124654e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1e-400",
        "9007199254740991",
        "9007199254740992",
        "9007199254740993",
        "9007199254740994",
        "9007199254740995",
        "9007199254740992e-22",
        "9007199254740993e-22",
        "9007199254740991e22",
        "9007199254740991e23",
        "1e22",
        "1e23",
        "1e-22",
        "1e-23",
        "123456789012345678",
        "1234567890123456789",
        "12345678901234567890",
        "0.1",
        "0.2",
        "0.3",
        "0.7",
        "2.2",
        "412345.67",
        "4432109.85",
        "1234.5",
        "0.000000000000000000000000000001",
        "000000000000000000000012345",
        "1.00000000000000000000000000000000001",
        "9999999999999999999",
        "18446744073709551615",
        "18446744073709551616",
        "8.98846567431158e307",
        "7.2057594037927933e16",
        "3.0517578125e-05",
        "1e0000000000000000000000005",
        "1e-0000000000000000000000005",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "1.5e-22",
        "1.5e22",
        "12e20",
        "12e21",
        "0.012e24",
    };
    // 10^22 is the largest power of ten that a double holds exactly, so 23 goes one past it.
    for (int power = 0; power <= 23; ++power) {
        for (const char *mantissa : {"1", "9", "3", "7", "9007199254740991", "4503599627370497", "123456789"}) {
            cases.push_back(std::string(mantissa) + "e" + std::to_string(power));
            cases.push_back(std::string(mantissa) + "e-" + std::to_string(power));
        }
    }
    // 2^53 and its neighbours over all exact powers of ten.
    for (uint64_t whole = (uint64_t{1} << 53) - 3; whole <= (uint64_t{1} << 53) + 3; ++whole)
        for (int power = -23; power <= 23; ++power)
            cases.push_back(std::to_string(whole) + "e" + std::to_string(power));
    DecimalRandom random(0x4A1F);
    for (int i = 0; i < 2000; ++i) {
        // The first thousand values lie between 2^-50 and 2^50, the second thousand anywhere in
        // the finite range.
        double value = i < 1000 ? std::ldexp(1.0 + static_cast<double>(random.Below(1u << 30)) / (1u << 30),
                                             static_cast<int>(random.Below(100)) - 50)
                                : RandomDouble(random);
        value = std::abs(value);
        // 16 to 19 significant digits, then 26 and 41, which no 64-bit integer can hold.
        for (int precision : {15, 16, 17, 18, 25, 40}) {
            std::string half = NearHalfway(value, precision);
            for (int step = -2; step <= 2; ++step)
                cases.push_back(Nudged(half, step));
        }
        // Small whole numbers over small powers of ten, where the fast path answers.
        uint64_t whole = random.Below(uint64_t{1} << 53) + 1;
        // The scale runs from -22 to 22 and `whole` is at most 2^53, so both the number and the
        // power of ten are exact doubles.
        int scale = static_cast<int>(random.Below(45)) - 22;
        cases.push_back(std::to_string(whole) + "e" + std::to_string(scale));
        auto digits = std::to_string(random.Below(10000000000000000ULL));
        // The point may lead but not trail: "1234" can become ".1234" or "123.4". A single digit
        // stays as it is.
        if (digits.size() > 1)
            digits.insert(random.Below(digits.size()), ".");
        cases.push_back(digits);
    }
    return cases;
}

// An empty result means that the two readers agree, or that ExactValue gave no answer for this
// mantissa and there is nothing to compare.
std::string MantissaDisagreement(const std::string &text)
{
    // A copy that ends in a NUL, as the reader's buffer does.
    std::string stopped = text + '\0';
    // `mantissa.End` points into `stopped`, so the copy must live until the length is taken from
    // it.
    auto mantissa = decimal_detail::ReadMantissa(stopped.data(), decimal_detail::NoEnd{});
    double value = 0;
    if (!decimal_detail::ExactValue(mantissa, value))
        return {};
    // from_chars would take an exponent after the digits too: it is given the digits alone.
    auto length = mantissa.End - stopped.data();
    double expected = 0;
    auto want = std::from_chars(text.data(), text.data() + length, expected);
    // from_chars must succeed and use up the same characters. The bits are compared because ==
    // would take -0.0 and 0.0 for equal.
    if (want.ec == std::errc() && want.ptr == text.data() + length
        && std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(value))
        return {};
    return "\"" + text + "\": the mantissa of " + std::to_string(length) + " characters reads " + std::to_string(value)
           + ", from_chars " + std::to_string(expected);
}

} // namespace chartis::test
