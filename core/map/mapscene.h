// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A recorded drawing run as what it drew on the map canvas, for drawing it
// again in any view: dots, lines and symbols (a dot with its text) at the
// exact positions of their map points on the base canvas (not rounded to
// twips), each under the instruction that drew it, with a grid over the
// canvas so that a view draws only what lies in it. Lines keep their pen
// width in pixels and texts their size: a zoomed view is drawn anew, not
// magnified.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/mapview.h"
#include "core/map/windowsystem.h"

namespace chartis {

class RecordedRun;

struct ScenePrimitive
{
    enum class Kind : uint8_t { Dot, Line, Symbol };
    // Base canvas twips: a dot or a symbol at (X1, Y1); a line from
    // (X1, Y1) to (X2, Y2). Floats hold a twip to well within a pixel of
    // the largest zoom.
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    uint32_t Instruction = 0; // from 1
    // The instruction that draws the same again, exactly over it (0: none):
    // from there on this one need not be drawn.
    uint32_t DrawnAgainIn = 0;
    uint32_t TextStart = 0; // a symbol's text in the scene's store
    uint16_t TextLength = 0;
    Kind What = Kind::Dot;
    uint8_t PenWidth = 1; // pixels
    bool HasColour = false;
    chartis::Colour Colour{};
};

class MapScene
{
public:
    MapScene() = default;
    // What `run` drew on the map canvas. Positions come from the map
    // coordinates of the points each instruction placed, on `frame` (the
    // frame the run laid out).
    MapScene(const RecordedRun &run, const MapFrame &frame);

    const std::vector<ScenePrimitive> &Primitives() const { return primitives_; }
    std::string_view Text(const ScenePrimitive &primitive) const
    {
        return std::string_view(texts_).substr(primitive.TextStart, primitive.TextLength);
    }
    // The primitives that may show in the base box `box`, in drawing order,
    // of instructions up to `step`; texts reach `textReach` base twips to
    // the right of and below their symbol (at most; their own size is
    // known only to the canvas).
    std::vector<uint32_t> InBox(const CanvasBox &box, size_t step, double textReachX, double textReachY) const;
    size_t MemoryBytes() const;

private:
    void Add(const ScenePrimitive &primitive);
    void MarkDrawnAgain();
    void BuildGrid();
    CanvasBox BoxOf(const ScenePrimitive &primitive) const;

    std::vector<ScenePrimitive> primitives_;
    std::string texts_;
    CanvasBox bounds_{};
    // A grid of cells x cells over bounds_: each cell the primitives whose
    // box meets it (Start[c] to Start[c + 1] in Items); primitives over
    // many cells are in Wide. One grid of all primitives, one of those
    // that nothing draws again (all that the whole drawing needs).
    struct Grid
    {
        std::vector<uint32_t> Start, Items, Wide, All;
    };
    template <typename Keep> void Fill(Grid &grid, Keep keep) const;
    template <typename Shows>
    void Gather(const Grid &grid, const CanvasBox &reach, Shows shows, std::vector<uint32_t> &found) const;
    int cells_ = 0;
    double cellWidth_ = 1, cellHeight_ = 1;
    uint32_t lastInstruction_ = 0;
    Grid all_, last_;
};

// Draws the scene's map canvas in `view` after step `step` on `windows`: the
// map canvas is cleared, then every primitive that may show on a canvas of
// `width` x `height` view twips is drawn, in the run's order, with the
// run's pens and colours; the pen width is 1 afterwards. Texts are printed
// in the canvas's font, as the run printed them.
void DrawView(const MapScene &scene, const MapView &view, size_t step, double width, double height,
              WindowSystem &windows);

} // namespace chartis
