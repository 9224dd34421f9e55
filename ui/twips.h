// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Twips (1/1440 inch) and pixels, for all of ui/. The factor comes from the
// primary screen's logical dpi (15 twips per pixel at 96 dpi) and is read
// once; a tool that needs a fixed pixel grid whatever the display (the
// trace tool's png: one pixel per 15 twips) sets it before any window is
// made.

#include <QRect>

namespace chartis {

double TwipsPerPixel();
// A positive factor fixes it; 0 goes back to the screen's.
void SetTwipsPerPixel(double twipsPerPixel);

// To the nearest pixel.
int TwipsToPixels(double twips);
double PixelsToTwips(double pixels);
// A rectangle given in twips, in pixels.
QRect TwipsRect(int left, int top, int width, int height);

} // namespace chartis
