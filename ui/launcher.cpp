// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// chartis as it starts, where the program comes in two (CHARTIS_HAND_OVER):
// this one loads no Qt library, so that a command that needs nothing but
// the core (build, check, dxf, --help, --version) costs what the command
// costs. The windows (no arguments) and the commands that paint are handed
// over to the Qt program of the same installation, CHARTIS_QT_PROGRAM from
// this program's own folder, which takes this process's place with the
// same arguments (main.cpp).

#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "core/command/commandline.h"
#include "core/command/handover.h"
#include "core/text/failure.h"

namespace {

[[noreturn]] void HandOverToQt(char *const argv[])
{
    chartis::HandOver(chartis::ProgramBesideThisOne(CHARTIS_QT_PROGRAM), argv);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc <= 1) {
        try {
            HandOverToQt(argv);
        } catch (const chartis::Failure &failure) {
            std::cerr << failure.Text() << "\n";
            return chartis::ExitFailed;
        }
    }
    // A painted command's --help is answered here; all else about it the
    // Qt program sorts out, from the same arguments.
    auto painted = chartis::PaintedCommands();
    for (auto &command : painted)
        command.Run = [argv](std::span<const std::string>, std::ostream &, std::ostream &) -> int {
            HandOverToQt(argv);
        };
    auto arguments = chartis::CommandLineArguments(argc, argv);
    return chartis::RunCommandLine(arguments, painted, std::cout, std::cerr);
}
