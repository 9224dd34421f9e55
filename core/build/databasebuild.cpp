// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/build/databasebuild.h"

#include "core/io/valuereader.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/numbers.h"

namespace chartis {

namespace {

bool SameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

void Build(Session &session, const std::filesystem::path &listPath, const std::filesystem::path &databasePath,
           const BuildProgress &progress, WorkWatch *watch)
{
    ValueReader list(listPath, FileRole::CoordinateList);
    if (SameFile(listPath, databasePath))
        throw Failure::SameFile(listPath, databasePath);
    DatabaseWriter database(databasePath);

    auto &buffer = session.RecordBuffer;
    ReadListEntry(list, buffer);
    // The first entry is a point whatever its number.
    WritePointRecord(session, database, FirstPointRecord);
    // The header's extents are the build's own: the shared ones belong to
    // the last drawing run, whose scales the map window still uses.
    Extents extents{buffer.X, buffer.X, buffer.Y, buffer.Y};
    int32_t e = 2;
    for (;;) {
        ReadListEntry(list, buffer);
        if (buffer.Number == 0)
            break;
        if (buffer.X > extents.MaxX)
            extents.MaxX = buffer.X;
        if (buffer.X < extents.MinX)
            extents.MinX = buffer.X;
        if (buffer.Y > extents.MaxY)
            extents.MaxY = buffer.Y;
        if (buffer.Y < extents.MinY)
            extents.MinY = buffer.Y;
        WritePointRecord(session, database, PointRecordNumber(e));
        if (progress && e % BuildProgressPoints == 0)
            progress({e, list.BytesRead(), list.Size()});
        e = CheckedAdd<int32_t>(e, 1);
    }
    // The end entry's X, Y and elevation are still in the buffer.
    int32_t pointCount = e - 1;
    WriteDatabaseHeader(session, database, pointCount, extents);
    database.Commit(PointRecordNumber(pointCount), watch);
}

} // namespace

void BuildDatabase(Session &session, const std::filesystem::path &list, const std::filesystem::path &database,
                   const BuildProgress &progress, WorkWatch *watch)
{
    try {
        Build(session, list, database, progress, watch);
    } catch (Failure &failure) {
        failure.Within("Η βάση δεδομένων δεν δημιουργήθηκε");
        throw;
    }
}

} // namespace chartis
