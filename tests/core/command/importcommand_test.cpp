// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <sstream>

#include <gtest/gtest.h>

#include "core/command/commandline.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

using test::Outcome;
using test::RunChartis;

// Gives the importer no hints, so separator, decimal sign, header and columns must all be found
// from the file itself.
TEST(ImportCommand, WritesTheListAndTheMapAndSaysWhatItGuessed)
{
    TempFolder folder;
    // The header puts N before E, the decimals use a comma, the names are not numbers and the
    // lines end in CR LF, so each of these has to be worked out.
    auto field = folder.Write("field.csv", "P;N;E;Z;D\r\nST1;4423420,28;412318,81;319,8;ΔΡ\r\n"
                                           "ST2;4423421,5;412320,1;320;ΔΡ\r\n");
    auto list = PathText(folder / "list.txt");
    auto map = PathText(folder / "map.img");
    auto outcome = RunChartis({"import", PathText(field), "-o", list, "--map", map});
    ASSERT_EQ(outcome.status, ExitDone) << outcome.err;
    // ST1 becomes point 1. Its E, 412318,81, moves in front of its N, 4423420,28, because the list
    // wants X before Y, and the commas become points.
    EXPECT_EQ(test::ReadFileBytes(folder / "list.txt"),
              "1, 412318.81, 4423420.28, 319.8\n2, 412320.1, 4423421.5, 320\n0, 0, 0, 0\n");
    // Both rows carry the same description, and they come out as one instruction from point 1 to
    // point 2.
    EXPECT_EQ(test::ReadFileBytes(folder / "map.img"), "D, 4, 1, 2\nL, 0, 0, 0\n");
    EXPECT_EQ(test::ReadFileBytes(folder / "list-names.txt"), "νέος, παλιός, γραμμή\n1, ST1, 2\n2, ST2, 3\n");
    for (const char *said : {"  Διαχωριστικό: ερωτηματικό (;)", "  Υποδιαστολή: κόμμα (,)",
                             "  Στήλες: PNEZD — αριθμός σημείου, Y (Βόρεια), X (Ανατολικά), υψόμετρο, περιγραφή — από "
                             "την επικεφαλίδα «P;N;E;Z;D»",
                             "  1 ← «ST1» (γραμμή 2)\n"})
        EXPECT_NE(outcome.out.find(said), std::string::npos) << said << "\n" << outcome.out;
    // Once more: the files are there now.
    auto again = RunChartis({"import", PathText(field), "-o", list});
    // The list alone is enough for the refusal, since no map is asked for this time.
    EXPECT_EQ(again.status, ExitFailed);
    EXPECT_NE(again.err.find("υπάρχει ήδη"), std::string::npos) << again.err;
    // The columns given here override the header: the second column is now read as E.
    auto forced = RunChartis({"import", PathText(field), "-o", list, "--force", "--columns", "PENZD"});
    EXPECT_EQ(forced.status, ExitDone) << forced.err;
    // X and Y have changed places against the first import, which proves both that the given
    // columns won and that the old list was replaced.
    EXPECT_EQ(test::ReadFileBytes(folder / "list.txt"),
              "1, 4423420.28, 412318.81, 319.8\n2, 4423421.5, 412320.1, 320\n0, 0, 0, 0\n");
}

// Lower case "penz" is accepted as a column order too.
TEST(ImportCommand, EveryGuessCanBeGiven)
{
    TempFolder folder;
    // The first line would not parse as a point and is dropped by --skip 1. With a space as
    // separator the comma is free to be the decimal sign, so "1000,5" becomes 1000.5. The names 5
    // and 6 are numbers and are kept.
    auto field = folder.Write("field.txt", "# station 1\n5 1000,5 2000,25 100\n6 1001 2001 101\n");
    auto outcome = RunChartis({"import", PathText(field), "-o", PathText(folder / "list.txt"), "--columns", "penz",
                               "--separator", "space", "--decimal", "comma", "--skip", "1", "--encoding", "utf-8"});
    ASSERT_EQ(outcome.status, ExitDone) << outcome.err;
    EXPECT_EQ(test::ReadFileBytes(folder / "list.txt"), "5, 1000.5, 2000.25, 100\n6, 1001, 2001, 101\n0, 0, 0, 0\n");
    // The report must say that the header was given and not guessed.
    EXPECT_NE(outcome.out.find("Επικεφαλίδα: παραλείπονται 1 γραμμή στην αρχή (όπως δόθηκε)"), std::string::npos)
        << outcome.out;
}

// Another test file has a struct of this name; the unnamed namespace keeps the two apart when both
// are linked into one program.
struct UsageCase
{
    const char *name;
    std::vector<std::string> arguments;
    const char *said;
};

// GoogleTest finds this by the namespace of its argument, so it must stay beside the struct.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const UsageCase &param, std::ostream *out) { *out << param.name; }

class ImportUsage : public testing::TestWithParam<UsageCase>
{
};

// Wants both the reason and the usage line of import itself. No in.csv is made, so the refusal has
// to come before the input is opened.
TEST_P(ImportUsage, IsRefusedWithTwo)
{
    auto outcome = RunChartis(GetParam().arguments);
    EXPECT_EQ(outcome.status, ExitUsage);
    EXPECT_NE(outcome.err.find(GetParam().said), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("Χρήση / Usage: chartis import IN -o LIST"), std::string::npos);
}

// In "NegativeSkip" the -1 must be taken as the value of --skip and refused as such, not as an
// unknown option. In "CodesWithoutAMap" each option is valid alone, but --codes needs --map beside
// it.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ImportUsage,
    testing::Values(UsageCase{"NoOutput", {"import", "in.csv"}, "λείπει ο κατάλογος συντεταγμένων"},
                    UsageCase{"UnknownColumns",
                              {"import", "in.csv", "-o", "l.txt", "--columns", "XYZ"},
                              "η τιμή «XYZ» του --columns δεν υπάρχει"},
                    UsageCase{"NegativeSkip", {"import", "in.csv", "-o", "l.txt", "--skip", "-1"}, "το --skip θέλει"},
                    UsageCase{"CodesWithoutAMap",
                              {"import", "in.csv", "-o", "l.txt", "--codes", "c.txt"},
                              "το --codes χρειάζεται και το --map"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace chartis
