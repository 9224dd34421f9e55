// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Writes the input files of the benchmarks, as the benchmark programs
// write them for themselves:
//   chartis_bench_generate list FILE POINTS
//   chartis_bench_generate survey FILE
//   chartis_bench_generate spread FILE RECORDS
//   chartis_bench_generate map FILE INSTRUCTIONS survey|worst|segments
//   chartis_bench_generate field FILE POINTS [lettered]

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string_view>

#include "bench/benchdata.h"

namespace {

// Picks one of the benchmark file writers from the command line and runs it once. The main
// function matches the first argument together with the exact number of arguments, and has Count
// check the numeric one before a writer is called. Whatever matches no form ends in Usage and exit
// code 2, while an exception from a writer is reported with exit code 1.
int Usage()
{
    std::cerr << "usage: chartis_bench_generate list FILE POINTS\n"
                 "       chartis_bench_generate survey FILE\n"
                 "       chartis_bench_generate spread FILE RECORDS\n"
                 "       chartis_bench_generate map FILE INSTRUCTIONS survey|worst|segments\n"
                 "       chartis_bench_generate field FILE POINTS [lettered]\n";
    return 2;
}

// Accepts only a whole, positive decimal number: "10x" parses as 10 but stops short of the end,
// and "0" fails the last test. The count may be changed even when the answer is false.
bool Count(std::string_view text, int64_t &count)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count > 0;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace chartis::bench;
    try {
        std::string_view what = argc > 1 ? argv[1] : "";
        int64_t count = 0;
        // The argument count is tested before argv[3] is read, and so in the branches below.
        if (what == "list" && argc == 4 && Count(argv[3], count)) {
            WriteCoordinateList(argv[2], count);
        } else if (what == "field" && (argc == 4 || (argc == 5 && std::string_view(argv[4]) == "lettered"))
                   && Count(argv[3], count)) {
            // Five arguments get here only when the last is "lettered", so the count alone tells
            // the two forms apart.
            WriteSpreadsheetExport(argv[2], count, argc == 5);
        } else if (what == "survey" && argc == 3) {
            WriteSurveyList(argv[2]);
        } else if (what == "spread" && argc == 4 && Count(argv[3], count)) {
            WriteSpreadSurveyList(argv[2], count);
        } else if (what == "map" && argc == 5 && Count(argv[3], count)) {
            std::string_view kind = argv[4];
            bool known = false;
            // Matches the name against MapKindName; a further kind must be added to this list to
            // be accepted.
            for (auto candidate : {MapKind::Survey, MapKind::WorstCase, MapKind::Segments}) {
                if (kind == MapKindName(candidate)) {
                    WriteMapFile(argv[2], count, candidate);
                    known = true;
                }
            }
            if (!known)
                return Usage();
        } else {
            return Usage();
        }
    } catch (const std::exception &error) {
        std::cerr << "chartis_bench_generate: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
