// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/command/handover.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "core/text/failure.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace chartis {

// Finds a program relative to the running executable, and puts a program in this process's place.
// Both work on Linux only; elsewhere each throws a Failure with function_not_supported.
std::filesystem::path ProgramBesideThisOne(const std::filesystem::path &relative)
{
#if defined(__linux__)
    // The kernel's own record of the file this process runs, links followed.
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Failure::CannotStartProgram(relative, error);
    // Worked out on the text alone: /opt/a/bin/x with ../lib/y gives /opt/a/lib/y, whether or not
    // that file exists.
    return (self.parent_path() / relative).lexically_normal();
#else
    throw Failure::CannotStartProgram(relative, std::make_error_code(std::errc::function_not_supported));
#endif
}

void HandOver(const std::filesystem::path &program, char *const argv[])
{
    // A successful execv discards this process's memory, and with it any output still buffered.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#if defined(__linux__)
    ::execv(program.c_str(), argv);
    // Reached only when execv failed, since on success it does not return.
    throw Failure::CannotStartProgram(program, std::error_code(errno, std::generic_category()));
#else
    (void)argv;
    throw Failure::CannotStartProgram(program, std::make_error_code(std::errc::function_not_supported));
#endif
}

} // namespace chartis
