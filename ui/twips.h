// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Twips (1/1440 inch) and pixels, for all of ui/. The factor comes from the
// primary screen's logical dpi (15 twips per pixel at 96 dpi) and is read
// once; a tool that needs a fixed pixel grid whatever the display (the
// trace tool's png: one pixel per 15 twips) sets it before any window is
// made.

#include <QPoint>
#include <QRect>

#include <cmath>
#include <cstdint>

namespace chartis {

namespace detail {
inline double twipsPerPixel = 0; // 0: not read yet
double ReadFromScreen();
} // namespace detail

inline double TwipsPerPixel()
{
    const double factor = detail::twipsPerPixel;
    return factor > 0 ? factor : detail::ReadFromScreen();
}
// A positive factor fixes it; 0 goes back to the screen's.
void SetTwipsPerPixel(double twipsPerPixel);

// To the nearest pixel. Inline: every drawing operation converts.
inline int TwipsToPixels(double twips)
{
    // Clamped far outside any canvas, so that the conversion stays defined;
    // then rounded down. The limit is whole, so clamping first changes
    // nothing, and truncation corrected below zero is std::floor without
    // its call on machines that have no rounding instruction.
    constexpr double limit = 1 << 30;
    double pixels = twips / TwipsPerPixel() + 0.5;
    pixels = pixels > limit ? limit : pixels < -limit ? -limit : pixels;
    const int truncated = static_cast<int>(pixels);
    return truncated > pixels ? truncated - 1 : truncated;
}
// TwipsToPixels of whole twips. At 15 twips a pixel (96 dpi) without a
// division: twips / 15 + 1/2 lies at least 1/30 from any whole number, far
// beyond the rounding of the division, so its floor is that of
// (2 twips + 15) / 30, for every 32-bit value.
inline int WholeTwipsToPixels(int32_t twips)
{
    if (TwipsPerPixel() != 15)
        return TwipsToPixels(twips);
    const int64_t twice = 2 * int64_t{twips} + 15;
    const int64_t quotient = twice / 30;
    return static_cast<int>(twice % 30 < 0 ? quotient - 1 : quotient);
}
// A point given in whole twips, in pixels.
inline QPoint TwipsPointToPixels(int32_t x, int32_t y) { return {WholeTwipsToPixels(x), WholeTwipsToPixels(y)}; }
inline double PixelsToTwips(double pixels) { return pixels * TwipsPerPixel(); }
// A rectangle given in twips, in pixels.
QRect TwipsRect(int left, int top, int width, int height);

} // namespace chartis
