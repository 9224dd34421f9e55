// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The file check: reads the coordinate list, the database and the map file
// with the readers of the build and the drawing run, and explains what the
// commands will do with them: where they will fail, and what they will
// draw other than the student probably meant. It writes no file and
// touches no session.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace chartis {

enum class Severity {
    Error,   // the command will fail
    Warning, // it will draw something other than intended
    Info,
};
// "error", "warning", "info"
std::string_view SeverityName(Severity severity);
// "σφάλμα", "προειδοποίηση", "πληροφορία"
std::string_view SeverityText(Severity severity);

struct Finding
{
    std::filesystem::path File;
    int64_t Line = 0; // lines and columns from 1; 0 where there is no place
    int64_t Column = 0;
    Severity Level = Severity::Info;
    std::string Kind;    // a short English id: "decimal-comma", "missing-point", ...
    std::string Message; // Greek: what it means and how to fix it
    // For a finding of the map file: which instruction (from 1) and its
    // four values as read; 0 and empty otherwise.
    int64_t Instruction = 0;
    std::string InstructionText;
    // How many findings this one stands for: 1, or, where a file repeats
    // one kind of mistake past MostFindingsOfAKind times, all the others of
    // that kind, from this place (the first of them) to LastLine and
    // LastColumn, in one finding.
    int64_t Count = 1;
    int64_t LastLine = 0;
    int64_t LastColumn = 0;
};

// Findings of one kind and severity in one file shown one by one; those
// after them are told as one.
inline constexpr int64_t MostFindingsOfAKind = 100;

// The files to check; an empty path is a file not chosen.
struct CheckedFiles
{
    std::filesystem::path CoordinateList;
    std::filesystem::path Database;
    std::filesystem::path MapFile;
    // Also the ground that the points make: the map's breaklines that
    // cross, and long triangles on the surface's outline (in a build with
    // the surface).
    bool Ground = false;
    // The scale option of the drawing that the check foresees.
    bool UniformScale = true;
};

// The findings, file by file (the list, the database, the map file), each
// file's in the order of their places.
std::vector<Finding> CheckFiles(const CheckedFiles &files);

bool HasErrors(const std::vector<Finding> &findings);

// The report as text, one finding a line
// ("lathos.img:4:1: σφάλμα: ... [missing-point]"), then a count.
std::string FindingsText(const std::vector<Finding> &findings);
// {"findings": [{"file": ..., "line": N, "column": N, "severity": ...,
// "kind": ..., "message": ...}, ...]}; a finding that stands for several
// also has "count", "last_line" and "last_column".
std::string FindingsJson(const std::vector<Finding> &findings);
// "1 σφάλμα, 2 προειδοποιήσεις, 0 πληροφορίες", each finding counted as
// many times as it stands for
std::string FindingsSummary(const std::vector<Finding> &findings);

} // namespace chartis
