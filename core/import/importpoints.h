// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The import: a field or spreadsheet point file (core/import/fieldfile.h)
// becomes a coordinate list of the program's own form, "N, X, Y, H" a
// line and the end entry "0, 0, 0, 0", every value with exactly the digits
// of the file. Where the points' names are not all point numbers 1 to
// 10000, the points are numbered 1 to n in the file's order, and a table of
// the new numbers and the old names is written beside the list. With a map
// file asked for, the field codes become its instructions through a code
// table (core/import/codetable.h): consecutive points of one line code a
// chain, symbol codes point symbols, elevation codes elevation labels.
//
// Every file is written whole or not at all, never over an input of the
// import or over another of its outputs, and over an existing file only
// where the request allows it. The file is read in one pass (two where
// names must be numbered and the first of them comes late; one more over
// the names alone where some name may repeat), block by block by several
// threads at once (core/import/blockpipeline.h), which also write the
// list's lines in their place. The names that repeat are
// found in a room of fixed size: point numbers in a table of 10000 lines;
// names that end in a number (ST1, P1001) a bit a number, up to 2 MiB of
// bits; other names in a filter of at most 2 MiB, which sends a few names
// that do not repeat to the second look too. Only a file of millions of
// names that the bits do not hold, more than the filter tells apart, makes
// that look grow with it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/import/fieldfile.h"

namespace chartis {

struct ImportRequest
{
    std::filesystem::path Input;
    std::filesystem::path List;
    ImportSettings Settings;
    std::filesystem::path MapFile;   // empty: no map file
    std::filesystem::path CodeTable; // empty: the program's own (DefaultCodeTableText)
    bool Replace = false;            // existing outputs are replaced
    bool SkipBadRows = false;        // rows that do not import are left out and listed
    // The file is read by this many threads beside the caller's (0: as the
    // machine has cores, up to eight), in blocks of about this many bytes
    // (0: 256 KiB). The outputs are the same whatever they are.
    int Threads = 0;
    size_t BlockBytes = 0;
};

// How far the import has come: rows read, bytes of the file read, its size
// (0 where it cannot be told). The callback returns false to stop it.
struct ImportProgressReport
{
    int64_t Rows = 0;
    int64_t BytesRead = 0;
    int64_t TotalBytes = 0;
};
using ImportProgress = std::function<bool(const ImportProgressReport &report)>;
inline constexpr int64_t ImportProgressRows = 4096;

struct RenamedPoint
{
    int32_t Number = 0;
    std::string OldName;
    int64_t Line = 0;
};

struct RepeatedName
{
    std::string Name;
    std::vector<int64_t> Lines; // the first few
    int64_t Count = 0;
};

struct SkippedRow
{
    int64_t Line = 0;
    int64_t Column = 0;
    std::string Problem;
};

struct UnknownCode
{
    std::string Code;
    int64_t Points = 0;
    int64_t FirstLine = 0;
};

struct MapSummary
{
    bool Written = false;
    int64_t Lines = 0;               // chains of two points or more
    int64_t ChainInstructions = 0;   // "D"
    int64_t SegmentInstructions = 0; // "L", where a line's numbers are not consecutive
    int64_t Symbols = 0;
    int64_t Elevations = 0;
    int64_t Uncoded = 0;              // points without a code
    int64_t SinglePointLines = 0;     // a line code on one point alone: nothing to draw
    std::vector<UnknownCode> Unknown; // the first ones, in the file's order
    int64_t UnknownPoints = 0;        // all points with an unknown code
};

struct ImportResult
{
    FieldLayout Layout;
    bool Cancelled = false; // nothing was written
    int64_t Points = 0;
    bool Renumbered = false; // names replaced by 1 to n; a names table written
    bool Numbered = false;   // no names in the file: numbered 1 to n
    std::string FirstName;   // the first name that was no point number, and its line
    int64_t FirstNameLine = 0;
    std::filesystem::path NamesTable;
    std::vector<RenamedPoint> Renamed; // the first ShownNames of the table
    std::vector<RepeatedName> Repeated;
    int64_t RepeatedNames = 0;
    std::vector<SkippedRow> Skipped; // the first ones
    int64_t SkippedRows = 0;
    int64_t MeasurementBlocks = 0;
    int64_t EndEntries = 0;    // "0, 0, 0, 0" lines passed over: a list of the program's own form
    int64_t FirstEndEntry = 0; // the line of the first
    MapSummary Map;
};
inline constexpr size_t ShownNames = 200;

// Where the table of old and new names goes: "lofos.txt" gives
// "lofos-names.txt" in the same folder.
std::filesystem::path NamesTablePath(const std::filesystem::path &list);

// The outputs of the request that exist already (the names table too,
// which is written only where names are numbered), for a question before
// the import.
std::vector<std::filesystem::path> ExistingOutputs(const ImportRequest &request);

// Throws open, same-file (an output over an input), bad-value (the first
// row that does not import, without SkipBadRows; a code table line),
// end-of-file (no point at all), io. Nothing is written then.
ImportResult ImportPoints(const ImportRequest &request, const ImportProgress &progress = {});

// What the import did, in Greek, a paragraph a subject: the layout and its
// guesses, the list, the numbering and its table, the repeated names, the
// rows left out, the map file and its unknown codes.
std::string ImportResultText(const ImportRequest &request, const ImportResult &result);

// The first `rows` rows of the file under `settings`, for the import's
// preview: the layout as decided, and each row as read, with its problem.
struct ImportPreview
{
    FieldLayout Layout;
    std::vector<FieldRow> Rows;
    bool More = false; // the file has more rows than shown
};
ImportPreview PreviewImport(const std::filesystem::path &input, const ImportSettings &settings, size_t rows = 200);

} // namespace chartis
