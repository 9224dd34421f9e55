// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Where a program comes in two, one that loads no Qt library and one that
// does, the first hands what needs Qt over to the second: the second takes
// the first one's place in the same process (exec), with the same
// arguments, environment and standard streams, so that its exit status is
// the first one's and no extra process stands between them.
//
// The second program is found from the running program's own location,
// never through PATH or the current folder.

#include <filesystem>

namespace chartis {

// The program at `relative` from the folder of the running program's own
// file (links followed), as a normal path. Throws Failure (open) where the
// platform does not tell that folder.
std::filesystem::path ProgramBesideThisOne(const std::filesystem::path &relative);

// Replaces this process by `program`, given `argv` as it stands (argv[0]
// included, so that the windows keep their program name); standard output
// and error are flushed first. Returns only by throwing Failure (open),
// with the Greek text of why `program` did not start.
[[noreturn]] void HandOver(const std::filesystem::path &program, char *const argv[]);

} // namespace chartis
