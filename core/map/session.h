// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The state that the program's commands share for the whole run: what the
// last command left stays for the next. One object, owned by the program;
// each test makes a fresh one.

#include <array>
#include <cstdint>

#include "core/map/mapframe.h"
#include "core/store/pointdatabase.h"

namespace chartis {

class WindowSystem;

struct Session
{
    PointRecord RecordBuffer{}; // every record read or written passes here
    std::array<int32_t, HighestPointNumber + 1> PointIndex{};
    int32_t PointCount = 0;
    MapFrame Frame{}; // layout, extents, scales
    bool UniformScale = true;
};

// The main window's scale button: switches the option and shows it in the
// scale label. Nothing is redrawn.
void SwitchScaleOption(Session &session, WindowSystem &windows);

// The database operations of the program, through the session's
// RecordBuffer, PointIndex and header values.
void ReadPointRecord(Session &session, PointDatabase &database, int32_t record);
void WritePointRecord(Session &session, DatabaseWriter &database, int32_t record);
// The header: record 1 holds the point count, record 2 the upper-left
// corner (MinX, MaxY), record 3 the lower-right one (MaxX, MinY).
// ReadDatabaseHeader sets PointCount and the frame's extents from it and
// checks nothing. WriteDatabaseHeader writes the three records through
// RecordBuffer, whose X, Y and elevation (the end entry's) record 1 keeps
// and whose elevation all three keep.
void ReadDatabaseHeader(Session &session, PointDatabase &database);
void WriteDatabaseHeader(Session &session, DatabaseWriter &database, int32_t pointCount, const Extents &extents);
// Starts from an index of zeros, then enters records 4 to PointCount + 3.
// Throws point-range for a point number outside 0 to 10000.
void BuildPointIndex(Session &session, PointDatabase &database);
// The record number of point k, 0 where it has none; point-range outside
// 0 to 10000.
int32_t LookupPoint(const Session &session, int32_t point);

inline constexpr const char *UniformScaleText = "Ομοιόμορφη κλίμακα";
inline constexpr const char *SeparateScalesText = "Διαφορετική κλίμακα σε Χ, Υ";

} // namespace chartis
