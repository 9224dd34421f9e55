// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/maplayout.h"

#include <algorithm>

#include "core/map/refusals.h"
#include "core/map/session.h"
#include "core/map/windowsystem.h"
#include "core/text/failure.h"
#include "core/text/numbers.h"

namespace chartis {

namespace {

// A layout value times a fraction, in double, rounded half to even to 16 bits.
int16_t Fraction(int16_t value, double fraction) { return RoundToInt16(value * fraction); }

// The cap comes before the rounding: 40000 twips would not fit 16 bits and are taken as 32767.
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
    // Three margins: left of the map, between map and legend, and right of the legend. A screen
    // 20000 wide gives UsableWidth 18000, MarginX 180, LegendWidth 3600 and MapWidth 18000 - 540 -
    // 3600 = 13860; the legend then starts at 13860 + 360 = 14220.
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

// Needs MapWidth and MapHeight from LayoutMapWindow and the extents already in the frame.
void ComputeScales(Session &session)
{
    auto &f = session.Frame;
    constexpr int16_t margins = 2 * CanvasMargin;
    double roomX = CheckedSub<int16_t>(f.MapWidth, margins);
    double roomY = CheckedSub<int16_t>(f.MapHeight, margins);
    // Must precede the divisions below, which have the extents as divisors.
    RefuseZeroExtent(f);
    double scaleX = roomX / (f.MaxX - f.MinX);
    double scaleY = roomY / (f.MaxY - f.MinY);
    if (session.UniformScale) {
        // The smaller scale serves both axes, so that both extents still fit: 2.0 and 1.5 become
        // 1.5 twice.
        if (scaleY < scaleX)
            scaleX = scaleY;
        scaleY = scaleX;
    }
    // Stored last, so that a throw above cannot leave one new scale beside an old one.
    f.ScaleX = scaleX;
    f.ScaleY = scaleY;
}

} // namespace chartis
