// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/drawmap.h"

#include <optional>

#include "core/failure.h"
#include "core/mapframe.h"
#include "core/mapstyle.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/utf8.h"
#include "core/valuereader.h"
#include "core/windowsystem.h"

namespace chartis {

namespace {

// The record of a point named by an instruction: point-range outside 0 to
// 10000, no-record (naming the point) where the database has none.
int32_t RecordOfPoint(const Session &session, int32_t point)
{
    int32_t record = LookupPoint(session, point);
    if (record <= 0)
        throw Failure::NoSuchPoint(point);
    return record;
}

void DrawSegmentInstruction(Session &session, WindowSystem &windows, PointDatabase &database,
                            const MapInstruction &instruction)
{
    auto [x1, y1] = MapToCanvas(session, database, RecordOfPoint(session, instruction.FirstPoint));
    auto [x2, y2] = MapToCanvas(session, database, RecordOfPoint(session, instruction.SecondPoint));
    DrawSegment(windows, instruction.Mode, x1, y1, x2, y2);
}

// A chain runs through database records, not point numbers: from the
// record of FirstPoint + 1 to the record of SecondPoint.
void DrawChainInstruction(Session &session, WindowSystem &windows, PointDatabase &database,
                          const MapInstruction &instruction)
{
    auto [x, y] = MapToCanvas(session, database, RecordOfPoint(session, instruction.FirstPoint));
    windows.SetPoint(Target::MapCanvas, x, y, std::nullopt);
    // The end is only a bound: where SecondPoint has no entry it is 0 and
    // the chain draws nothing. Where FirstPoint + 1 has none, the first
    // read (of record 0) always fails.
    int32_t last = LookupPoint(session, instruction.SecondPoint);
    int32_t first = RecordOfPoint(session, CheckedAdd<int32_t>(instruction.FirstPoint, 1));
    for (int32_t record = first; record <= last; ++record) {
        auto [nextX, nextY] = MapToCanvas(session, database, record);
        DrawChainSegment(windows, instruction.Mode, nextX, nextY);
    }
}

void DrawSymbolInstruction(Session &session, WindowSystem &windows, PointDatabase &database,
                           const MapInstruction &instruction)
{
    // The record is read before the code is looked at.
    auto [x, y] = MapToCanvas(session, database, RecordOfPoint(session, instruction.FirstPoint));
    DrawPointSymbol(windows, instruction.Mode, x, y, session.RecordBuffer.Elevation);
}

} // namespace

void ReadMapInstruction(ValueReader &reader, MapInstruction &into, TextPlace *codePlace)
{
    into.Code = reader.ReadText();
    if (codePlace)
        *codePlace = reader.Place();
    into.Mode = reader.ReadWholeNumber();
    into.FirstPoint = reader.ReadWholeNumber();
    into.SecondPoint = reader.ReadWholeNumber();
}

MapInstruction ReadMapInstruction(ValueReader &reader, TextPlace *codePlace)
{
    MapInstruction instruction;
    ReadMapInstruction(reader, instruction, codePlace);
    return instruction;
}

std::string_view CodeCharacter(const MapInstruction &instruction)
{
    std::string_view code = instruction.Code;
    if (code.empty())
        return " ";
    // One character, however many UTF-8 bytes it takes.
    size_t length = 1;
    while (length < code.size() && IsUtf8Continuation(code[length]))
        ++length;
    return code.substr(0, length);
}

void DrawMap(Session &session, WindowSystem &windows, const std::filesystem::path &databasePath,
             const std::filesystem::path &mapPath)
{
    // Declared in this order so that the database is closed first, then
    // the map file; they are opened the other way round.
    std::optional<ValueReader> map;
    std::optional<PointDatabase> database;
    try {
        database.emplace(OpenPointDatabase(databasePath));
        map.emplace(mapPath, FileRole::MapFile);
        ReadDatabaseHeader(session, *database);
        BuildPointIndex(session, *database);
        LayoutMapWindow(session, windows);
        ComputeScales(session);
    } catch (Failure &failure) {
        failure.Within("Η σχεδίαση δεν ξεκίνησε");
        throw;
    }
    windows.ClearCanvas(Target::MapCanvas);
    windows.ClearCanvas(Target::LegendCanvas);
    windows.SetMousePointer(Pointer::Crosshair);

    for (int64_t number = 1;; ++number) {
        TextPlace place;
        try {
            auto instruction = ReadMapInstruction(*map, &place);
            if (instruction.FirstPoint == 0)
                break;
            auto code = CodeCharacter(instruction);
            if (code == "L")
                DrawSegmentInstruction(session, windows, *database, instruction);
            else if (code == "D")
                DrawChainInstruction(session, windows, *database, instruction);
            else
                DrawSymbolInstruction(session, windows, *database, instruction);
        } catch (Failure &failure) {
            if (place.Line == 0 && number == 1) // the file holds no instruction at all
                failure.Within("Η σχεδίαση σταμάτησε πριν από την πρώτη εντολή");
            else if (place.Line == 0) // the file ended where the next instruction should begin
                failure.Within("Η σχεδίαση σταμάτησε μετά την εντολή " + std::to_string(number - 1));
            else
                failure.Within("Η σχεδίαση σταμάτησε στην εντολή " + std::to_string(number) + " (γραμμή "
                               + std::to_string(place.Line) + ")");
            throw;
        }
    }
    DrawLegend(windows);
}

} // namespace chartis
