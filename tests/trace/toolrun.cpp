// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/trace/toolrun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/testsupport.h"

// Starts the trace tool as a child process, waits for it to end and hands back its exit status and
// both output streams. The streams go to files, so the parent can wait first and read afterwards
// without the child blocking on a full pipe. If the start fails, the test fails and the caller
// gets a default ToolRun.
extern char **environ;

namespace chartis::test {

ToolRun RunTraceTool(const std::filesystem::path &folder, const std::vector<std::string> &arguments)
{
    static std::atomic<int> runs{0};
    const std::string number = std::to_string(runs++);
    const auto outPath = folder / ("tool-" + number + ".out");
    const auto errPath = folder / ("tool-" + number + ".err");

    std::vector<std::string> words{CHARTIS_TRACE_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    // argv points into the strings of words, so words must not change between here and the spawn.
    for (auto &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<char *> env;
    // The 16 characters include the equals sign, so a variable whose name merely begins the same
    // way is kept.
    for (char **entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0)
            env.push_back(*entry);
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);

    ToolRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return run;
    }
    int status = 0;
    // A signal can interrupt the wait while the child still runs; only that case is retried.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Output = ReadFileBytes(outPath);
    run.Errors = ReadFileBytes(errPath);
    run.Lines = SplitLines(run.Output);
    return run;
}

} // namespace chartis::test
