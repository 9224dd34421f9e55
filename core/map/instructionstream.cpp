// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/instructionstream.h"

#include "core/io/valuereader.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"

namespace chartis {

// Hands out instructions one at a time while the following one waits in the other of two slots.
// The constructor fills the first slot; Next then flips to the filled slot and refills the
// released one. A failed read stays in its slot until Next reaches it and rethrows it.
InstructionStream::InstructionStream(ValueReader &map, const Session *session, const PointDatabase *database)
    : map_(map), session_(session), database_(database)
{
    ReadInto(reads_[current_ ^ 1]);
}

const MapInstruction &InstructionStream::Next()
{
    // Once ended, the slots no longer flip, so the same end marker or failure comes again.
    if (!ended_)
        current_ ^= 1;
    const Read &read = reads_[current_];
    ended_ = read.Failure || read.Instruction.FirstPoint == 0;
    if (read.Failure)
        std::rethrow_exception(read.Failure);
    if (!ended_) {
        Read &ahead = reads_[current_ ^ 1];
        ReadInto(ahead);
        if (!ahead.Failure)
            Prefetch(ahead.Instruction);
    }
    return read.Instruction;
}

void InstructionStream::ReadInto(Read &read)
{
    read.Place = {};
    read.Failure = nullptr;
    try {
        ReadMapInstruction(map_, read.Instruction, &read.Place);
    } catch (...) {
        read.Failure = std::current_exception();
    }
}

void InstructionStream::Prefetch(const MapInstruction &instruction) const noexcept
{
    if (!session_ || !database_)
        return;
    for (int32_t point : {instruction.FirstPoint, instruction.SecondPoint}) {
        database_->PrefetchPoint(point);
#if defined(__GNUC__)
        // The number has not been checked here, so it must be before it indexes PointIndex.
        if (point >= 0 && point <= HighestPointNumber)
            __builtin_prefetch(&session_->PointIndex[static_cast<size_t>(point)]);
#endif
    }
}

} // namespace chartis
