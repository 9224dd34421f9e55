// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// `chartis import IN -o LIST [...]`: a field or spreadsheet point file into
// a coordinate list (core/import/importpoints.h), and a map file from its
// field codes with --map.

#include <ostream>
#include <span>
#include <string>

namespace chartis {

inline constexpr const char *ImportUsage =
    "import IN -o LIST [--columns PNEZD|PENZD|PNEZ|PENZ|NEZ|ENZ|gsi|auto] [--separator auto|comma|semicolon|tab|space] "
    "[--decimal auto|point|comma] [--encoding auto|utf-8|windows-1253] [--skip N] [--skip-bad] "
    "[--map OUT.img [--codes TABLE]] [--force]";

// What was guessed and what was written on standard output.
int ImportCommand(std::span<const std::string> arguments, std::ostream &out, std::ostream &err);

} // namespace chartis
