// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/text/decimal.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/decimalcases.h"

namespace chartis {
namespace {

// The same bits (so -0 differs from 0), the same end and the same error as
// from_chars; where from_chars fails it leaves the value alone, and so must
// ParseDecimal.
::testing::AssertionResult SameAsFromChars(const std::string &text)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    double expected = 12345.678; // a value neither should write where the text is no number
    // Both results start from the same value, so if either function writes on failure while the
    // other does not, the bit comparison below catches it.
    double got = expected;
    auto want = std::from_chars(begin, end, expected);
    auto have = ParseDecimal(begin, end, got);
    // The end pointer matters on failure too: from_chars stays at the start where there is no
    // number, but moves past the digits where the number is out of range. Comparing bits also
    // keeps a NaN from being unequal to itself.
    if (want.ec != have.ec || want.ptr != have.ptr || std::bit_cast<uint64_t>(expected) != std::bit_cast<uint64_t>(got))
        return ::testing::AssertionFailure()
               << "\"" << text << "\": from_chars " << expected << " (" << (want.ptr - begin) << " characters, error "
               << static_cast<int>(want.ec) << "), ParseDecimal " << got << " (" << (have.ptr - begin)
               << " characters, error " << static_cast<int>(have.ec) << ")";
    return ::testing::AssertionSuccess();
}

TEST(ParseDecimal, HardCasesReadAsFromCharsReadsThem)
{
    for (const auto &text : test::HardDecimals())
        ASSERT_TRUE(SameAsFromChars(text));
}

TEST(ParseDecimal, RandomDecimalsReadAsFromCharsReadsThem)
{
    // A million here; bench/ checks many more (chartis_bench_decimal).
    test::DecimalRandom random(20261224);
    // ASSERT ends the test at the first mismatch, so one broken rule does not print up to a
    // million messages.
    for (int i = 0; i < 1000000; ++i)
        ASSERT_TRUE(SameAsFromChars(test::RandomDecimal(random))) << "case " << i;
}

TEST(ParseDecimal, TheMantissaAloneReadsAsFromCharsReadsIt)
{
    for (const auto &text : test::HardDecimals())
        ASSERT_EQ(test::MantissaDisagreement(text), "");
    test::DecimalRandom random(20261225);
    for (int i = 0; i < 1000000; ++i)
        ASSERT_EQ(test::MantissaDisagreement(test::RandomDecimal(random)), "") << "case " << i;
    // Edges of the digit count: 9007199254740992 is 2^53, and the next integer lies halfway
    // between two doubles; 18446744073709551617 is 2^64 + 1, more than 64 bits hold.
    for (const char *text : {"0", "-0", "-0.000", "5.", ".5", "-.5", "007.50", "1234567890123456789",
                             "9007199254740992", "9007199254740993", "0.0000000000000000001", "18446744073709551617",
                             "4434985.99", "408417.63x", "1622.09,", "1e5", "-2.5E-2"})
        ASSERT_EQ(test::MantissaDisagreement(text), "");
}

TEST(ParseDecimal, ReadsOnlyTheNumberAtTheStart)
{
    struct Case
    {
        const char *Text;
        double Value;
        int Length;
    };
    // What follows the number stays unread. "7e+" has no exponent digits, so only the 7 counts,
    // and "0x1p3" is the decimal 0 followed by an x.
    for (const auto &c : {Case{"412345.67, 1", 412345.67, 9}, Case{"-0.5e2x", -50, 6}, Case{"7e+", 7, 1},
                          Case{"3.25 ", 3.25, 4}, Case{"0x1p3", 0, 1}}) {
        double value = 0;
        // The end passed in is that of the whole text, so stopping at Length is the parser's own
        // decision.
        auto result = ParseDecimal(c.Text, c.Text + std::char_traits<char>::length(c.Text), value);
        EXPECT_EQ(result.ec, std::errc()) << c.Text;
        EXPECT_EQ(result.ptr - c.Text, c.Length) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

} // namespace
} // namespace chartis
