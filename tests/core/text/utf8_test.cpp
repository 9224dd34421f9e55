// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/text/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace chartis {
namespace {

// The texts are std::string and not const char *, since a row may hold a NUL in the middle.
struct EscapeCase
{
    const char *name;
    std::string text;
    std::string shown;
};

class Escaped : public testing::TestWithParam<EscapeCase>
{
};

TEST_P(Escaped, ShowsEveryControlCharacterAndNothingElseChanges)
{
    // The whole string is compared, so a changed ordinary character fails as much as a missed
    // control.
    EXPECT_EQ(EscapedControls(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, Escaped,
                         testing::Values(EscapeCase{"Plain", "lofos.img", "lofos.img"},
                                         EscapeCase{"Greek", "λόφος «α»", "λόφος «α»"},
                                         EscapeCase{"ClearScreen", "a\x1B[2Jb", "a\\x1B[2Jb"},
                                         EscapeCase{"Retitle", "\x1B]0;pwned\x07", "\\x1B]0;pwned\\x07"},
                                         EscapeCase{"LineEndsAndTab", "1\r\n2\t3", "1\\x0D\\x0A2\\x093"},
                                         EscapeCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
                                         EscapeCase{"Delete", "x\x7Fy", "x\\x7Fy"},
                                         EscapeCase{"EightBitCsi",
                                                    "a\xC2\x9B"
                                                    "2J",
                                                    "a\\u009B2J"},
                                         EscapeCase{"NoBreakSpaceStays",
                                                    "a\xC2\xA0"
                                                    "b",
                                                    "a\xC2\xA0"
                                                    "b"},
                                         EscapeCase{"ReplacementCharacterStays", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
                                         EscapeCase{"Backslash", "C:\\x1B", "C:\\x1B"}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace chartis
