// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/mapframe.h"

#include <cmath>

#include "core/text/failure.h"
#include "core/text/numbers.h"

namespace chartis {

// Converts between map units and canvas twips: the forward way measures from MinX and down from
// MaxY, scales and adds the margin; the way back undoes this and refuses a zero scale before
// dividing.
ExactCanvasPoint ExactCanvasPosition(const MapFrame &frame, MapPoint point)
{
    return {(point.X - frame.MinX) * frame.ScaleX + CanvasMargin, (frame.MaxY - point.Y) * frame.ScaleY + CanvasMargin};
}

CanvasPoint CanvasPosition(const MapFrame &frame, MapPoint point)
{
    ExactCanvasPoint exact = ExactCanvasPosition(frame, point);
    return {RoundToInt32(exact.X), RoundToInt32(exact.Y)};
}

MapPoint CanvasToMap(const MapFrame &frame, float canvasX, float canvasY)
{
    if (frame.ScaleX == 0 || frame.ScaleY == 0)
        throw Failure::ZeroScale();
    // Cut down to whole hundredths, toward minus infinity: -12.345 gives -12.35.
    double mapX = std::floor(((double{canvasX} - CanvasMargin) / frame.ScaleX + frame.MinX) * 100) / 100;
    // With MaxY 100 and ScaleY 2, canvasY 425 gives 100 - 25 / 2 = 87.5.
    double mapY = std::floor((frame.MaxY - (double{canvasY} - CanvasMargin) / frame.ScaleY) * 100) / 100;
    return {mapX, mapY};
}

} // namespace chartis
