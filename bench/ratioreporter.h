// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The console reporter of Google Benchmark, and after the runs one line per
// comparison of a benchmark with its floor:
//   RATIO <label> <seconds> <floor seconds> <ratio> <target> ok|MISSED <items/s> <floor items/s>
// A comparison without a target (0) is shown for information only.
// bench/run.sh collects these lines into its summary.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace chartis::bench {

// Every benchmark and its floor run the same way: real time in
// milliseconds, three repetitions of which the fastest counts (other
// programs on the machine only ever slow a run down).
void Repeated(benchmark::internal::Benchmark *benchmark);
// The same for a benchmark that times its iterations itself.
void RepeatedManualTime(benchmark::internal::Benchmark *benchmark);

// A benchmark program's arguments with the interleaving option, after
// Google Benchmark has taken its own: what is left (for a QApplication) in
// Values and Count. Ok is false when an argument was not understood.
struct BenchmarkArguments
{
    BenchmarkArguments(int argc, char **argv);
    std::vector<char *> Values;
    int Count = 0;
    bool Ok = true;
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal.
    RatioReporter();

    // `name` and `floor` are the names the benchmarks were registered with.
    // `items` is what one iteration handles (points, instructions).
    void Compare(std::string label, std::string name, std::string floor, double target, int64_t items);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // False when a comparison missed its target or lacks a result.
    bool AllMet() const noexcept { return allMet_; }

private:
    struct Comparison
    {
        std::string Label, Name, Floor;
        double Target;
        int64_t Items;
    };
    std::vector<Comparison> comparisons_;
    std::map<std::string, double> seconds_; // real time per iteration
    std::map<std::string, int> rank_;       // the fastest of repetitions wins over a median, that over single runs
    bool allMet_ = true;
};

} // namespace chartis::bench
