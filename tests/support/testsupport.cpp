// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/support/testsupport.h"

namespace chartis::test {

std::filesystem::path DataFile(const std::string &name) { return std::filesystem::path(CHARTIS_TEST_DATA) / name; }

Failure ExpectFailure(FailureKind kind, const std::function<void()> &action, const char *file, int line)
{
    try {
        action();
    } catch (const Failure &failure) {
        if (failure.Kind() != kind)
            ADD_FAILURE_AT(file, line) << "expected a failure of kind " << FailureKindName(kind) << ", but it was "
                                       << FailureKindName(failure.Kind()) << ": " << failure.Text();
        return failure;
    }
    ADD_FAILURE_AT(file, line) << "expected a failure of kind " << FailureKindName(kind) << ", but none was thrown";
    return {kind, ""};
}

} // namespace chartis::test
