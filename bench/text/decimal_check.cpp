// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The long check of the decimal fast path: ParseDecimal must give the same
// double, end and error as std::from_chars on every text, and so must the
// reader's fast path, the mantissa alone, where it takes a text. Checks the hard
// cases and COUNT random decimals (default 2 * 10^7), then times both on
// survey-like coordinates.
//   chartis_bench_decimal [COUNT]

#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text/decimal.h"
#include "tests/support/decimalcases.h"

namespace {

bool Same(const std::string &text)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    double expected = 12345.678, got = 12345.678;
    auto want = std::from_chars(begin, end, expected);
    auto have = chartis::ParseDecimal(begin, end, got);
    if (want.ec == have.ec && want.ptr == have.ptr && std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(got))
        return true;
    std::printf("DIFFERENT \"%s\": from_chars %.17g, ParseDecimal %.17g\n", text.c_str(), expected, got);
    return false;
}

// The reader's fast path, its mantissa alone.
bool SameMantissa(const std::string &text)
{
    auto why = chartis::test::MantissaDisagreement(text);
    if (why.empty())
        return true;
    std::printf("DIFFERENT %s\n", why.c_str());
    return false;
}

template <typename Parse> double Seconds(const std::vector<std::string> &texts, Parse parse, double &sum)
{
    auto start = std::chrono::steady_clock::now();
    for (const auto &text : texts) {
        double value = 0;
        parse(text.data(), text.data() + text.size(), value);
        sum += value;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    long long count = argc > 1 ? std::atoll(argv[1]) : 20000000;
    long long different = 0;
    auto hard = chartis::test::HardDecimals();
    for (const auto &text : hard)
        different += !Same(text) + !SameMantissa(text);
    chartis::test::DecimalRandom random(0xDEC1);
    for (long long i = 0; i < count; ++i) {
        auto text = chartis::test::RandomDecimal(random);
        different += !Same(text) + !SameMantissa(text);
    }
    std::printf("decimal: %zu hard cases and %lld random decimals, %lld different from from_chars\n", hard.size(),
                count, different);

    // Coordinates and elevations as surveys write them.
    std::vector<std::string> texts;
    for (int i = 0; i < 1000000; ++i) {
        auto whole = random.Below(5000000);
        texts.push_back(std::to_string(whole) + "." + std::to_string(10 + random.Below(90)));
    }
    double fast = 1e9, plain = 1e9, sum = 0;
    for (int round = 0; round < 3; ++round) {
        fast = std::min(fast, Seconds(texts, chartis::ParseDecimal, sum));
        plain = std::min(
            plain, Seconds(
                       texts, [](const char *b, const char *e, double &v) { return std::from_chars(b, e, v); }, sum));
    }
    std::printf("decimal: %.1f ns a number, from_chars %.1f ns (%.2fx) [%g]\n", fast * 1e3, plain * 1e3, fast / plain,
                sum > 0 ? 0.0 : 1.0);
    return different == 0 ? 0 : 1;
}
