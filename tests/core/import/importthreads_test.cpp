// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The import read by several threads, in blocks of the file: whatever the
// threads and the blocks, the same list, names table and map file byte for
// byte, the same report, and the same failure at the same line and column,
// where lines, quoted fields, CRLF ends and long lines lie across the ends
// of the blocks.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/import/importpoints.h"
#include "core/text/failure.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

// How the file is read: threads beside the caller's, and the bytes of a
// block (0: the program's own, a block larger than these files).
struct Reading
{
    int Threads;
    size_t BlockBytes;
};
const std::vector<Reading> Readings{{1, 0}, {1, 16}, {3, 16}, {4, 37}, {8, 100}, {2, 1000}};

// What an import gave: its outputs' bytes and its report, or its failure.
struct Outcome
{
    std::string List, Names, Map, Report, Failure;
    std::vector<std::string> Files; // in the folder afterwards
};

// Each import in the same folder, made anew: the reports name the same
// files.
Outcome Import(const TempFolder &scratch, const std::string &file, bool skipBadRows, const Reading &reading)
{
    const auto folder = scratch / "import";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    ImportRequest request;
    request.Input = folder / "field.csv";
    EXPECT_TRUE(test::WriteFileBytes(request.Input, file));
    request.List = folder / "list.txt";
    request.MapFile = folder / "map.img";
    request.SkipBadRows = skipBadRows;
    request.Threads = reading.Threads;
    request.BlockBytes = reading.BlockBytes;
    Outcome outcome;
    try {
        auto result = ImportPoints(request);
        outcome.Report = ImportResultText(request, result);
        outcome.List = test::ReadFileBytes(request.List);
        outcome.Map = test::ReadFileBytes(request.MapFile);
        if (result.Renumbered)
            outcome.Names = test::ReadFileBytes(result.NamesTable);
    } catch (const Failure &failure) {
        outcome.Failure = failure.Text();
    }
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        outcome.Files.push_back(entry.path().filename().string());
    std::sort(outcome.Files.begin(), outcome.Files.end());
    return outcome;
}

struct BlocksCase
{
    const char *name;
    std::string file;
    bool skipBadRows = false;
    std::string expected = ""; // in the report, or in the failure
};

void PrintTo(const BlocksCase &param, std::ostream *out) { *out << param.name; }

// A spreadsheet's export: a byte-order mark, a header, CRLF, decimal
// commas, names that are no numbers (one repeated far from the first), a
// chain that runs over many lines, quoted descriptions with the separator
// in them, rows of separators alone, and a line far longer than a block.
std::string Spreadsheet()
{
    std::string file = "\xEF\xBB\xBFΣημείο;N;E;Z;Κωδικός\r\n";
    for (int k = 1; k <= 240; ++k) {
        std::string name = k == 200 ? "ST17" : "ST" + std::to_string(k);
        std::string code = k % 11 == 0   ? "\"ΥΨ; στη γωνία\""
                           : k % 7 == 0  ? "ΧΡΩΜΑ"
                           : k % 5 == 0  ? "ΥΨ"
                           : k % 13 == 0 ? std::string("ΣΠ ") + std::string(300, 'x')
                                         : "ΔΡ" + std::to_string(k / 40);
        file += name;
        file += ";4423" + std::to_string(100 + k);
        file += ",25;412" + std::to_string(300 + k);
        file += ",5;" + std::to_string(k);
        file += ",125;" + code;
        file += "\r\n";
        if (k % 17 == 0)
            file += ";;;;\r\n";
    }
    return file;
}

// Lines that end in CR alone, point numbers with repeats.
std::string OldMac()
{
    std::string file;
    for (int k = 1; k <= 150; ++k)
        file += std::to_string(k % 60 + 1) + "," + std::to_string(4423000 + k) + ".5," + std::to_string(412000 + k)
                + ",10.25,ΔΡ1\r";
    return file;
}

// Point numbers; the rows `bad` have a letter for their X.
std::string Numbered(int rows, std::vector<int> bad)
{
    std::string file;
    for (int k = 1; k <= rows; ++k) {
        bool wrong = std::find(bad.begin(), bad.end(), k) != bad.end();
        file += std::to_string(k) + ",4423" + std::to_string(100 + k) + "," + (wrong ? "x" : "412318") + ","
                + std::to_string(k) + ",ΥΨ\n";
    }
    return file;
}

std::string WithNul(int line)
{
    std::string file = Numbered(150, {});
    size_t at = 0;
    for (int k = 1; k < line; ++k)
        at = file.find('\n', at) + 1;
    file[at + 4] = '\0';
    return file;
}

std::string Gsi()
{
    auto padded = [](int value, size_t digits) {
        std::string text = std::to_string(value);
        return std::string(digits - text.size(), '0') + text;
    };
    std::string file;
    for (int k = 1; k <= 120; ++k) {
        file += "11" + padded(k, 4) + "+" + padded(k, 8) + " 81..10+00412318 82..10+04423420 83..10+00000319\n";
        if (k % 9 == 0)
            file += "11" + padded(k, 4) + "+" + padded(k, 8) + " 21.324+09000000 22.324+09000000\n";
    }
    return file;
}

std::string Unnamed()
{
    std::string file;
    for (int k = 1; k <= 200; ++k)
        file += "4423" + std::to_string(100 + k) + "\t412" + std::to_string(300 + k) + "\t" + std::to_string(k) + "\n";
    return file;
}

class Blocks : public testing::TestWithParam<BlocksCase>
{
};

TEST_P(Blocks, GiveWhatOneBlockGives)
{
    const auto &param = GetParam();
    TempFolder folder;
    const Outcome whole = Import(folder, param.file, param.skipBadRows, Readings.front());
    EXPECT_NE((whole.Failure.empty() ? whole.Report : whole.Failure).find(param.expected), std::string::npos)
        << whole.Report << whole.Failure;
    for (const auto &reading : Readings) {
        SCOPED_TRACE(testing::Message() << reading.Threads << " threads, blocks of " << reading.BlockBytes);
        const Outcome parts = Import(folder, param.file, param.skipBadRows, reading);
        EXPECT_EQ(parts.Failure, whole.Failure);
        EXPECT_EQ(parts.List, whole.List);
        EXPECT_EQ(parts.Names, whole.Names);
        EXPECT_EQ(parts.Map, whole.Map);
        EXPECT_EQ(parts.Report, whole.Report);
        EXPECT_EQ(parts.Files, whole.Files);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Import, Blocks,
    testing::Values(BlocksCase{"SpreadsheetExport", Spreadsheet(), false, "«ST17» στις γραμμές 18, 212"},
                    BlocksCase{"LinesEndingInCarriageReturns", OldMac(), false,
                               "Ο χάρτης χρησιμοποιεί την τελευταία εμφάνιση"},
                    BlocksCase{"FailureInALaterBlock", Numbered(200, {150, 180}), false,
                               "η γραμμή 150 (στήλη 13) στο αρχείο σημείων"},
                    BlocksCase{"BadRowsLeftOutFromSeveralBlocks", Numbered(200, {3, 90, 91, 199}), true,
                               "γραμμή 199, στήλη 13: το X"},
                    BlocksCase{"NulByteInALaterBlock", WithNul(120), false, "γραμμή 120"},
                    BlocksCase{"GsiWords", Gsi(), false, "Παραλείφθηκαν 13 μπλοκ GSI"},
                    BlocksCase{"NoNames", Unnamed(), false, "αριθμήθηκαν 1 έως 200"},
                    BlocksCase{"NoLineEndAfterTheLastRow", Unnamed().substr(0, Unnamed().size() - 1), false,
                               "αριθμήθηκαν 1 έως 200"}),
    [](const testing::TestParamInfo<BlocksCase> &param) { return param.param.name; });

TEST(ImportBlocks, ACancelInALaterBlockWritesNothing)
{
    TempFolder folder;
    std::string field;
    for (int i = 1; i <= 3 * ImportProgressRows; ++i)
        field += "P" + std::to_string(i) + "," + std::to_string(4423420 + i) + ",412318," + std::to_string(i) + ",ΔΡ\n";
    ImportRequest request;
    request.Input = folder.Write("field.csv", field);
    request.List = folder / "list.txt";
    request.MapFile = folder / "map.img";
    request.Threads = 4;
    request.BlockBytes = 4096;
    std::vector<ImportProgressReport> told;
    auto result = ImportPoints(request, [&](const ImportProgressReport &report) {
        told.push_back(report);
        return report.Rows < 2 * ImportProgressRows;
    });
    EXPECT_TRUE(result.Cancelled);
    ASSERT_EQ(told.size(), 2u);
    // The bytes read are those up to the end of the row told.
    for (const auto &report : told) {
        size_t end = 0;
        for (int64_t line = 0; line < report.Rows; ++line)
            end = field.find('\n', end) + 1;
        EXPECT_EQ(report.BytesRead, static_cast<int64_t>(end));
        EXPECT_EQ(report.TotalBytes, static_cast<int64_t>(field.size()));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

} // namespace
} // namespace chartis
