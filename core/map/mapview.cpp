// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/mapview.h"

#include <algorithm>
#include <cmath>

#include "core/text/failure.h"

namespace chartis {

CanvasPlace ViewFromBase(const MapView &view, CanvasPlace base)
{
    return {base.X * view.ScaleX + view.OffsetX, base.Y * view.ScaleY + view.OffsetY};
}

CanvasPlace BaseFromView(const MapView &view, CanvasPlace place)
{
    return {(place.X - view.OffsetX) / view.ScaleX, (place.Y - view.OffsetY) / view.ScaleY};
}

CanvasBox BaseBoxFromView(const MapView &view, const CanvasBox &box)
{
    const CanvasPlace a = BaseFromView(view, {box.Left, box.Top});
    const CanvasPlace b = BaseFromView(view, {box.Right, box.Bottom});
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

CanvasPlace BasePlace(const MapFrame &frame, MapPoint point)
{
    // CanvasPosition's arithmetic, in the same order, before its rounding.
    return {(point.X - frame.MinX) * frame.ScaleX + CanvasMargin, (frame.MaxY - point.Y) * frame.ScaleY + CanvasMargin};
}

CanvasPlace MapToView(const MapFrame &frame, const MapView &view, MapPoint point)
{
    return ViewFromBase(view, BasePlace(frame, point));
}

MapPoint ViewToMap(const MapFrame &frame, const MapView &view, CanvasPlace place)
{
    if (frame.ScaleX == 0 || frame.ScaleY == 0)
        throw Failure::ZeroScale();
    const CanvasPlace base = view.IsIdentity() ? place : BaseFromView(view, place);
    // CanvasToMap's arithmetic, before it cuts down to hundredths.
    return {(base.X - CanvasMargin) / frame.ScaleX + frame.MinX, frame.MaxY - (base.Y - CanvasMargin) / frame.ScaleY};
}

MapPoint ReadoutAt(const MapFrame &frame, const MapView &view, float viewX, float viewY)
{
    if (view.IsIdentity())
        return CanvasToMap(frame, viewX, viewY);
    // The press as a position of the drawing, in the readout's own single
    // precision: a float holds base twips to far less than a hundredth of
    // a map unit.
    const CanvasPlace base = BaseFromView(view, {double{viewX}, double{viewY}});
    return CanvasToMap(frame, static_cast<float>(base.X), static_cast<float>(base.Y));
}

MapView ZoomedAbout(const MapView &view, double factor, CanvasPlace about)
{
    return {view.ScaleX * factor, view.ScaleY * factor, about.X - (about.X - view.OffsetX) * factor,
            about.Y - (about.Y - view.OffsetY) * factor};
}

MapView Moved(const MapView &view, double dx, double dy)
{
    return {view.ScaleX, view.ScaleY, view.OffsetX + dx, view.OffsetY + dy};
}

MapView Relaid(const MapFrame &from, const MapFrame &to)
{
    if (from.ScaleX == 0 || from.ScaleY == 0 || (from.ScaleX == to.ScaleX && from.ScaleY == to.ScaleY))
        return {};
    // (X - MinX) * to.ScaleX + 400 = (base - 400) * to.ScaleX / from.ScaleX + 400.
    const double scaleX = to.ScaleX / from.ScaleX;
    const double scaleY = to.ScaleY / from.ScaleY;
    return {scaleX, scaleY, CanvasMargin - CanvasMargin * scaleX, CanvasMargin - CanvasMargin * scaleY};
}

MapView Limited(const MapView &view, const MapView &home, double width, double height)
{
    MapView limited = view;
    const double zoom = view.ScaleX / home.ScaleX;
    const CanvasPlace centre{width / 2, height / 2};
    if (!(zoom > 1)) // NaN too
        return home;
    if (zoom > LargestZoom)
        limited = ZoomedAbout(view, LargestZoom / zoom, centre);
    // The centre of the canvas stays over what home shows.
    const CanvasBox shown = BaseBoxFromView(home, CanvasBox{0, 0, width, height});
    const CanvasPlace at = BaseFromView(limited, centre);
    const CanvasPlace kept{std::clamp(at.X, shown.Left, shown.Right), std::clamp(at.Y, shown.Top, shown.Bottom)};
    if (kept != at) {
        const CanvasPlace moved = ViewFromBase(limited, kept);
        limited = Moved(limited, centre.X - moved.X, centre.Y - moved.Y);
    }
    return limited;
}

} // namespace chartis
