// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Who watches long work (a progress bar) through the parts that no count
// of points or instructions measures: the rest of an output written from
// what was gathered, and the output put on the disk before it takes the
// old file's place. Core code tells it and hands it the calls that block;
// what it throws abandons the work where nothing has been replaced yet.

#include <cstdint>
#include <functional>

namespace chartis {

enum class WorkPhase {
    Writing, // the output's rest written (bytes)
    Syncing, // the output's bytes put on the disk, then in the old file's place
};

class WorkWatch
{
public:
    virtual ~WorkWatch() = default;
    // `done` of `total` (0: not known) of `phase` so far. May throw (the
    // user stopped the work).
    virtual void Tell(WorkPhase phase, int64_t done, int64_t total) = 0;
    // Carries out `call`, one call that says nothing while it blocks (an
    // fsync, a rename and the folder's sync), so that the watcher can keep
    // its windows alive meanwhile (the call on another thread). Rethrows
    // what `call` threw. The default calls it here.
    virtual void Blocking(WorkPhase phase, const std::function<void()> &call)
    {
        (void)phase;
        call();
    }
};

} // namespace chartis
