// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/session.h"

#include <algorithm>

#include "core/map/windowsystem.h"
#include "core/text/failure.h"

namespace chartis {

void SwitchScaleOption(Session &session, WindowSystem &windows)
{
    session.UniformScale = !session.UniformScale;
    windows.SetLabelText(Label::Scale, session.UniformScale ? UniformScaleText : SeparateScalesText);
}

void ReadPointRecord(Session &session, PointDatabase &database, int32_t record)
{
    database.Read(record, session.RecordBuffer);
}

void WritePointRecord(Session &session, DatabaseWriter &database, int32_t record)
{
    database.Write(record, session.RecordBuffer);
}

void WriteDatabaseHeader(Session &session, DatabaseWriter &database, int32_t pointCount, const Extents &extents)
{
    auto &buffer = session.RecordBuffer;
    buffer.Number = pointCount;
    WritePointRecord(session, database, 1);
    buffer.X = extents.MinX;
    buffer.Y = extents.MaxY;
    WritePointRecord(session, database, 2);
    buffer.X = extents.MaxX;
    buffer.Y = extents.MinY;
    WritePointRecord(session, database, 3);
}

void ReadDatabaseHeader(Session &session, PointDatabase &database)
{
    auto &buffer = session.RecordBuffer;
    auto &frame = session.Frame;
    ReadPointRecord(session, database, 1);
    session.PointCount = buffer.Number;
    ReadPointRecord(session, database, 2);
    frame.MinX = buffer.X;
    frame.MaxY = buffer.Y;
    ReadPointRecord(session, database, 3);
    frame.MaxX = buffer.X;
    frame.MinY = buffer.Y;
}

void BuildPointIndex(Session &session, PointDatabase &database)
{
    // Every drawing run starts from an empty index, so that a point that
    // this database lacks is never found in one drawn before.
    session.PointIndex.fill(0);
    // A block of records at a time, of which only the numbers count here;
    // RecordBuffer holds the last record read, as if each had been read
    // into it: a read that fails leaves the one before it there.
    for (int32_t i = 1; i <= session.PointCount;) {
        // The record number i + 3 overflows before i itself can.
        int32_t first = PointRecordNumber(i);
        const unsigned char *bytes = nullptr;
        int32_t run = database.RecordsFrom(first, bytes);
        run = static_cast<int32_t>(std::min<int64_t>(run, int64_t{session.PointCount} - i + 1));
        for (int32_t k = 0; k < run; ++k) {
            int32_t point = DecodeNumber(bytes + int64_t{k} * RecordLength);
            if (point < 0 || point > HighestPointNumber) {
                session.RecordBuffer = DecodeRecord(bytes + int64_t{k} * RecordLength);
                throw Failure::PointOutOfRangeInDatabase(database.Path(), point, first + k);
            }
            session.PointIndex[static_cast<size_t>(point)] = first + k;
            database.CachePoint(point, first + k, bytes + int64_t{k} * RecordLength);
        }
        session.RecordBuffer = DecodeRecord(bytes + int64_t{run - 1} * RecordLength);
        i += run;
    }
}

int32_t LookupPoint(const Session &session, int32_t point)
{
    if (point < 0 || point > HighestPointNumber)
        throw Failure::PointOutOfRange(point);
    return session.PointIndex[static_cast<size_t>(point)];
}

} // namespace chartis
