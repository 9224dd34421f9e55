// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The console reporter of Google Benchmark, and after the runs one line per
// comparison of a benchmark with its floor:
//   RATIO <label> <seconds> <floor seconds> <ratio> <target> ok|MISSED
// A comparison without a target (0) is shown for information only.
// bench/run.sh collects these lines into its summary.

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace chartis::bench {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal.
    RatioReporter();

    // `name` and `floor` are the names the benchmarks were registered with.
    void Compare(std::string label, std::string name, std::string floor, double target);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // False when a comparison missed its target or lacks a result.
    bool AllMet() const noexcept { return allMet_; }

private:
    struct Comparison
    {
        std::string Label, Name, Floor;
        double Target;
    };
    std::vector<Comparison> comparisons_;
    std::map<std::string, double> seconds_;  // real time per iteration
    std::map<std::string, bool> fromMedian_; // a median wins over single runs
    bool allMet_ = true;
};

} // namespace chartis::bench
