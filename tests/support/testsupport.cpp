// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/support/testsupport.h"

#include <sstream>

#include "core/command/commandline.h"

namespace chartis::test {

// Helpers that find test data, probe the file system, check for expected failures and run the
// program inside the test process. The probes try the real operation in a scratch folder and keep
// the answer for later calls.
std::filesystem::path DataFile(const std::string &name) { return std::filesystem::path(CHARTIS_TEST_DATA) / name; }

bool SymbolicLinksWork()
{
    static const bool work = [] {
        TempFolder folder("chartis-links");
        std::error_code error;
        std::filesystem::create_symlink("target", folder / "link", error);
        return !error;
    }();
    return work;
}

bool PermissionBitsWork()
{
    static const bool work = [] {
        namespace fs = std::filesystem;
        TempFolder folder("chartis-modes");
        auto file = folder.Write("file", "");
        // This is mode 0640. Where only a read-only flag is kept, the bits read back differ and
        // the answer is false.
        constexpr auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
        std::error_code error;
        fs::permissions(file, mode, error);
        return !error && (fs::status(file, error).permissions() & fs::perms::all) == mode;
    }();
    return work;
}

Failure ExpectFailure(FailureKind kind, const std::function<void()> &action, const char *file, int line)
{
    try {
        action();
    } catch (const Failure &failure) {
        // A wrong kind is reported but still returned; an exception of another type passes through
        // to the caller.
        if (failure.Kind() != kind)
            ADD_FAILURE_AT(file, line) << "expected a failure of kind " << FailureKindName(kind) << ", but it was "
                                       << FailureKindName(failure.Kind()) << ": " << failure.Text();
        return failure;
    }
    ADD_FAILURE_AT(file, line) << "expected a failure of kind " << FailureKindName(kind) << ", but none was thrown";
    // ADD_FAILURE_AT does not leave the function, so the caller still gets a Failure, with an
    // empty text.
    return {kind, ""};
}

Outcome RunChartis(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommandLine(arguments, {}, out, err);
    return {status, out.str(), err.str()};
}

} // namespace chartis::test
