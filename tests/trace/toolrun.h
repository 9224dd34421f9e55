// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Runs the chartis-trace binary and collects what it wrote.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/trace/traceexpect.h"

namespace chartis::test {

struct ToolRun
{
    int Status = -1; // the exit status; -1 when it did not exit normally
    std::string Output;
    std::string Errors;
    Trace Lines; // of Output
};

// Runs the tool with `arguments`; its standard output and error go to
// files of `folder`. The tool chooses Qt's platform itself, so
// QT_QPA_PLATFORM is taken out of its environment.
ToolRun RunTraceTool(const std::filesystem::path &folder, const std::vector<std::string> &arguments);

} // namespace chartis::test
