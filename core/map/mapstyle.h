// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The drawing vocabulary of the map: eight line styles, the point symbols
// and the legend. Positions are map-canvas twips. Values outside the tables
// draw nothing and fail on nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/map/windowsystem.h"

namespace chartis {

struct LineStyle
{
    bool Draws = false;
    std::optional<chartis::Colour> Colour; // none: the canvas's foreground colour
    std::string_view ColourName;           // in Greek words, "μπλε"; empty for a style that draws nothing
};
LineStyle LineStyleOf(int32_t style);

// The text printed at the point, empty for a code without a symbol.
// Code 25 prints the elevation.
std::string SymbolText(int32_t code, double elevation);
inline constexpr int32_t ElevationCode = 25;
// What the symbol stands for, as the legend names it ("σπίτι"); empty for
// a code without a symbol.
std::string_view SymbolMeaning(int32_t code);

// Styled lines are 2 pixels wide; the pen is back at 1 afterwards, always.
void DrawSegment(WindowSystem &windows, int32_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawChainSegment(WindowSystem &windows, int32_t style, int32_t x, int32_t y);
// A black dot at the point and the symbol's text with its top-left there.
void DrawPointSymbol(WindowSystem &windows, int32_t code, int32_t x, int32_t y, double elevation);
void DrawLegend(WindowSystem &windows);

} // namespace chartis
