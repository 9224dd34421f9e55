// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/faults/faultsupport.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

namespace chartis::test {

namespace {

// The user "nobody" of Debian and most other systems.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// A single write to a pipe may take only part of the bytes, so the loop goes on from `done`. On an
// error it gives up silently, and the reader gets a shorter report.
void WriteAll(int fd, const std::string &bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        auto written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return;
        done += static_cast<size_t>(written);
    }
}

} // namespace

bool RunningAsRoot() { return geteuid() == 0; }

namespace {

// Runs `command` in a child, as "nobody" where asked and possible, and
// waits for it at most `seconds` (0: for ever).
std::optional<ChildOutcome> RunInChild(const std::function<void()> &command, bool unprivileged, int seconds, bool *hung)
{
    // The child's report comes back through this pipe, since after the fork nothing it changes in
    // memory reaches the parent.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        if (unprivileged && RunningAsRoot()
            && (setgroups(0, nullptr) != 0 || setgid(NoGroup) != 0 || setuid(Nobody) != 0))
            _exit(3);
        // First byte: 'o' for success, 'f' and the kind's number for a failure.
        std::string report = "o";
        // No exception may leave this block: it would unwind into the child's copy of the test
        // program, which would then carry on as a second test run.
        try {
            command();
        } catch (const Failure &failure) {
            report = "f" + std::to_string(static_cast<int>(failure.Kind())) + "\n" + failure.Text();
        } catch (...) {
            _exit(4);
        }
        WriteAll(pipeEnds[1], report);
        close(pipeEnds[1]);
        _exit(0); // no atexit handlers of the test program in the child
    }
    // The parent must give up its own write end, or the read below would never see the end of the
    // pipe after the child exits.
    close(pipeEnds[1]);
    std::string report;
    char chunk[4096];
    // One deadline covers the whole run, so a child that keeps sending bytes gains no extra time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (seconds > 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                              - std::chrono::steady_clock::now());
            pollfd watched{pipeEnds[0], POLLIN, 0};
            // The check for no time left comes first because poll takes a negative timeout as
            // waiting without limit.
            if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) == 0) {
                kill(child, SIGKILL);
                if (hung)
                    *hung = true;
                break;
            }
        }
        // The pipe is emptied before waitpid, as a child with a report larger than the pipe's
        // buffer would otherwise block in write and never exit.
        auto got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        report.append(chunk, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    // This also reaps a child killed above, whose status is no normal exit and so gives nothing.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty())
        return std::nullopt;
    ChildOutcome outcome;
    if (report[0] == 'f') {
        // With the report "f2\nno room", `lineEnd` is 2, the kind is read from "2" and the text
        // starts at index 3. Later line breaks stay in the text.
        auto lineEnd = report.find('\n');
        outcome.Failed = true;
        outcome.Kind = static_cast<FailureKind>(std::stoi(report.substr(1, lineEnd - 1)));
        outcome.Text = report.substr(lineEnd + 1);
    }
    return outcome;
}

} // namespace

std::optional<ChildOutcome> RunUnprivileged(const std::function<void()> &command)
{
    return RunInChild(command, true, 0, nullptr);
}

std::optional<ChildOutcome> RunWithin(int seconds, const std::function<void()> &command, bool &hung)
{
    hung = false;
    return RunInChild(command, false, seconds, &hung);
}

bool CanRunUnprivileged()
{
    // Tried once per test program with an empty command, then remembered.
    static const bool can = RunUnprivileged([] {}).has_value();
    return can;
}

void GiveToUnprivileged(const std::filesystem::path &path)
{
    if (RunningAsRoot() && chown(path.c_str(), Nobody, NoGroup) != 0)
        throw std::filesystem::filesystem_error("chown", path, std::error_code(errno, std::generic_category()));
}

std::set<std::string> NamesIn(const std::filesystem::path &folder)
{
    std::set<std::string> names;
    std::error_code error;
    // With `error` passed, a folder that cannot be opened gives an empty set instead of an
    // exception.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

std::string WholeFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(std::filesystem::file_size(path)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

} // namespace chartis::test
