// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/mapframe.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/text/failure.h"
#include "core/text/numbers.h"
#include "core/text/numbertext.h"
#include "core/store/pointdatabase.h"
#include "core/map/session.h"
#include "core/map/windowsystem.h"

namespace chartis {

namespace {

// A layout value times a fraction, in double, rounded half to even to 16 bits.
int16_t Fraction(int16_t value, double fraction) { return RoundToInt16(value * fraction); }

int16_t ScreenSide(double twips) { return RoundToInt16(std::min(twips, LargestScreenSide)); }

} // namespace

void LayoutMapWindow(Session &session, WindowSystem &windows)
{
    auto &f = session.Frame;
    auto screen = windows.GetScreenSize();
    // Checked before anything changes, so that a failure leaves the window as it was.
    int16_t screenHeight = ScreenSide(screen.Height);
    int16_t screenWidth = ScreenSide(screen.Width);
    f.ScreenHeight = screenHeight;
    f.ScreenWidth = screenWidth;
    windows.SetWidth(Target::MapWindow, f.ScreenWidth);
    windows.SetHeight(Target::MapWindow, f.ScreenHeight);

    f.UsableHeight = Fraction(f.ScreenHeight, 0.8);
    f.UsableWidth = Fraction(f.ScreenWidth, 0.9);
    f.MarginX = Fraction(f.UsableWidth, 0.01);
    f.MarginY = Fraction(f.UsableHeight, 0.01);
    f.LegendWidth = Fraction(f.UsableWidth, 0.2);
    f.MapWidth = CheckedSub<int16_t>(CheckedSub<int16_t>(f.UsableWidth, CheckedMul<int16_t>(3, f.MarginX)),
                                     f.LegendWidth);
    f.MapHeight = CheckedSub<int16_t>(f.UsableHeight, CheckedMul<int16_t>(2, f.MarginY));

    windows.SetWidth(Target::MapCanvas, f.MapWidth);
    windows.SetHeight(Target::MapCanvas, CheckedAdd<int16_t>(f.MapHeight, 20));
    windows.SetTop(Target::MapCanvas, f.MarginY);
    windows.SetLeft(Target::MapCanvas, f.MarginX);

    windows.SetWidth(Target::LegendCanvas, f.LegendWidth);
    windows.SetHeight(Target::LegendCanvas, f.MapHeight);
    windows.SetTop(Target::LegendCanvas, f.MarginY);
    windows.SetLeft(Target::LegendCanvas, CheckedAdd<int16_t>(f.MapWidth, CheckedMul<int16_t>(2, f.MarginX)));
}

void ComputeScales(Session &session)
{
    auto &f = session.Frame;
    constexpr int16_t margins = 2 * CanvasMargin;
    double roomX = CheckedSub<int16_t>(f.MapWidth, margins);
    double roomY = CheckedSub<int16_t>(f.MapHeight, margins);
    // Equal extents, also two equal infinities, leave nothing to divide by.
    if (f.MaxX == f.MinX)
        throw Failure::ZeroExtent('X', f.MinX);
    if (f.MaxY == f.MinY)
        throw Failure::ZeroExtent('Y', f.MinY);
    double scaleX = roomX / (f.MaxX - f.MinX);
    double scaleY = roomY / (f.MaxY - f.MinY);
    if (session.UniformScale) {
        if (scaleY < scaleX)
            scaleX = scaleY;
        scaleY = scaleX;
    }
    f.ScaleX = scaleX;
    f.ScaleY = scaleY;
}

CanvasPoint CanvasPosition(const MapFrame &frame, MapPoint point)
{
    double canvasX = (point.X - frame.MinX) * frame.ScaleX + CanvasMargin;
    double canvasY = (frame.MaxY - point.Y) * frame.ScaleY + CanvasMargin;
    return {RoundToInt32(canvasX), RoundToInt32(canvasY)};
}

namespace {

// The position of the record in RecordBuffer, read as `record`.
CanvasPoint RecordBufferPosition(const Session &session, int32_t record)
{
    const auto &point = session.RecordBuffer;
    try {
        return CanvasPosition(session.Frame, {point.X, point.Y});
    } catch (const Failure &) {
        throw Failure::CanvasOverflow(point.Number, record);
    }
}

} // namespace

CanvasPoint MapToCanvas(Session &session, PointDatabase &database, int32_t record)
{
    database.Read(record, session.RecordBuffer); // ReadPointRecord without its call
    return RecordBufferPosition(session, record);
}

CanvasPoint MapToCanvas(Session &session, PointDatabase &database, int32_t record, int32_t point)
{
    database.ReadPoint(point, record, session.RecordBuffer);
    return RecordBufferPosition(session, record);
}

MapPoint CanvasToMap(const MapFrame &frame, float canvasX, float canvasY)
{
    if (frame.ScaleX == 0 || frame.ScaleY == 0)
        throw Failure::ZeroScale();
    // Cut down to whole hundredths, toward minus infinity: -12.345 gives -12.35.
    double mapX = std::floor(((double{canvasX} - CanvasMargin) / frame.ScaleX + frame.MinX) * 100) / 100;
    double mapY = std::floor((frame.MaxY - (double{canvasY} - CanvasMargin) / frame.ScaleY) * 100) / 100;
    return {mapX, mapY};
}

MapPoint CanvasToMap(const Session &session, float canvasX, float canvasY)
{
    return CanvasToMap(session.Frame, canvasX, canvasY);
}

void PressMapCanvas(Session &session, WindowSystem &windows, float canvasX, float canvasY)
{
    auto map = CanvasToMap(session, canvasX, canvasY);
    // X and Y are Latin letters here.
    windows.SetLabelText(Label::Readout, "    X =  " + NumberText(map.X) + "    Y =  " + NumberText(map.Y));
}

} // namespace chartis
