// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Stands in for the Qt program where the hand-over tests put it: writes
// its process id and every argument it got (argv[0] included), each ended
// by a NUL byte, on standard output; copies standard input to standard
// error; ends with the status CHARTIS_FAKE_STATUS names (0 without it).

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

int main(int argc, char *argv[])
{
    std::printf("%ld", static_cast<long>(getpid()));
    std::fputc('\0', stdout);
    for (int i = 0; i < argc; ++i) {
        std::fputs(argv[i], stdout);
        std::fputc('\0', stdout);
    }
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF; c = std::getchar())
        std::fputc(c, stderr);
    const char *status = std::getenv("CHARTIS_FAKE_STATUS");
    return status ? std::atoi(status) : 0;
}
