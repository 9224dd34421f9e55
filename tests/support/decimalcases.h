// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Decimal texts on which ParseDecimal must agree with std::from_chars: the
// hard cases near halfway points between two doubles and around the edges
// of the fast path, and an endless supply of random ones. Shared by the
// unit test and by the long check of bench/.

#include <cstdint>
#include <string>
#include <vector>

namespace chartis::test {

// splitmix64: the same texts on every platform.
class DecimalRandom
{
public:
    explicit DecimalRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // In [0, n).
    uint64_t Below(uint64_t n) { return Next() % n; }

private:
    uint64_t state_;
};

// One random decimal: digits of every count from 1 to 24, a point anywhere
// or none, a sign, now and then an exponent, survey-like coordinates, and
// the shortest and longer forms of random doubles.
std::string RandomDecimal(DecimalRandom &random);

// A few thousand texts: numbers just below, at and above halfway between
// neighbouring doubles (written with 16 to 19 and with many digits), 2^53
// and its neighbours, every exact power of ten and those just past them,
// subnormals, the largest doubles, and texts that are no plain decimal.
std::vector<std::string> HardDecimals();

// The reader's fast path on `text`: its mantissa alone, read up to the
// first character that cannot continue it, where the fast path takes it,
// must be the number from_chars reads in the same characters. Empty where
// it is (or where the fast path leaves the text to the slow one), else
// what differs.
std::string MantissaDisagreement(const std::string &text);

} // namespace chartis::test
