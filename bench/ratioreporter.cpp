// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "bench/ratioreporter.h"

#include <cstdio>

#include <unistd.h>

namespace chartis::bench {

RatioReporter::RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void RatioReporter::Compare(std::string label, std::string name, std::string floor, double target)
{
    comparisons_.push_back({std::move(label), std::move(name), std::move(floor), target});
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const auto &run : runs) {
        if (run.error_occurred)
            continue;
        const auto &name = run.run_name.function_name;
        bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median)
            continue;
        if (fromMedian_[name] && !median)
            continue;
        seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        fromMedian_[name] = median;
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    for (const auto &c : comparisons_) {
        auto time = seconds_.find(c.Name);
        auto floor = seconds_.find(c.Floor);
        if (time == seconds_.end() || floor == seconds_.end()) {
            std::printf("RATIO %s - - - - no-result\n", c.Label.c_str());
            allMet_ = allMet_ && c.Target <= 0;
            continue;
        }
        double ratio = time->second / floor->second;
        if (c.Target <= 0) {
            std::printf("RATIO %s %.6f %.6f %.3f - info\n", c.Label.c_str(), time->second, floor->second, ratio);
            continue;
        }
        bool met = ratio <= c.Target;
        allMet_ = allMet_ && met;
        std::printf("RATIO %s %.6f %.6f %.3f %.2f %s\n", c.Label.c_str(), time->second, floor->second, ratio,
                    c.Target, met ? "ok" : "MISSED");
    }
    std::fflush(stdout);
}

} // namespace chartis::bench
