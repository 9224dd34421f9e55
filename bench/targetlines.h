// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The window benchmarks' own timing and report: the fastest of a few runs
// of an action, and a line a figure with its target and whether it was met.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace chartis::bench {

inline double Milliseconds(const std::function<void()> &action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double Fastest(int runs, const std::function<void()> &action)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, Milliseconds(action));
    return best;
}

// "PREFIX label  value unit  target ok|MISSED|info"; a target of 0 is none.
class TargetLines
{
public:
    TargetLines(const char *prefix, int labelWidth) : prefix_(prefix), labelWidth_(labelWidth) {}

    void Line(const std::string &label, double value, const char *unit, double target)
    {
        const char *result = target <= 0 ? "info" : value <= target ? "ok" : "MISSED";
        if (target > 0 && value > target)
            missed_ = true;
        std::printf("%s %-*s %10.2f %-6s %6s %s\n", prefix_, labelWidth_, label.c_str(), value, unit,
                    target > 0 ? std::to_string(static_cast<int>(target)).c_str() : "-", result);
    }
    bool Missed() const { return missed_; }

private:
    const char *prefix_;
    int labelWidth_;
    bool missed_ = false;
};

} // namespace chartis::bench
