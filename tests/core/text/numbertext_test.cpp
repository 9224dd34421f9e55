// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/text/numbertext.h"

#include <locale>
#include <string>

#include <gtest/gtest.h>

namespace chartis {
namespace {

// The expected text includes the sign column: a space where the number is not negative, a minus
// where it is.
struct TextCase
{
    const char *name;
    double value;
    const char *text;
};

class NumberTexts : public testing::TestWithParam<TextCase>
{
};

TEST_P(NumberTexts, AsTheReadoutShowsThem) { EXPECT_EQ(NumberText(GetParam().value), GetParam().text); }

// The rows fix 15 significant digits, no trailing zeros and no exponent. 123456789012345678 keeps
// 15 digits and is filled with zeros to 123456789012346000; 0.1 + 0.2, stored as
// 0.30000000000000004, shows as 0.3; sixteen nines after the point round up to 1. Negative zero
// gets the space, not the minus.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberTexts,
    testing::Values(TextCase{"Fraction", 1234.56, " 1234.56"}, TextCase{"Whole", 2300, " 2300"},
                    TextCase{"Negative", -12.35, "-12.35"}, TextCase{"Zero", 0, " 0"},
                    TextCase{"NegativeZero", -0.0, " 0"}, TextCase{"Quarter", 0.25, " 0.25"},
                    TextCase{"NegativeQuarter", -0.25, "-0.25"}, TextCase{"Tiny", 1e-7, " 0.0000001"},
                    TextCase{"TinyNegative", -1.5e-10, "-0.00000000015"},
                    TextCase{"EighteenDigits", 123456789012345678.0, " 123456789012346000"},
                    TextCase{"Large", 1e21, " 1000000000000000000000"}, TextCase{"SumOfTenths", 0.1 + 0.2, " 0.3"},
                    TextCase{"CutReadout", 2111.1, " 2111.1"},
                    TextCase{"FifteenDigits", 123.456789012345678, " 123.456789012346"},
                    TextCase{"RoundsUpToWhole", 0.9999999999999999, " 1"},
                    TextCase{"RoundsUpAcrossThePoint", 99999.99999999999, " 100000"},
                    TextCase{"MinusThreeAndHalf", -3.5, "-3.5"}, TextCase{"Elevation", 131.2, " 131.2"},
                    TextCase{"GreekGridY", 4423795.12, " 4423795.12"}, TextCase{"Hundredth", -0.01, "-0.01"}),
    [](const auto &row) { return std::string(row.param.name); });

// A locale whose decimal point is a comma, as a Greek desktop has it.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits, so a stream in this locale would
    // write 12345.5 as "12.345,5".
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberText, PointWhateverTheLocale)
{
    // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
    auto previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    std::string text = NumberText(12345.5);
    // The global locale belongs to the whole process, so it is put back before the check and later
    // tests do not inherit the comma.
    std::locale::global(previous);
    EXPECT_EQ(text, " 12345.5");
}

} // namespace
} // namespace chartis
