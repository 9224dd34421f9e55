// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The map file's instructions as the drawing run takes them: one read
// ahead, so that the records the next instruction names are on their way
// to the processor's cache while the current one is drawn. To its reader
// the stream is a plain read: the same instructions, and a failure to read
// one thrown only when that instruction's turn comes, with the same text
// and place. After the end marker nothing more is read.

#include <array>
#include <cstdint>
#include <exception>

#include "core/map/drawmap.h"
#include "core/text/failure.h"

namespace chartis {

struct Session;
class PointDatabase;
class ValueReader;

class InstructionStream
{
public:
    // Reads from `map`. Where `session` and `database` are given, the
    // points of each instruction read ahead are asked for from the
    // database's cache through the session's point index.
    explicit InstructionStream(ValueReader &map, const Session *session = nullptr,
                               const PointDatabase *database = nullptr);

    // The next instruction; the end marker (FirstPoint 0) ends the stream.
    // Throws what reading it threw. Valid until the next call. At its end
    // the stream stays there: the end marker, or the failure, comes again.
    const MapInstruction &Next();
    // Where the code of the instruction last asked for began, also when
    // reading it failed; Line 0 where the file ended before its code.
    TextPlace Place() const noexcept { return reads_[current_].Place; }

private:
    struct Read
    {
        MapInstruction Instruction;
        TextPlace Place;
        std::exception_ptr Failure; // of reading it, thrown in its turn
    };
    void ReadInto(Read &read);
    void Prefetch(const MapInstruction &instruction) const noexcept;

    ValueReader &map_;
    const Session *session_;
    const PointDatabase *database_;
    std::array<Read, 2> reads_;
    size_t current_ = 1; // reads_[current_ ^ 1] holds the instruction read ahead
    bool ended_ = false;
};

} // namespace chartis
