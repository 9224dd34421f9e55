// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The floor of a whole build process: chartis_bench_floor LIST DB builds
// as bench/floorbuild.h says, in a program that loads nothing but the
// standard library.

#include <exception>
#include <iostream>

#include "bench/floorbuild.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: chartis_bench_floor LIST DB\n";
        return 2;
    }
    try {
        chartis::bench::FloorBuild(argv[1], argv[2]);
    } catch (const std::exception &error) {
        std::cerr << "chartis_bench_floor: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
