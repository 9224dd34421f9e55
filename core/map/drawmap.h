// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/map/mapframe.h"
#include "core/store/pointdatabase.h"

namespace chartis {

struct Session;
class ValueReader;
class WindowSystem;

struct MapInstruction
{
    std::string Code; // only its first character counts
    int32_t Mode = 0;
    int32_t FirstPoint = 0; // 0: the end marker
    int32_t SecondPoint = 0;
};

// Reads the four values; `codePlace`, when given, gets where the code stood
// (also when a later value fails).
MapInstruction ReadMapInstruction(ValueReader &reader, TextPlace *codePlace = nullptr);
// The same into `into`, value by value: a failed read leaves the values
// read before it.
void ReadMapInstruction(ValueReader &reader, MapInstruction &into, TextPlace *codePlace = nullptr);
// The first character of the code (UTF-8), a blank when it is empty.
std::string_view CodeCharacter(const MapInstruction &instruction);
std::string_view CodeCharacter(std::string_view code);

// What a drawing run tells, beside what it draws, to whoever watches it:
// which instruction it carries out and which points it places. The
// screen's drawing needs none of it; a view of the instructions, an export
// in map coordinates and a progress bar do. Calls come in the run's order,
// between the window-system operations they belong to.
class DrawObserver
{
public:
    virtual ~DrawObserver() = default;
    // Instruction `number` (from 1), its code read at `place`, is about to be
    // carried out. The end marker is no instruction and is not told.
    virtual void InstructionBegins(int64_t number, TextPlace place, const MapInstruction &instruction)
    {
        (void)number, (void)place, (void)instruction;
    }
    // A record has been read into RecordBuffer (`point`) and placed at
    // `position` on the canvas, in the order the instruction places them.
    virtual void PointPlaced(int32_t record, const PointRecord &point, CanvasPoint position)
    {
        (void)record, (void)point, (void)position;
    }
    // The end marker was read after `instructions` instructions; the legend follows.
    virtual void InstructionsEnded(int64_t instructions) { (void)instructions; }
    // Whether PointPlaced is wanted, asked once as the run starts: one that
    // only counts the instructions (a progress bar) spares the run a call
    // for every point.
    virtual bool WatchesPoints() const { return true; }
    // Told of every instruction (1), or only of every n-th, asked once as
    // the run starts: a progress bar looks at its clock only now and then,
    // and spares the run a call for the instructions between.
    virtual int64_t InstructionsApart() const { return 1; }
    // Who watches the rest of the work that the run is part of (an
    // export's file finished and put on the disk), where the observer is
    // a progress bar; none by default.
    virtual WorkWatch *Watch() { return nullptr; }
};

// How a drawing run gives its canvas a frame, once the header has been
// read and the index built: the screen's is LayoutMapWindow then
// ComputeScales. A drawing at another scale (a printed sheet) sets the
// frame's extents and scales of its own here; what it throws abandons the
// run before anything is drawn.
using FrameLayout = std::function<void(Session &session, WindowSystem &windows)>;

struct DrawOptions
{
    FrameLayout Layout;               // empty: the map window's, on the screen
    DrawObserver *Observer = nullptr; // none: nobody watches
    // Whether a missing database is made empty, as the map window's drawing
    // does; an export only reads it, and a missing one is refused.
    bool CreateDatabase = true;
};

// The start of every drawing, its database open: the header and the
// index, the frame (the screen's where `layout` is empty), both canvases
// cleared and the crosshair. A failure says that the drawing did not start.
void StartDrawing(Session &session, WindowSystem &windows, PointDatabase &database, const FrameLayout &layout);
// The same for a drawing of the database alone: it is opened, started on
// and closed again. Nothing is drawn; a drawing without a map file is
// this, with the points shown beside the canvas's drawing.
void StartDrawing(Session &session, WindowSystem &windows, const std::filesystem::path &database,
                  const FrameLayout &layout);

// The drawing run: the map of the database after the instructions of the
// map file, then the legend. A failure abandons the run where it happens
// and leaves what was drawn; its text names the instruction.
void DrawMap(Session &session, WindowSystem &windows, const std::filesystem::path &database,
             const std::filesystem::path &mapFile, const DrawOptions &options = {});

} // namespace chartis
