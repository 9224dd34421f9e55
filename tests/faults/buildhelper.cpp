// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// chartis-fault-build [--pause] LIST DATABASE: one build, for the tests that
// kill a build while it runs or run two at once. Exit status 0 when the
// build succeeded, 1 when it failed (its text on standard error), 2 for
// unusable arguments. With --pause the build stops once its work file
// exists: it writes the work file's path and a line end to standard
// output, and goes on when a byte (or the end) comes on standard input.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"

namespace {

void Pause(const std::filesystem::path &workFile)
{
    std::printf("%s\n", workFile.c_str());
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) < 0) {
    }
}

} // namespace

int main(int argc, char **argv)
{
    bool pause = argc == 4 && std::strcmp(argv[1], "--pause") == 0;
    if (argc != 3 && !pause) {
        std::fprintf(stderr, "usage: %s [--pause] LIST DATABASE\n", argv[0]);
        return 2;
    }
    if (pause)
        chartis::FileReplacement::WorkFileMade = Pause;
    chartis::Session session;
    try {
        chartis::BuildDatabase(session, argv[argc - 2], argv[argc - 1]);
    } catch (const chartis::Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
