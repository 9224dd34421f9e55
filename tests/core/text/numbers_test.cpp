// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/text/failure.h"
#include "core/text/numbers.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::ExpectFailure;

// The limits are held in int64_t, the type of the case fields, so one table can serve both widths
// and sums such as Min32 + 1 are worked out without narrowing.
constexpr int64_t Max16 = std::numeric_limits<int16_t>::max();
constexpr int64_t Min16 = std::numeric_limits<int16_t>::min();
constexpr int64_t Max32 = std::numeric_limits<int32_t>::max();
constexpr int64_t Min32 = std::numeric_limits<int32_t>::min();

// ---------------------------------------------------------------- checked arithmetic

enum class Op { Add, Sub, Mul };

struct ArithmeticCase
{
    const char *name;
    // Selects the Int that Apply is instantiated with; anything but 16 runs as 32.
    int bits; // 16 or 32
    Op op;
    // Both must fit in `bits`: Apply casts them down, and a larger value would silently become
    // another operand.
    int64_t a, b;
    std::optional<int64_t> result; // none: overflow
};

// Narrows the operands first, so that the checked function works at the width under test, then
// widens its answer to int64_t for comparison with the table.
template <typename Int> int64_t Apply(Op op, int64_t a, int64_t b)
{
    auto x = static_cast<Int>(a);
    auto y = static_cast<Int>(b);
    switch (op) {
    case Op::Add: return CheckedAdd<Int>(x, y);
    case Op::Sub: return CheckedSub<Int>(x, y);
    case Op::Mul: return CheckedMul<Int>(x, y);
    }
    // Reached only with an Op that is none of the three enumerators; it gives the function a value
    // on that path.
    return 0;
}

// Adds nothing to the fixture: it names the suite and ties it to the type of the rows.
class CheckedArithmetic : public testing::TestWithParam<ArithmeticCase>
{
};

TEST_P(CheckedArithmetic, StaysInRangeOrOverflows)
{
    const auto &c = GetParam();
    // Kept as a lambda so that the operation is not run here: the overflow branch has to run it
    // inside ExpectFailure, where the failure is looked for.
    auto run = [&] { return c.bits == 16 ? Apply<int16_t>(c.op, c.a, c.b) : Apply<int32_t>(c.op, c.a, c.b); };
    // The optional is tested for presence, not for its value, so an expected result of 0 would
    // still be a result and not an overflow.
    if (c.result) {
        EXPECT_EQ(run(), *c.result);
    } else {
        ExpectFailure(FailureKind::Overflow, [&] { run(); });
    }
}

// Most rows come in pairs on either side of a limit. 3 * 10922 = 32766 fits 16 bits and 3 * 10923
// = 32769 does not; 181 * 181 = 32761 fits and 182 * 181 = 32942 does not; 46341 * 46341 =
// 2147488281 is past 2147483647. The negative range is one longer than the positive, so 0 - Min16
// and Min16 * -1, both 32768, overflow, while -2 * 16384 = -32768 fits. The last argument names
// each test after its row, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Edges, CheckedArithmetic,
                         testing::Values(ArithmeticCase{"Add16UpToMax", 16, Op::Add, Max16 - 1, 1, Max16},
                                         ArithmeticCase{"Add16PastMax", 16, Op::Add, Max16, 1, std::nullopt},
                                         ArithmeticCase{"Add16DownToMin", 16, Op::Add, Min16 + 1, -1, Min16},
                                         ArithmeticCase{"Add16PastMin", 16, Op::Add, Min16, -1, std::nullopt},
                                         ArithmeticCase{"Add16MinAndMax", 16, Op::Add, Min16, Max16, -1},
                                         ArithmeticCase{"Sub16DownToMin", 16, Op::Sub, Min16 + 1, 1, Min16},
                                         ArithmeticCase{"Sub16PastMin", 16, Op::Sub, Min16, 1, std::nullopt},
                                         ArithmeticCase{"Sub16NegatingMin", 16, Op::Sub, 0, Min16, std::nullopt},
                                         ArithmeticCase{"Sub16PastMax", 16, Op::Sub, Max16, -1, std::nullopt},
                                         ArithmeticCase{"Sub16LayoutRoom", 16, Op::Sub, 19959, 800, 19159},
                                         ArithmeticCase{"Mul16ThreeMargins", 16, Op::Mul, 3, 10922, 32766},
                                         ArithmeticCase{"Mul16PastMax", 16, Op::Mul, 3, 10923, std::nullopt},
                                         ArithmeticCase{"Mul16SquareFits", 16, Op::Mul, 181, 181, 32761},
                                         ArithmeticCase{"Mul16SquarePast", 16, Op::Mul, 182, 181, std::nullopt},
                                         ArithmeticCase{"Mul16MinTimesOne", 16, Op::Mul, Min16, 1, Min16},
                                         ArithmeticCase{"Mul16MinTimesMinusOne", 16, Op::Mul, Min16, -1, std::nullopt},
                                         ArithmeticCase{"Mul16NegativeFits", 16, Op::Mul, -2, 16384, Min16},
                                         ArithmeticCase{"Add32UpToMax", 32, Op::Add, Max32 - 1, 1, Max32},
                                         ArithmeticCase{"Add32PastMax", 32, Op::Add, Max32, 1, std::nullopt},
                                         ArithmeticCase{"Add32PastMin", 32, Op::Add, Min32, -1, std::nullopt},
                                         ArithmeticCase{"Add32MinAndMax", 32, Op::Add, Min32, Max32, -1},
                                         ArithmeticCase{"Sub32DownToMin", 32, Op::Sub, Min32 + 1, 1, Min32},
                                         ArithmeticCase{"Sub32PastMin", 32, Op::Sub, Min32, 1, std::nullopt},
                                         ArithmeticCase{"Sub32NegatingMin", 32, Op::Sub, 0, Min32, std::nullopt},
                                         ArithmeticCase{"Sub32PastMax", 32, Op::Sub, Max32, -1, std::nullopt},
                                         ArithmeticCase{"Mul32SquareFits", 32, Op::Mul, 46340, 46340, 2147395600},
                                         ArithmeticCase{"Mul32SquarePast", 32, Op::Mul, 46341, 46341, std::nullopt},
                                         ArithmeticCase{"Mul32MinTimesMinusOne", 32, Op::Mul, Min32, -1, std::nullopt},
                                         ArithmeticCase{"Mul32NegativeFits", 32, Op::Mul, -2, 1073741824, Min32},
                                         // 16-bit values that would fit 32 bits must still overflow at 16.
                                         ArithmeticCase{"Add16NotWidened", 16, Op::Add, 20000, 20000, std::nullopt}),
                         [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- rounding

struct RoundCase
{
    const char *name;
    // Selects RoundToInt16 for 16 and RoundToInt32 for anything else.
    int bits;
    double value;
    std::optional<int64_t> result; // none: overflow
};

class Rounding : public testing::TestWithParam<RoundCase>
{
};

TEST_P(Rounding, GoesToNearestHalvesToEven)
{
    const auto &c = GetParam();
    // The return type is spelled out so that both branches of the conditional end as int64_t, the
    // type of the expected result.
    auto run = [&]() -> int64_t { return c.bits == 16 ? RoundToInt16(c.value) : RoundToInt32(c.value); };
    if (c.result) {
        EXPECT_EQ(run(), *c.result);
    } else {
        ExpectFailure(FailureKind::Overflow, [&] { run(); });
    }
}

// NaN and the infinities have no nearest integer, so the rows that use them expect an overflow at
// both widths.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The range applies to the rounded value, not to the input. 32767.4 rounds to 32767 and fits,
// while 32767.5 is a tie whose even neighbour is 32768, so it overflows. At the lower end the tie
// -32768.5 goes to the even -32768 and fits, but -32768.6 goes to -32769 and does not.
// 0.49999999999999994 is the double just below one half: adding 0.5 and taking the floor would
// give 1, because the sum itself rounds up to 1.
INSTANTIATE_TEST_SUITE_P(
    Values, Rounding,
    testing::Values(RoundCase{"HalfUpToEven260", 16, 259.5, 260}, RoundCase{"HalfDownToEven258", 16, 258.5, 258},
                    RoundCase{"MarginX", 16, 259.2, 259}, RoundCase{"MarginY", 16, 129.6, 130},
                    RoundCase{"MinusHalfToZero", 16, -0.5, 0}, RoundCase{"MinusOneAndHalf", 16, -1.5, -2},
                    RoundCase{"MinusTwoAndHalf", 16, -2.5, -2}, RoundCase{"PlusHalfToZero", 16, 0.5, 0},
                    RoundCase{"JustBelowHalf", 16, 0.49999999999999994, 0}, RoundCase{"Max16", 16, 32767.0, Max16},
                    RoundCase{"BelowMax16Half", 16, 32767.4, Max16},
                    RoundCase{"Max16HalfOverflows", 16, 32767.5, std::nullopt},
                    RoundCase{"Below16HalfEven", 16, 32766.5, 32766},
                    RoundCase{"Min16HalfToEvenMin", 16, -32768.5, Min16},
                    RoundCase{"PastMin16", 16, -32768.6, std::nullopt},
                    RoundCase{"Min16MinusOne", 16, -32769.0, std::nullopt}, RoundCase{"NaN16", 16, NaN, std::nullopt},
                    RoundCase{"Inf16", 16, Inf, std::nullopt}, RoundCase{"MinusInf16", 16, -Inf, std::nullopt},
                    RoundCase{"CanvasHalfUp", 32, 9979.5, 9980}, RoundCase{"CanvasHalfDown", 32, 9978.5, 9978},
                    RoundCase{"CanvasNegative", 32, -12.5, -12}, RoundCase{"BelowMax32Half", 32, 2147483647.4, Max32},
                    RoundCase{"Max32HalfOverflows", 32, 2147483647.5, std::nullopt},
                    RoundCase{"Below32HalfEven", 32, 2147483646.5, 2147483646},
                    RoundCase{"Min32HalfToEvenMin", 32, -2147483648.5, Min32},
                    RoundCase{"PastMin32", 32, -2147483649.0, std::nullopt},
                    RoundCase{"Huge32", 32, 1e10, std::nullopt}, RoundCase{"NaN32", 32, NaN, std::nullopt},
                    RoundCase{"Inf32", 32, Inf, std::nullopt}, RoundCase{"MinusInf32", 32, -Inf, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- failure kinds

struct KindCase
{
    FailureKind kind;
    // Serves twice: as the expected word and, without its hyphens, as the name of the test.
    const char *name;
};

class KindNames : public testing::TestWithParam<KindCase>
{
};

// The words are compared exactly, so renaming a kind's word has to be done in this table as well.
TEST_P(KindNames, AreTheTraceWords) { EXPECT_EQ(FailureKindName(GetParam().kind), GetParam().name); }

// The table is written by hand: a kind added to FailureKind is not tested until it gets a row
// here.
INSTANTIATE_TEST_SUITE_P(
    All, KindNames,
    testing::Values(KindCase{FailureKind::Open, "open"}, KindCase{FailureKind::SameFile, "same-file"},
                    KindCase{FailureKind::EndOfFile, "end-of-file"}, KindCase{FailureKind::BadValue, "bad-value"},
                    KindCase{FailureKind::NoRecord, "no-record"}, KindCase{FailureKind::PointRange, "point-range"},
                    KindCase{FailureKind::Overflow, "overflow"},
                    KindCase{FailureKind::DivisionByZero, "division-by-zero"}, KindCase{FailureKind::Io, "io"},
                    KindCase{FailureKind::Cancelled, "cancelled"}, KindCase{FailureKind::Surface, "surface"},
                    KindCase{FailureKind::DoesNotFit, "does-not-fit"}),
    [](const auto &row) {
        // GoogleTest takes only letters, digits and underscores in these names, so "end-of-file"
        // becomes "endoffile". Two words that differ only in hyphens would collide.
        std::string name = row.param.name;
        std::erase(name, '-');
        return name;
    });

} // namespace
} // namespace chartis
