// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The import where files grow: names that repeat among many (the numbers'
// tables and the filter, with the names it only thinks it met), and NUL
// bytes beyond the reader's first block.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/import/importpoints.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

// Letters only, no digits: "A", "B", …, "Z", "BA", … (a number in base 26).
std::string Letters(int64_t number)
{
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('A' + number % 26));
        number /= 26;
    } while (number > 0);
    return text;
}

struct NamesCase
{
    const char *name;
    std::vector<std::string> names; // one row each, in this order
    bool skipBadRows = false;
    std::vector<size_t> badRows = {}; // rows (from 0) whose X does not read
};

void PrintTo(const NamesCase &param, std::ostream *out) { *out << param.name; }

std::vector<std::string> LetterNames(int64_t count)
{
    std::vector<std::string> names;
    for (int64_t k = 0; k < count; ++k)
        names.push_back(Letters(k + int64_t{26} * 26));
    return names;
}

// 60000 names without digits, in short lines: the filter for a file of
// this size is full enough to think it met hundreds of names it did not.
NamesCase FullFilter()
{
    auto names = LetterNames(60000);
    names[40000] = names[17];
    names[50000] = names[17];
    names[59999] = names[30000];
    return {"NamesWithoutNumbersBeyondTheFilter", names};
}

// More stems than get tables of their own: the later ones go through the
// filter, and repeat there.
NamesCase ManyStems()
{
    std::vector<std::string> names;
    for (int stem = 0; stem < 40; ++stem)
        for (int number = 1; number <= 50; ++number)
            names.push_back("S" + Letters(stem) + "-" + std::to_string(number));
    names.emplace_back("SA-7");  // a stem with a table
    names.emplace_back("SAN-9"); // one beyond them
    names.emplace_back("SAN-9");
    return {"ManyStems", names};
}

class NamesCases : public testing::TestWithParam<NamesCase>
{
};

INSTANTIATE_TEST_SUITE_P(
    Import, NamesCases,
    testing::Values(FullFilter(), ManyStems(),
                    NamesCase{"LeadingZerosMakeOtherNames", {"P7", "P007", "P07", "7", "007", "P007", "Q7", "P7"}},
                    NamesCase{"NumbersBeyondTheTablesRoom",
                              {"P20000000", "P1048576", "P10000000", "P20000000", "P1048576", "P10000000", "P1"}},
                    NamesCase{"ATableThatFillsItsRoomStaysAsItIs",
                              {"Q5", "Q16000000", "Q16500000", "Q16800000", "Q16777000", "Q5", "Q16800000", "Q16500000",
                               "Q16777000"}},
                    NamesCase{"DigitsOnlyNamesBeyond10000", {"10001", "99999999", "10001", "123456789012", "99999999"}},
                    NamesCase{"NamesThatWereNoRowDoNotRepeat", {"A1", "B", "A1", "B", "C2", "C2", "B"}, true, {2, 3}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_P(NamesCases, RepeatedNamesAreFoundExactly)
{
    const auto &param = GetParam();
    std::string file;
    // The names that repeat, as the rows that import give them.
    std::map<std::string, std::vector<int64_t>> lines;
    for (size_t k = 0; k < param.names.size(); ++k) {
        bool bad = std::find(param.badRows.begin(), param.badRows.end(), k) != param.badRows.end();
        file += param.names[k] + (bad ? ",x,2,3\n" : ",1,2,3\n");
        if (!bad)
            lines[param.names[k]].push_back(static_cast<int64_t>(k) + 1);
    }
    std::vector<RepeatedName> expected;
    int64_t repeats = 0;
    for (auto &[name, at] : lines)
        if (at.size() > 1) {
            repeats += static_cast<int64_t>(at.size()) - 1;
            auto count = static_cast<int64_t>(at.size());
            if (at.size() > 8)
                at.resize(8);
            expected.push_back({name, at, count});
        }
    std::sort(expected.begin(), expected.end(),
              [](const RepeatedName &a, const RepeatedName &b) { return a.Lines.front() < b.Lines.front(); });

    TempFolder folder;
    ImportRequest request;
    request.Input = folder.Write("field.csv", file);
    request.List = folder / "list.txt";
    request.SkipBadRows = param.skipBadRows;
    request.Settings.Columns = ColumnOrder::PNEZ;
    auto result = ImportPoints(request);
    EXPECT_TRUE(result.Renumbered);
    EXPECT_EQ(result.RepeatedNames, repeats);
    ASSERT_EQ(result.Repeated.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(result.Repeated[k].Name, expected[k].Name);
        EXPECT_EQ(result.Repeated[k].Lines, expected[k].Lines) << expected[k].Name;
        EXPECT_EQ(result.Repeated[k].Count, expected[k].Count) << expected[k].Name;
    }
}

// A NUL byte is found at its line and column wherever it lies: in the
// first block of the file, in a later one, in a line that two blocks share.
class NulBytes : public testing::TestWithParam<size_t>
{
};

TEST_P(NulBytes, AreFoundAtTheirLineAndColumn)
{
    const size_t at = GetParam(); // the NUL's offset in the file
    const std::string line = "P1,4423420.28,412318.81,319.80,DR\n";
    std::string file;
    while (file.size() <= at + line.size())
        file += line;
    file[at] = '\0';
    const size_t lineStart = file.rfind('\n', at - 1) + 1;
    const auto expectedLine = static_cast<int64_t>(
                                  std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n'))
                              + 1;
    const auto expectedColumn = static_cast<int64_t>(at - lineStart) + 1; // ASCII before it

    TempFolder folder;
    ImportRequest request;
    request.Input = folder.Write("field.csv", file);
    request.List = folder / "list.txt";
    request.Settings.Columns = ColumnOrder::PENZD;
    request.Settings.Separator = FieldSeparator::Comma;
    auto failure = test::ExpectFailure(FailureKind::BadValue, [&] { ImportPoints(request); });
    EXPECT_EQ(failure.Line(), expectedLine);
    EXPECT_EQ(failure.Column(), expectedColumn);
    EXPECT_FALSE(std::filesystem::exists(request.List));
}

constexpr size_t Block = size_t{1} << 20; // the reader's first block
INSTANTIATE_TEST_SUITE_P(Import, NulBytes, testing::Values(size_t{40}, Block - 1, Block, Block + 5, 3 * Block + 17));

} // namespace
} // namespace chartis
