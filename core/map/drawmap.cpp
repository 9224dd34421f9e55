// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/drawmap.h"

#include <algorithm>
#include <optional>

#include "core/io/valuereader.h"
#include "core/map/instructionstream.h"
#include "core/map/mapcanvas.h"
#include "core/map/mapframe.h"
#include "core/map/maplayout.h"
#include "core/map/mapstyle.h"
#include "core/map/refusals.h"
#include "core/map/session.h"
#include "core/map/windowsystem.h"
#include "core/text/failure.h"
#include "core/text/numbers.h"
#include "core/text/utf8.h"

namespace chartis {

namespace {

// One drawing run's files, window system and watcher, carrying out each
// instruction's steps in the order that core/map/refusals.h states.
struct Run : InstructionSteps
{
    Run(Session &session_, WindowSystem &windows_, PointDatabase &database_, DrawObserver *observer_)
        : session(session_), windows(windows_), database(database_),
          pointObserver(observer_ && observer_->WatchesPoints() ? observer_ : nullptr)
    {
    }

    Session &session;
    WindowSystem &windows;
    PointDatabase &database;
    DrawObserver *pointObserver; // the run's observer, where it watches the points

    int32_t IndexEntry(int32_t point) override { return LookupPoint(session, point); }

    // Reads the record and gives its canvas position; RecordBuffer keeps it.
    CanvasPoint Place(int32_t record, int32_t point) override
    {
        auto position = point != ThroughChain ? MapToCanvas(session, database, record, point)
                                              : MapToCanvas(session, database, record);
        if (pointObserver)
            pointObserver->PointPlaced(record, session.RecordBuffer, position);
        return position;
    }

    void Segment(const MapInstruction &instruction, CanvasPoint from, CanvasPoint to) override
    {
        DrawSegment(windows, instruction.Mode, from.X, from.Y, to.X, to.Y);
    }

    // A chain runs through database records, not point numbers: from the
    // record of FirstPoint + 1 to the record of SecondPoint.
    void ChainStart(const MapInstruction &, CanvasPoint at) override
    {
        windows.SetPoint(Target::MapCanvas, at.X, at.Y, std::nullopt);
    }
    void ChainRecords(const MapInstruction &instruction, int32_t first, int32_t last) override
    {
        database.PrefetchRecords(first, last);
        InstructionSteps::ChainRecords(instruction, first, last);
    }
    void ChainStep(const MapInstruction &instruction, CanvasPoint at) override
    {
        DrawChainSegment(windows, instruction.Mode, at.X, at.Y);
    }

    void Symbol(const MapInstruction &instruction, CanvasPoint at) override
    {
        DrawPointSymbol(windows, instruction.Mode, at.X, at.Y, session.RecordBuffer.Elevation);
    }
};

// Puts in front of a failure at the start of a drawing that it did not start.
Failure &DrawingNotStarted(Failure &failure) { return failure.Within("Η σχεδίαση δεν ξεκίνησε"); }

// Puts in front of a failure of instruction `number`, whose code began at
// `place`, where the drawing stopped.
Failure &DrawingStopped(Failure &failure, int64_t number, TextPlace place)
{
    if (place.Line == 0 && number == 1) // the file holds no instruction at all
        return failure.Within("Η σχεδίαση σταμάτησε πριν από την πρώτη εντολή");
    if (place.Line == 0) // the file ended where the next instruction should begin
        return failure.Within("Η σχεδίαση σταμάτησε μετά την εντολή " + std::to_string(number - 1));
    return failure.Within("Η σχεδίαση σταμάτησε στην εντολή " + std::to_string(number) + " (γραμμή "
                          + std::to_string(place.Line) + ")");
}

} // namespace

void ReadMapInstruction(ValueReader &reader, MapInstruction &into, TextPlace *codePlace)
{
    reader.ReadTextAndThreeWholeNumbers(into.Code, codePlace, into.Mode, into.FirstPoint, into.SecondPoint);
}

MapInstruction ReadMapInstruction(ValueReader &reader, TextPlace *codePlace)
{
    MapInstruction instruction;
    ReadMapInstruction(reader, instruction, codePlace);
    return instruction;
}

std::string_view CodeCharacter(const MapInstruction &instruction) { return CodeCharacter(instruction.Code); }

std::string_view CodeCharacter(std::string_view code)
{
    if (code.empty())
        return " ";
    // One character, however many UTF-8 bytes it takes.
    size_t length = 1;
    while (length < code.size() && IsUtf8Continuation(code[length]))
        ++length;
    return code.substr(0, length);
}

void StartDrawing(Session &session, WindowSystem &windows, PointDatabase &database, const FrameLayout &layout)
{
    try {
        ReadDatabaseHeader(session, database);
        BuildPointIndex(session, database);
        if (layout) {
            layout(session, windows);
        } else {
            LayoutMapWindow(session, windows);
            ComputeScales(session);
        }
    } catch (Failure &failure) {
        throw DrawingNotStarted(failure);
    }
    windows.ClearCanvas(Target::MapCanvas);
    windows.ClearCanvas(Target::LegendCanvas);
    windows.SetMousePointer(Pointer::Crosshair);
}

void StartDrawing(Session &session, WindowSystem &windows, const std::filesystem::path &databasePath,
                  const FrameLayout &layout)
{
    std::optional<PointDatabase> database;
    try {
        database.emplace(OpenPointDatabase(databasePath));
    } catch (Failure &failure) {
        throw DrawingNotStarted(failure);
    }
    StartDrawing(session, windows, *database, layout);
}

void DrawMap(Session &session, WindowSystem &windows, const std::filesystem::path &databasePath,
             const std::filesystem::path &mapPath, const DrawOptions &options)
{
    // Declared in this order so that the database is closed first, then
    // the map file; they are opened the other way round.
    std::optional<ValueReader> map;
    std::optional<PointDatabase> database;
    try {
        database.emplace(OpenPointDatabase(databasePath, options.CreateDatabase));
        map.emplace(mapPath, FileRole::MapFile);
    } catch (Failure &failure) {
        throw DrawingNotStarted(failure);
    }
    StartDrawing(session, windows, *database, options.Layout);

    Run run(session, windows, *database, options.Observer);
    InstructionStream instructions(*map, &session, &*database);
    // The observer's next instruction is counted down in a plain integer.
    const int64_t apart = options.Observer ? std::max<int64_t>(options.Observer->InstructionsApart(), 1) : 0;
    int64_t untilTold = apart;
    int64_t number = 1;
    for (;; ++number) {
        try {
            const MapInstruction &instruction = instructions.Next();
            if (instruction.FirstPoint == 0)
                break;
            if (options.Observer && --untilTold == 0) {
                untilTold = apart;
                options.Observer->InstructionBegins(number, instructions.Place(), instruction);
            }
            CarryOutInstruction(instruction, run);
        } catch (Failure &failure) {
            DrawingStopped(failure, number, instructions.Place());
            throw;
        }
    }
    if (options.Observer)
        options.Observer->InstructionsEnded(number - 1);
    DrawLegend(windows);
}

} // namespace chartis
