// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// chartis-fault-build LIST DATABASE: one build, for the tests that kill a
// build while it runs. Exit status 0 when the build succeeded, 1 when it
// failed (its text on standard error), 2 for unusable arguments.

#include <cstdio>

#include "core/databasebuild.h"
#include "core/failure.h"
#include "core/session.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LIST DATABASE\n", argv[0]);
        return 2;
    }
    chartis::Session session;
    try {
        chartis::BuildDatabase(session, argv[1], argv[2]);
    } catch (const chartis::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
