// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/command/commandline.h"

#include <sstream>

#include <gtest/gtest.h>

#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

using test::TempFolder;

struct Outcome
{
    int status;
    std::string out;
    std::string err;
};

Outcome RunChartis(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    int status = RunCommandLine(arguments, {}, out, err);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, BuildMakesTheDatabase)
{
    TempFolder folder;
    auto list = folder.Write("list.txt", "1, 1000, 2000, 120.5\n2, 1050.25, 2010.75, 118\n0, 0, 0, 0\n");
    auto outcome = RunChartis({"build", list.string(), (folder / "db.raf").string()});
    EXPECT_EQ(outcome.status, ExitDone) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(test::ReadFileBytes(folder / "db.raf").size(), 5u * 28);
}

// The arguments are UTF-8, whatever the system's own code page for names.
TEST(CommandLine, BuildTakesGreekNames)
{
    TempFolder folder;
    const auto greek = folder.Path() / PathFromText("λόφος");
    std::filesystem::create_directory(greek);
    ASSERT_TRUE(test::WriteFileBytes(greek / PathFromText("σημεία.txt"), "1, 1000, 2000, 120.5\n0, 0, 0, 0\n"));
    const std::string greekFolder = PathText(folder.Path()) + "/λόφος/";
    auto outcome = RunChartis({"build", greekFolder + "σημεία.txt", greekFolder + "βάση.raf"});
    EXPECT_EQ(outcome.status, ExitDone) << outcome.err;
    EXPECT_EQ(test::ReadFileBytes(greek / PathFromText("βάση.raf")).size(), 4u * 28);
}

TEST(CommandLine, AFailedBuildGivesOneAndItsGreekMessage)
{
    TempFolder folder;
    auto outcome = RunChartis({"build", (folder / "missing.txt").string(), (folder / "db.raf").string()});
    EXPECT_EQ(outcome.status, ExitFailed);
    EXPECT_NE(outcome.err.find("missing.txt"), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "db.raf"));
}

struct UsageCase
{
    const char *name;
    std::vector<std::string> arguments;
    const char *said; // part of standard error
};

class CommandLineUsage : public testing::TestWithParam<UsageCase>
{
};

TEST_P(CommandLineUsage, GivesTwoAndSaysWhy)
{
    auto outcome = RunChartis(GetParam().arguments);
    EXPECT_EQ(outcome.status, ExitUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(GetParam().said), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineUsage,
    testing::Values(UsageCase{"UnknownCommand", {"draw", "a", "b"}, "άγνωστη εντολή «draw»"},
                    UsageCase{"TooFew", {"build", "list.txt"}, "Χρήση / Usage: chartis build LIST DATABASE"},
                    UsageCase{"TooMany", {"build", "a", "b", "c"}, "«c»"},
                    UsageCase{"UnknownOption", {"build", "--fast", "a", "b"}, "άγνωστη επιλογή «--fast»"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(CommandLine, HelpAndVersion)
{
    auto help = RunChartis({"--help"});
    EXPECT_EQ(help.status, ExitDone);
    EXPECT_NE(help.out.find("Χρήση: chartis"), std::string::npos);
    EXPECT_NE(help.out.find("Usage: chartis"), std::string::npos);
    EXPECT_NE(help.out.find("chartis build LIST DATABASE"), std::string::npos);
    auto version = RunChartis({"--version"});
    EXPECT_EQ(version.status, ExitDone);
    EXPECT_EQ(version.out, "chartis 1.0.0\n");
    auto commandHelp = RunChartis({"build", "--help"});
    EXPECT_EQ(commandHelp.status, ExitDone);
    EXPECT_NE(commandHelp.out.find("build LIST DATABASE"), std::string::npos);
}

TEST(CommandLine, ParsesValuesFlagsAndTheEndOfOptions)
{
    std::vector<std::string> arguments{"a", "--scale", "500", "--paper=A3", "--landscape", "--", "--b"};
    const std::string_view values[] = {"--scale", "--paper"};
    const std::string_view flags[] = {"--landscape"};
    auto parsed = ParseArguments(arguments, values, flags, 1, 2);
    EXPECT_EQ(parsed.Positional, (std::vector<std::string>{"a", "--b"}));
    EXPECT_EQ(parsed.Value("--scale"), "500");
    EXPECT_EQ(parsed.Value("--paper"), "A3");
    EXPECT_EQ(parsed.Value("--grid", "auto"), "auto");
    EXPECT_TRUE(parsed.Has("--landscape"));
    std::vector<std::string> missing{"a", "--scale"};
    EXPECT_THROW(ParseArguments(missing, values, flags, 1, 2), UsageError);
}

} // namespace
} // namespace chartis
