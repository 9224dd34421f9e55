// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The input files of the benchmarks: coordinate lists and map instruction
// files, written the same way (and byte for byte the same for the same
// arguments) by the benchmark programs and by chartis_bench_generate.

#include <cstdint>
#include <filesystem>
#include <string>

namespace chartis::bench {

// `points` entries "n, x, y, z" at random places over 20 km x 15 km of the
// Greek grid (X 400000-420000, Y 4420000-4435000), elevations 0-2000, point
// numbers 1 to 10000 over and over; then the end entry "0, 0, 0, 0".
void WriteCoordinateList(const std::filesystem::path &path, int64_t points);

// The survey that the drawing benchmarks draw: SurveyColumns x SurveyRows
// points on a jittered grid (20 m apart along X, 12.5 m along Y), numbered
// 1 to 10000 row by row from the south-west corner, in that order in the
// list, so that a chain along a row runs through neighbouring points.
inline constexpr int32_t SurveyColumns = 100;
inline constexpr int32_t SurveyRows = 100;
inline constexpr int32_t SurveyPoints = SurveyColumns * SurveyRows;
void WriteSurveyList(const std::filesystem::path &path);

// The same survey in a database of `records` records (at least
// SurveyPoints): the last record of each point number lies at a random
// place through the whole file, so that a drawing's lookups jump about it.
// Every other record repeats the point whose last record comes next, so
// that the extents and every point's place stay those of the survey.
void WriteSpreadSurveyList(const std::filesystem::path &path, int64_t records);

enum class MapKind {
    // Segments and chains between neighbouring points, a few symbols and
    // elevation labels: short lines, as real maps have.
    Survey,
    // "L" segments between random points across the whole map.
    WorstCase,
    // The survey's segments alone, without its chains and symbols: the
    // same drawing whatever order the database holds the points in.
    Segments,
};
std::string MapKindName(MapKind kind); // "survey", "worst", "segments"

// `instructions` instructions over the survey's points, then the end
// marker "L, 0, 0, 0".
void WriteMapFile(const std::filesystem::path &path, int64_t instructions, MapKind kind);

// A Greek spreadsheet's export of `points` points, as the import reads
// it: a header "Σημείο;N;E;Z;Κωδικός", then "P12;4423420,28;412318,81;
// 319,80;ΔΡ1" a line (semicolons, decimal commas, CRLF), names P1 to Pn
// (or, `lettered`, ST followed by letters alone, names without a number),
// a field code on every point.
void WriteSpreadsheetExport(const std::filesystem::path &path, int64_t points, bool lettered = false);

} // namespace chartis::bench
