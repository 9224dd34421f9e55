// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The program's command line, for a teacher who works through a class's
// files at once: `chartis COMMAND ARGUMENTS...` carries out one command
// without a window and ends with its status:
//   0  done;
//   1  the command failed: its Greek message, as the message box shows it,
//      on standard error;
//   2  the arguments were not understood: what was wrong and the usage on
//      standard error.
// With no arguments at all the program opens its windows instead.

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace chartis {

inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// Arguments that the command cannot take; the text (Greek) says why.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A command's arguments, sorted out: the plain ones in order, the options
// that take a value (`--scale 500` or `--scale=500`) and the flags.
struct ParsedArguments
{
    std::vector<std::string> Positional;
    std::map<std::string, std::string, std::less<>> Values;
    std::set<std::string, std::less<>> Flags;

    bool Has(std::string_view option) const { return Values.contains(option) || Flags.contains(option); }
    // The option's value, or `fallback` where it was not given.
    std::string Value(std::string_view option, std::string_view fallback = {}) const;
};

// Throws UsageError for an option that is neither in `valueOptions` nor in
// `flags`, for a value option without its value, and when the number of
// plain arguments lies outside `minimum` to `maximum`. "--" ends the options.
ParsedArguments ParseArguments(std::span<const std::string> arguments, std::span<const std::string_view> valueOptions,
                               std::span<const std::string_view> flags, size_t minimum, size_t maximum);

struct CommandLineCommand
{
    std::string_view Name;  // "build"
    std::string_view Usage; // "build LIST DATABASE"
    std::string_view Greek; // what it does, one line each
    std::string_view English;
    // Gets the arguments after the command's name. Returns its status;
    // throws Failure (status 1) or UsageError (status 2).
    std::function<int(std::span<const std::string> arguments, std::ostream &out, std::ostream &err)> Run;
};

// The commands that need nothing but the core.
std::vector<CommandLineCommand> CoreCommands();

// The program's arguments, without its name, in UTF-8: on Windows from
// the wide command line (argv holds them in the ANSI code page there,
// which cannot hold every name), elsewhere argv as it is.
std::vector<std::string> CommandLineArguments(int argc, char **argv);

// The program's version, as --version says it ("0.1.0").
std::string_view ProgramVersion();

// The commands of the Qt program, named and described but without their
// Run: those that need a painter, and the GIS export, whose library (GDAL)
// is too heavy to load for every command. The Qt program gives their Run
// (ui/sheetcommand.h, core/command/giscommand.h), and the program that
// loads no Qt hands them over (core/command/handover.h). Known here so
// that the help names them wherever it is printed.
std::vector<CommandLineCommand> PaintedCommands();

// Runs `arguments` (without the program's name; at least one) with the
// core's commands and `more` (the commands that need a painter, from the
// windows' side). Never throws.
int RunCommandLine(std::span<const std::string> arguments, std::span<const CommandLineCommand> more, std::ostream &out,
                   std::ostream &err);

} // namespace chartis
