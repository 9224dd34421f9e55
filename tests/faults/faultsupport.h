// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Helpers of the fault tests: child processes (to kill a build, or to run
// one without root's privileges) and a small file system of their own.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/text/failure.h"
#include "tests/support/smallfilesystem.h"

namespace chartis::test {

bool RunningAsRoot();

// What a command run in a child process ended with.
struct ChildOutcome
{
    bool Failed = false;
    FailureKind Kind = FailureKind::Io;
    std::string Text;
};

// Runs `command` in a child process; when the tests run as root, the child
// first becomes the user "nobody", so that permission bits hold for it.
// Returns nothing when the child could not be run or ended abnormally.
std::optional<ChildOutcome> RunUnprivileged(const std::function<void()> &command);
// Runs `command` in a child process that is killed when it has not ended
// within `seconds`; `hung` tells whether that happened. Returns nothing
// when the child could not be run, hung or ended abnormally.
std::optional<ChildOutcome> RunWithin(int seconds, const std::function<void()> &command, bool &hung);
// Whether RunUnprivileged can run anything here: root that may not change
// its user (a container without that capability) cannot.
bool CanRunUnprivileged();
// Makes a file or folder belong to the user RunUnprivileged runs as.
void GiveToUnprivileged(const std::filesystem::path &path);

std::set<std::string> NamesIn(const std::filesystem::path &folder);

// A whole file in one read, quick also for tens of megabytes in a
// sanitizer build.
std::string WholeFile(const std::filesystem::path &path);

} // namespace chartis::test
