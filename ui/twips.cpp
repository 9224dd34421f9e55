// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>

namespace chartis {

namespace {

constexpr double TwipsPerInch = 1440;
double twipsPerPixel = 0; // 0: not yet read

} // namespace

double TwipsPerPixel()
{
    if (twipsPerPixel <= 0) {
        double dpi = 96;
        if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInch() > 0)
            dpi = screen->logicalDotsPerInch();
        twipsPerPixel = TwipsPerInch / dpi;
    }
    return twipsPerPixel;
}

void SetTwipsPerPixel(double value)
{
    twipsPerPixel = value > 0 ? value : 0;
}

int TwipsToPixels(double twips)
{
    const double pixels = std::floor(twips / TwipsPerPixel() + 0.5);
    // Far outside any canvas; keeps the conversion defined.
    constexpr double limit = std::numeric_limits<int>::max() / 2;
    if (pixels > limit)
        return static_cast<int>(limit);
    if (pixels < -limit)
        return static_cast<int>(-limit);
    return static_cast<int>(pixels);
}

double PixelsToTwips(double pixels)
{
    return pixels * TwipsPerPixel();
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

} // namespace chartis
