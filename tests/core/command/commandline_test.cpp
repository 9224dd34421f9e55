// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/command/commandline.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <streambuf>

#include <gtest/gtest.h>

#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

using test::Outcome;
using test::RunChartis;

// A good build is silent on standard error. The list goes in as text rows of number, X, Y and
// elevation, and the outcome is judged by the size of the database file.
TEST(CommandLine, BuildMakesTheDatabase)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", "1, 1000, 2000, 120.5\n2, 1050.25, 2010.75, 118\n0, 0, 0, 0\n");
    auto outcome = RunChartis({"build", list.string(), (folder / "db.raf").string()});
    EXPECT_EQ(outcome.status, ExitDone) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // 140 bytes: three header records and one record for each of the two points, at 28 bytes a
    // record. The row of zeros ends the list and adds no record.
    EXPECT_EQ(test::ReadFileBytes(folder / "db.raf").size(), 5u * 28);
}

// The arguments are UTF-8, whatever the system's own code page for names.
TEST(CommandLine, BuildTakesGreekNames)
{
    TempFolder folder;
    // The test makes the folder through a path object but names it to the command as UTF-8 text.
    // Both routes must reach the same folder, or the build finds no list.
    const auto greek = folder.Path() / PathFromText("λόφος");
    std::filesystem::create_directory(greek);
    ASSERT_TRUE(test::WriteFileBytes(greek / PathFromText("σημεία.txt"), "1, 1000, 2000, 120.5\n0, 0, 0, 0\n"));
    const std::string greekFolder = PathText(folder.Path()) + "/λόφος/";
    auto outcome = RunChartis({"build", greekFolder + "σημεία.txt", greekFolder + "βάση.raf"});
    EXPECT_EQ(outcome.status, ExitDone) << outcome.err;
    // 112 bytes: three header records and the one point.
    EXPECT_EQ(test::ReadFileBytes(greek / PathFromText("βάση.raf")).size(), 4u * 28);
}

// A list that is not there is a failure of the run, not of the way the command was typed, so the
// status is ExitFailed and not ExitUsage. No database may be left behind.
TEST(CommandLine, AFailedBuildGivesOneAndItsGreekMessage)
{
    TempFolder folder;
    auto outcome = RunChartis({"build", (folder / "missing.txt").string(), (folder / "db.raf").string()});
    EXPECT_EQ(outcome.status, ExitFailed);
    EXPECT_NE(outcome.err.find("missing.txt"), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "db.raf"));
}

// One wrong command line and what must be said about it.
struct UsageCase
{
    // Becomes the end of the test's name, so it must be unique among the rows and made of letters
    // and digits.
    const char *name;
    std::vector<std::string> arguments;
    const char *said; // part of standard error
};

class CommandLineUsage : public testing::TestWithParam<UsageCase>
{
};

// Runs once for each row below. Standard output must stay empty, so that a script reading the
// result never takes a complaint for one.
TEST_P(CommandLineUsage, GivesTwoAndSaysWhy)
{
    auto outcome = RunChartis(GetParam().arguments);
    EXPECT_EQ(outcome.status, ExitUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(GetParam().said), std::string::npos) << outcome.err;
}

// The test makes none of the files named here, and still the status must be ExitUsage: the
// arguments are judged before a file is opened. "TooMany" gives three names to a command that
// takes two, and the message quotes the third. "a.dxf.txt" holds .dxf but does not end in it, and
// "dxf" has the letters without the dot. The last row also gives the output in its long form,
// joined by "=".
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineUsage,
    testing::Values(UsageCase{"UnknownCommand", {"draw", "a", "b"}, "άγνωστη εντολή «draw»"},
                    UsageCase{"TooFew", {"build", "list.txt"}, "Χρήση / Usage: chartis build LIST DATABASE"},
                    UsageCase{"TooMany", {"build", "a", "b", "c"}, "«c»"},
                    UsageCase{"UnknownOption", {"build", "--fast", "a", "b"}, "άγνωστη επιλογή «--fast»"},
                    UsageCase{"DxfWithoutItsEnding",
                              {"dxf", "a.raf", "a.img", "-o", "a.img"},
                              "το αρχείο εξόδου «a.img» πρέπει να τελειώνει σε .dxf"},
                    UsageCase{"DxfEndingInsideTheName", {"dxf", "a.raf", "a.img", "-o", "a.dxf.txt"}, "σε .dxf"},
                    UsageCase{"DxfNoEnding", {"dxf", "a.raf", "a.img", "--output=dxf"}, "«dxf»"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(CommandLine, HelpAndVersion)
{
    // Help is a result and not an error: it goes to standard output with ExitDone, in Greek and in
    // English.
    auto help = RunChartis({"--help"});
    EXPECT_EQ(help.status, ExitDone);
    EXPECT_NE(help.out.find("Χρήση: chartis"), std::string::npos);
    EXPECT_NE(help.out.find("Usage: chartis"), std::string::npos);
    EXPECT_NE(help.out.find("chartis build LIST DATABASE"), std::string::npos);
    auto version = RunChartis({"--version"});
    EXPECT_EQ(version.status, ExitDone);
    // Compared whole, line end included, so this text has to change together with the program's
    // version.
    EXPECT_EQ(version.out, "chartis 1.0.0\n");
    // build wants two names and gets none here; the request for help must win over the count of
    // arguments.
    auto commandHelp = RunChartis({"build", "--help"});
    EXPECT_EQ(commandHelp.status, ExitDone);
    EXPECT_NE(commandHelp.out.find("build LIST DATABASE"), std::string::npos);
}

// Calls the parser directly, with its own options, so the test does not depend on those of a real
// command.
TEST(CommandLine, ParsesValuesFlagsAndTheEndOfOptions)
{
    // "a" is positional, "--scale" takes the next argument, "--paper=A3" is split at its "=", and
    // "--landscape" stands alone. After "--" nothing is an option, so "--b" ends up as the second
    // positional argument.
    std::vector<std::string> arguments{"a", "--scale", "500", "--paper=A3", "--landscape", "--", "--b"};
    const std::string_view values[] = {"--scale", "--paper"};
    const std::string_view flags[] = {"--landscape"};
    auto parsed = ParseArguments(arguments, values, flags, 1, 2);
    EXPECT_EQ(parsed.Positional, (std::vector<std::string>{"a", "--b"}));
    EXPECT_EQ(parsed.Value("--scale"), "500");
    EXPECT_EQ(parsed.Value("--paper"), "A3");
    // An option that was not given yields the fallback the caller passes.
    EXPECT_EQ(parsed.Value("--grid", "auto"), "auto");
    EXPECT_TRUE(parsed.Has("--landscape"));
    // The arguments end where the value of --scale should stand, so parsing must throw and not
    // hand back an empty value.
    std::vector<std::string> missing{"a", "--scale"};
    EXPECT_THROW(ParseArguments(missing, values, flags, 1, 2), UsageError);
}

// Three points and the row of zeros that ends the list. Tests also compare their files with this
// string, so it must be exactly what they write.
const std::string SmallList = "1, 1000, 2000, 120.5\n2, 1050.25, 2010.75, 118\n3, 990, 2080.5, 131.2\n0, 0, 0, 0\n";
// The first instruction uses points 1 and 2, which SmallList must keep defining; the L row of
// zeros ends the map.
const std::string SmallMap = "L, 1, 1, 2\nS, 25, 3, 0\nL, 0, 0, 0\n";

// Any case of the ending is a DXF file's.
TEST(CommandLine, DxfTakesItsEndingInAnyCase)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", SmallList);
    auto map = folder.Write("map.img", SmallMap);
    // An assertion that stops the test, because without a database each export below would fail
    // for the wrong reason.
    ASSERT_EQ(RunChartis({"build", list.string(), (folder / "db.raf").string()}).status, ExitDone);
    for (const char *name : {"a.dxf", "b.DXF", "c.Dxf"}) {
        auto outcome = RunChartis({"dxf", (folder / "db.raf").string(), map.string(), "-o", (folder / name).string()});
        EXPECT_EQ(outcome.status, ExitDone) << name << ": " << outcome.err;
        // A DXF file closes with EOF, so this ending shows that the export was written through to
        // its last line.
        EXPECT_TRUE(test::ReadFileBytes(folder / name).ends_with("EOF\n")) << name;
    }
}

// An export only reads its database: a missing one is refused, and no
// file appears, neither the database nor the export.
TEST(CommandLine, DxfOfAMissingDatabaseMakesNoFile)
{
    // The folder starts empty and gets the map alone, so the missing database is the one thing
    // that can stop the run.
    TempFolder folder;
    auto map = folder.Write("map.img", SmallMap);
    auto outcome = RunChartis({"dxf", (folder / "db.raf").string(), map.string(), "-o", (folder / "a.dxf").string()});
    EXPECT_EQ(outcome.status, ExitFailed);
    // The whole message is compared. PathText gives the path as UTF-8, the form the message is
    // written in.
    EXPECT_EQ(outcome.err, "Η σχεδίαση δεν ξεκίνησε: δεν ανοίγει η βάση δεδομένων «" + PathText(folder / "db.raf")
                               + "»: το αρχείο ή ο φάκελός του δεν υπάρχει\n");
    // Opening a missing file in a mode that creates it would leave an empty database here.
    EXPECT_FALSE(std::filesystem::exists(folder / "db.raf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.dxf"));
}

// An output that names one of the command's inputs, by its own name, a
// symbolic link or a hard link, is refused before anything is written.
struct SameFileCase
{
    const char *name;
    // Also chooses the command: "list.txt" runs build, the other two run dxf.
    const char *input;  // "list.txt", "db.raf" or "map.img"
    // With "name" no link is made, so the output has to be the input's own name.
    const char *how;    // "name", "symbolic" or "hard"
    // For dxf it must end in .dxf, in any case of letters; otherwise the command stops earlier
    // with ExitUsage and the comparison of files is never reached.
    const char *output; // the name of the output, or of the link
    const char *said;   // the message after the output's name
};

class OutputOverInput : public testing::TestWithParam<SameFileCase>
{
};

// Builds a real database, lays the output over one input as the row says, runs the command that
// reads this input, and then compares all three files with what they held before.
TEST_P(OutputOverInput, IsRefusedAndEveryInputStays)
{
    const auto &row = GetParam();
    // Some systems or accounts may not create symbolic links; the row is then skipped instead of
    // failing on its own preparation.
    if (std::string_view(row.how) == "symbolic" && !test::SymbolicLinksWork())
        GTEST_SKIP() << "no symbolic links here";
    TempFolder folder;
    auto list = folder.Write("list.txt", SmallList);
    auto map = folder.Write("map.img", SmallMap);
    ASSERT_EQ(RunChartis({"build", list.string(), (folder / "db.raf").string()}).status, ExitDone);
    // Kept from before the command, since the database's bytes come from the build and no constant
    // holds them.
    const std::string database = test::ReadFileBytes(folder / "db.raf");
    auto output = folder / row.output;
    // A symbolic link stores its target as text that is resolved from the link's own folder, so
    // the bare name is enough. A hard link is made at once from an existing file, and a bare name
    // would be looked for in the current directory.
    if (std::string_view(row.how) == "symbolic")
        std::filesystem::create_symlink(row.input, output);
    else if (std::string_view(row.how) == "hard")
        std::filesystem::create_hard_link(folder / row.input, output);
    std::vector<std::string> arguments = {"dxf", (folder / "db.raf").string(), map.string(), "-o", output.string()};
    if (std::string_view(row.input) == "list.txt")
        arguments = {"build", list.string(), output.string()};
    auto outcome = RunChartis(arguments);
    // The names are well formed, and what is wrong shows only in the file system, so this is a
    // failure and not a usage error.
    EXPECT_EQ(outcome.status, ExitFailed);
    EXPECT_NE(outcome.err.find(row.said), std::string::npos) << outcome.err;
    // Read by their own names: a write that went through a link would show up here as changed
    // bytes.
    EXPECT_EQ(test::ReadFileBytes(list), SmallList);
    EXPECT_EQ(test::ReadFileBytes(map), SmallMap);
    EXPECT_EQ(test::ReadFileBytes(folder / "db.raf"), database);
}

// Each expected text starts with the "»" that closes the output's name, so it is matched right
// after that name. The hard link needs its row because it has no target to follow: resolving the
// path shows nothing, and the two names must be compared as files.
INSTANTIATE_TEST_SUITE_P(Commands, OutputOverInput,
                         testing::Values(SameFileCase{"DxfOverTheMapThroughALink", "map.img", "symbolic", "map.dxf",
                                                      "» είναι το ίδιο αρχείο με το αρχείο χάρτη «"},
                                         SameFileCase{"DxfOverTheMapThroughAHardLink", "map.img", "hard", "map.dxf",
                                                      "» είναι το ίδιο αρχείο με το αρχείο χάρτη «"},
                                         SameFileCase{"DxfOverTheDatabaseThroughALink", "db.raf", "symbolic", "DB.DXF",
                                                      "» είναι το ίδιο αρχείο με τη βάση δεδομένων «"},
                                         SameFileCase{
                                             "BuildOverTheListThroughALink", "list.txt", "symbolic", "list.raf",
                                             "» είναι το ίδιο αρχείο· διάλεξε άλλο αρχείο για τη βάση δεδομένων"}),
                         [](const auto &row) { return std::string(row.param.name); });

// Standard output on a full disk (chartis check > /dev/full): what is
// written waits in the buffer, and its flush fails.
class FullBuffer : public std::streambuf
{
protected:
    // Reports every character as taken, so that writing itself never fails.
    std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
    // The buffer has no room of its own, so single characters arrive here. not_eof turns even the
    // end-of-file value into another one, because returning that value would mean failure.
    int overflow(int c) override { return traits_type::not_eof(c); }
    // Reached when the stream is flushed; -1 makes the stream set its bad state. A command that
    // never flushes or never looks at the state afterwards would pass for successful.
    int sync() override
    {
        // The message takes its reason from errno: ENOSPC becomes the words about no space left on
        // the disk.
        errno = ENOSPC;
        return -1;
    }
};

// What a command says on standard output is its result: one that cannot
// be written fails it, with a message, whatever the command.
TEST(CommandLine, StandardOutputThatCannotBeWrittenFailsTheCommand)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", SmallList);
    auto map = folder.Write("map.img", SmallMap);
    // Help, version and both forms of the report, so that each kind of result passes through the
    // full buffer.
    const std::vector<std::vector<std::string>> commands{{"--help"},
                                                         {"--version"},
                                                         {"build", "--help"},
                                                         {"check", list.string(), map.string()},
                                                         {"check", list.string(), map.string(), "--format", "json"}};
    for (const auto &arguments : commands) {
        // Names the command in a failure message; "--help" stands alone, hence the test of the
        // size.
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        FullBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        // Called directly and not through RunChartis, because the test must supply the output
        // stream itself.
        EXPECT_EQ(RunCommandLine(arguments, {}, out, err), ExitFailed);
        EXPECT_EQ(err.str(), "δεν γράφτηκε ολόκληρη η έξοδος της εντολής (τυπική έξοδος): δεν υπάρχει άλλος χώρος "
                             "στον δίσκο\n");
    }
}

// Control characters from names and files are shown, not sent to the
// terminal: an escape sequence in a file name would retitle or clear it.
TEST(CommandLine, ControlCharactersInMessagesAndReportsAreShownEscaped)
{
    TempFolder folder;
    // ESC ]0; up to the BEL sets a terminal's title, and ESC [2J clears the screen. A hex escape
    // in C++ runs on while hex digits follow; here "]", a backslash and "[" end them, which
    // matters if the text is changed.
    const std::string hostile = "x\x1B]0;pwned\x07\x1B[2J";
    // What the user should see: each control byte as four plain characters, so ESC becomes a
    // backslash, x, 1 and B.
    const std::string shown = "x\\x1B]0;pwned\\x07\\x1B[2J";
    // The file is never created, so this also works where file names may not hold control
    // characters. The build fails on it and quotes its name.
    auto failed = RunChartis({"build", (folder / (hostile + ".txt")).string(), (folder / "db.raf").string()});
    EXPECT_EQ(failed.status, ExitFailed);
    EXPECT_EQ(failed.err.find('\x1B'), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find(shown + ".txt"), std::string::npos) << failed.err;

    // The same text as a command and then as an option: usage errors quote what was typed and must
    // escape it too.
    auto unknown = RunChartis({hostile});
    EXPECT_EQ(unknown.status, ExitUsage);
    EXPECT_NE(unknown.err.find("«" + shown + "»"), std::string::npos) << unknown.err;
    auto option = RunChartis({"build", "--" + hostile, "a", "b"});
    EXPECT_EQ(option.status, ExitUsage);
    EXPECT_NE(option.err.find("«--" + shown + "»"), std::string::npos) << option.err;

    // A value of the list: escaped in the text report, as it is in JSON.
    auto list = folder.Write("list.txt", "1, 1000" + hostile + ", 2000, 1\n0, 0, 0, 0\n");
    // The X value is no number, so the check fails and the report quotes the value.
    auto text = RunChartis({"check", list.string()});
    EXPECT_EQ(text.status, ExitFailed);
    EXPECT_EQ(text.out.find('\x1B'), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(shown), std::string::npos) << text.out;
    auto json = RunChartis({"check", list.string(), "--format", "json"});
    EXPECT_NE(json.out.find("\\u001b]0;pwned\\u0007\\u001b[2J"), std::string::npos) << json.out;
    // The searched text is two backslashes and x1B: what would come out if the value were escaped
    // for the terminal first and then again for JSON.
    EXPECT_EQ(json.out.find("\\\\x1B"), std::string::npos) << json.out;
}

// A record of the database as it lies in the file: number, X, Y, elevation.
std::string Record(int32_t number, double x, double y, double elevation)
{
    // Four bytes for the number and three times eight for the doubles, with no gaps. The doubles
    // start at 4, 12 and 20, so a plain struct would normally be padded and not match; memcpy also
    // does not mind the odd alignment.
    std::string bytes(28, '\0');
    std::memcpy(bytes.data(), &number, 4);
    std::memcpy(bytes.data() + 4, &x, 8);
    std::memcpy(bytes.data() + 12, &y, 8);
    std::memcpy(bytes.data() + 20, &elevation, 8);
    return bytes;
}

// A header whose corners are ±1e308: their distance is no double, and no
// number of the DXF file may say "inf".
TEST(CommandLine, DxfRefusesWhatNoNumberCanSay)
{
    // Record copies the machine's own byte order, while the file holds its numbers in
    // little-endian order.
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the records are written as this machine holds them";
    TempFolder folder;
    // Three header records, then two ordinary points. From -1e308 to 1e308 is 2e308, above the
    // largest double of about 1.8e308, so the subtraction gives infinity although each corner is a
    // valid number.
    auto database = folder.Write("db.raf", Record(2, 0, 0, 0) + Record(2, -1e308, 1e308, 0)
                                               + Record(2, 1e308, -1e308, 0) + Record(1, 10, 20, 5)
                                               + Record(2, 30, 40, 6));
    auto map = folder.Write("map.img", "L, 1, 1, 2\nS, 25, 1, 0\nL, 0, 0, 0\n");
    auto outcome = RunChartis({"dxf", database.string(), map.string(), "-o", (folder / "a.dxf").string()});
    EXPECT_EQ(outcome.status, ExitFailed);
    EXPECT_EQ(outcome.err, "Η σχεδίαση δεν ξεκίνησε: υπερχείλιση: ένας αριθμός του αρχείου DXF "
                           "βγαίνει άπειρος, γιατί οι γωνίες στην κεφαλίδα της βάσης απέχουν περισσότερο απ' όσο χωρά "
                           "σε αριθμό (έλεγξε τις συντεταγμένες της βάσης)\n");
    // The refusal must come before an output file is left in place.
    EXPECT_FALSE(std::filesystem::exists(folder / "a.dxf"));
}

} // namespace
} // namespace chartis
