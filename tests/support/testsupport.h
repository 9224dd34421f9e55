// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/failure.h"
#include "tests/support/tempfolder.h"

namespace chartis::test {

// A file of tests/data.
std::filesystem::path DataFile(const std::string &name);

// Runs `action` and checks that it throws a Failure of `kind`; gives it
// back so that the caller can look at its text and place. A miss is
// reported at the caller's line: the last two arguments are taken where the
// call is written (std::source_location would do the same, but clang 14
// with GCC 12's library has none).
Failure ExpectFailure(FailureKind kind, const std::function<void()> &action, const char *file = __builtin_FILE(),
                      int line = __builtin_LINE());

// What the file system under the tests can do, for the tests of what only
// some systems have: symbolic links (Windows makes them only with a
// privilege, GCC's library there none at all) and permission bits beyond
// read-only (Windows keeps no others). Each is tried once, in a scratch
// folder.
bool SymbolicLinksWork();
bool PermissionBitsWork();

// A command line of the program, run in the process: its exit status and
// what it wrote to standard output and standard error.
struct Outcome
{
    int status;
    std::string out;
    std::string err;
};
Outcome RunChartis(std::vector<std::string> arguments);

} // namespace chartis::test
