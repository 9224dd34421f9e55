// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Whole-process timing of a command beside its floor, in turns, so that
// both meet the same load; the fastest run of each counts. The ratio is
// of processor time (user and system, from the start of the process to
// its end, loading included), which other programs on a busy machine
// disturb far less than the time on the clock; both are printed.
//   chartis_bench_process LABEL TARGET ITEMS RUNS COMMAND... ::: FLOOR...
// TARGET 0 is for information only. Prints the RATIO line of
// bench/ratioreporter.h. Both commands must end with status 0; their
// output is thrown away.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Times
{
    double Clock = -1; // negative: the run failed
    double Processor = -1;
};

Times RunOnce(std::vector<char *> &command)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int error = posix_spawn(&child, command[0], &actions, nullptr, command.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return {};
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    auto toSeconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return {seconds, toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime)};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: chartis_bench_process LABEL TARGET ITEMS RUNS COMMAND... ::: FLOOR...\n");
        return 2;
    }
    std::string label = argv[1];
    double target = std::atof(argv[2]);
    double items = std::atof(argv[3]);
    int runs = std::max(1, std::atoi(argv[4]));
    std::vector<char *> command, floor;
    bool inFloor = false;
    for (int i = 5; i < argc; ++i) {
        if (std::string_view(argv[i]) == ":::")
            inFloor = true;
        else
            (inFloor ? floor : command).push_back(argv[i]);
    }
    if (command.empty() || floor.empty()) {
        std::fprintf(stderr, "chartis_bench_process: a command and a floor are needed\n");
        return 2;
    }
    command.push_back(nullptr);
    floor.push_back(nullptr);
    Times best{1e300, 1e300}, bestFloor{1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        Times times = RunOnce(command);
        Times floorTimes = RunOnce(floor);
        if (times.Clock < 0 || floorTimes.Clock < 0) {
            std::fprintf(stderr, "chartis_bench_process: %s failed\n", times.Clock < 0 ? command[0] : floor[0]);
            std::printf("RATIO %s - - - - failed - -\n", label.c_str());
            return 1;
        }
        best = {std::min(best.Clock, times.Clock), std::min(best.Processor, times.Processor)};
        bestFloor = {std::min(bestFloor.Clock, floorTimes.Clock), std::min(bestFloor.Processor, floorTimes.Processor)};
    }
    double ratio = best.Processor / bestFloor.Processor;
    std::string targetText = "-";
    const char *result = "info";
    if (target > 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", target);
        targetText = text;
        result = ratio <= target ? "ok" : "MISSED";
    }
    std::printf("%s: fastest of %d runs: processor %.1f ms, floor %.1f ms (%.3fx); clock %.1f ms, floor %.1f ms "
                "(%.3fx)\n",
                label.c_str(), runs, best.Processor * 1e3, bestFloor.Processor * 1e3, ratio, best.Clock * 1e3,
                bestFloor.Clock * 1e3, best.Clock / bestFloor.Clock);
    std::printf("RATIO %s %.6f %.6f %.3f %s %s %.0f %.0f\n", label.c_str(), best.Processor, bestFloor.Processor, ratio,
                targetText.c_str(), result, items / best.Processor, items / bestFloor.Processor);
    return 0;
}
