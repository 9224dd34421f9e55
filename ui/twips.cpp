// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace chartis {

// Without a usable screen this caches the 96 dpi fallback, 15 twips per pixel, which then stays
// until SetTwipsPerPixel changes it.
double detail::ReadFromScreen()
{
    constexpr double twipsPerInch = 1440;
    double dpi = 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInch() > 0)
        dpi = screen->logicalDotsPerInch();
    twipsPerPixel = twipsPerInch / dpi;
    return twipsPerPixel;
}

// Negative values and NaN also become 0, so the next conversion reads the screen again.
void SetTwipsPerPixel(double value) { detail::twipsPerPixel = value > 0 ? value : 0; }

QRect TwipsRect(int left, int top, int width, int height)
{
    // Sizes round independently of position: at 15 twips per pixel, left 7 and width 7 both give
    // 0, though their sum, 14, gives 1.
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

} // namespace chartis
