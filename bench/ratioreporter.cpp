// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "bench/ratioreporter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace chartis::bench {

namespace {

void RepeatedAsTimed(benchmark::internal::Benchmark *benchmark)
{
    // ReportAggregatesOnly keeps the three single repetitions out of the report, so ReportRuns
    // sees their statistics instead. The name "min" must stay the same as the one ReportRuns
    // compares with, or the median would be taken.
    benchmark->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

} // namespace

void Repeated(benchmark::internal::Benchmark *benchmark) { RepeatedAsTimed(benchmark->UseRealTime()); }

void RepeatedManualTime(benchmark::internal::Benchmark *benchmark) { RepeatedAsTimed(benchmark->UseManualTime()); }

namespace {

// The program's arguments with random interleaving switched on in front,
// so that a benchmark and its floor take turns and meet the same load;
// a later --benchmark_enable_random_interleaving=false still wins. Ends
// in a null pointer, as argv does: the count is size() - 1.
std::vector<char *> WithInterleaving(int argc, char **argv)
{
    // Static because the returned vector holds a pointer to it, which must outlive this call.
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleaving);
    arguments.push_back(nullptr); // argv[argc], as main's
    return arguments;
}

} // namespace

BenchmarkArguments::BenchmarkArguments(int argc, char **argv) : Values(WithInterleaving(argc, argv))
{
    // Initialize removes the options it knows and lowers Count, but Values keeps its size. From
    // then on Count, not Values.size(), tells how many arguments are left.
    Count = static_cast<int>(Values.size()) - 1;
    benchmark::Initialize(&Count, Values.data());
    Ok = !benchmark::ReportUnrecognizedArguments(Count, Values.data());
}

RatioReporter::RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RatioReporter::Compare(std::string label, std::string name, std::string floor, double target, int64_t items)
{
    comparisons_.push_back({std::move(label), std::move(name), std::move(floor), target, items});
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const auto &run : runs) {
        if (run.error_occurred)
            continue;
        // The function name leaves out suffixes such as "/real_time", so it matches the name given
        // to Compare.
        const auto &name = run.run_name.function_name;
        int rank = 1;
        if (run.run_type == Run::RT_Aggregate)
            rank = run.aggregate_name == "min" ? 3 : run.aggregate_name == "median" ? 2 : 0;
        // A name not seen before has rank 0, so a single run is accepted at first. With a median
        // (2) and then a min (3), the min replaces the median; a median arriving after the min is
        // skipped. Other aggregates, such as the mean, have rank 0 and never count.
        if (rank == 0 || rank < rank_[name])
            continue;
        // The multiplier is the number of units in a second: 250 ms / 1000 gives 0.25 s.
        seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        rank_[name] = rank;
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const auto &c : comparisons_) {
        auto time = seconds_.find(c.Name);
        auto floor = seconds_.find(c.Floor);
        if (time == seconds_.end() || floor == seconds_.end()) {
            std::printf("RATIO %s - - - - no-result - -\n", c.Label.c_str());
            // A missing result fails the whole program only if the comparison has a target.
            allMet_ = allMet_ && c.Target <= 0;
            continue;
        }
        // Below 1 is faster than the floor: 0.13 s against 0.2 s gives 0.65, which meets a target
        // of 0.7.
        double ratio = time->second / floor->second;
        double rate = static_cast<double>(c.Items) / time->second;
        double floorRate = static_cast<double>(c.Items) / floor->second;
        std::string target = "-";
        const char *result = "info";
        if (c.Target > 0) {
            bool met = ratio <= c.Target;
            allMet_ = allMet_ && met;
            result = met ? "ok" : "MISSED";
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", c.Target);
            target = text;
        }
        std::printf("RATIO %s %.6f %.6f %.3f %s %s %.0f %.0f\n", c.Label.c_str(), time->second, floor->second, ratio,
                    target.c_str(), result, rate, floorRate);
    }
    std::fflush(stdout);
}

} // namespace chartis::bench
