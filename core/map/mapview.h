// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The view of the map canvas: the drawing as a drawing run laid it out
// ("base" canvas twips, the positions MapToCanvas gives), zoomed and moved
// on the canvas ("view" canvas twips, what the canvas shows and where the
// mouse is). Each axis is an affine map, view = base * Scale + Offset; the
// identity is the drawing as it was laid out. Every place that turns a
// position on the canvas into map coordinates, or the other way, goes
// through these functions, so that a press, a popup, a highlight, a label
// and a tool all agree on where a point is.

#include <cstdint>

#include "core/map/mapframe.h"

namespace chartis {

// A position on the map canvas in twips, not rounded.
struct CanvasPlace
{
    double X = 0;
    double Y = 0;
    friend bool operator==(const CanvasPlace &, const CanvasPlace &) = default;
};

// A rectangle of canvas twips: [Left, Right] x [Top, Bottom].
struct CanvasBox
{
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(CanvasPlace p) const { return p.X >= Left && p.X <= Right && p.Y >= Top && p.Y <= Bottom; }
    bool Meets(const CanvasBox &other) const
    {
        return Left <= other.Right && other.Left <= Right && Top <= other.Bottom && other.Top <= Bottom;
    }
};

struct MapView
{
    double ScaleX = 1, ScaleY = 1;   // view twips per base twip
    double OffsetX = 0, OffsetY = 0; // view twips

    bool IsIdentity() const { return ScaleX == 1 && ScaleY == 1 && OffsetX == 0 && OffsetY == 0; }
    friend bool operator==(const MapView &, const MapView &) = default;
};

// The most a view magnifies the drawing it starts from (its home view).
inline constexpr double LargestZoom = 1000;

CanvasPlace ViewFromBase(const MapView &view, CanvasPlace base);
CanvasPlace BaseFromView(const MapView &view, CanvasPlace place);
CanvasBox BaseBoxFromView(const MapView &view, const CanvasBox &box);

// Where a map point lies on the base canvas of a frame, not rounded (the
// drawing run rounds the same value to whole twips).
CanvasPlace BasePlace(const MapFrame &frame, MapPoint point);
// Where a map point lies in a view, not rounded.
CanvasPlace MapToView(const MapFrame &frame, const MapView &view, MapPoint point);
// The map point under a view position, not cut down. Throws division-by-zero
// while a scale of the frame is zero.
MapPoint ViewToMap(const MapFrame &frame, const MapView &view, CanvasPlace place);
// What the readout shows for a press at a view position: CanvasToMap of the
// base position (as the single-precision press it takes), cut down to
// hundredths. In the identity view, the base position is the press itself.
MapPoint ReadoutAt(const MapFrame &frame, const MapView &view, float viewX, float viewY);

// The view magnified by `factor` about the view position `about`, which
// stays where it is.
MapView ZoomedAbout(const MapView &view, double factor, CanvasPlace about);
// The view moved by (dx, dy) view twips.
MapView Moved(const MapView &view, double dx, double dy);
// The home view of a canvas laid out again for another window size: the
// same extents at the frame `to`'s scales and margin, over the base
// drawing made with the frame `from`. The identity when the two frames
// have the same scales.
MapView Relaid(const MapFrame &from, const MapFrame &to);

// `view` kept within what `home` allows: no smaller than home, at most
// LargestZoom times larger, and with the centre of a canvas of `width` x
// `height` view twips over the drawing that home shows.
MapView Limited(const MapView &view, const MapView &home, double width, double height);

} // namespace chartis
