// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/mapstyle.h"

#include <array>

#include "core/text/numbertext.h"

namespace chartis {

namespace {

constexpr int32_t StyledPen = 2; // pixels
constexpr int32_t PlainPen = 1;

struct Symbol
{
    int32_t Code;
    const char *Text;
    const char *Meaning; // as the legend names it
};

// Look-alikes are deliberate: 1, 12, 13, 20 print Latin K, T, U, W;
// 11, 2, 3, 4 print Greek Π, Β (beta), Λ, Σ; 5 prints "+" and Greek ο.
constexpr std::array<Symbol, 9> Symbols{{
    {1, "K", "κορυφή"},
    {11, "Π", "πεύκο"},
    {12, "T", "πλάτανος"},
    {13, "U", "κυπαρίσι"},
    {20, "W", "πηγάδι"},
    {2, "Β", "πηγή/βρύση"},
    {3, "Λ", "καλύβα"},
    {4, "Σ", "σπίτι"},
    {5, "+ο", "εκκλησία"},
}};

// The legend is fixed, whatever the map holds. Line 2 starts with Latin Y,
// line 6 shows Greek Τ (tau) and line 9 Latin B, unlike the map itself.
constexpr std::array<const char *, 12> Legend{
    "",
    "     YΠΟΜΝΗΜΑ",
    "  K = κορυφή (1)",
    "  Y = υψόμετρο (25)",
    "  Π = πεύκο (11)",
    "  Τ = πλάτανος (12)",
    "  U = κυπαρίσι(13)",
    "  W = πηγάδι (20)",
    "  B = πηγή/βρύση (2)",
    "  Λ = καλύβα (3)",
    "  Σ = σπίτι (4)",
    " +ο = εκκλησία (5)",
};

} // namespace

LineStyle LineStyleOf(int32_t style)
{
    switch (style) {
    case 1: return {true, std::nullopt, "μαύρο"};
    case 2: return {true, Colour{0, 0, 250}, "μπλε"};
    case 3: return {true, Colour{250, 0, 0}, "κόκκινο"};
    case 4: return {true, Colour{200, 120, 0}, "πορτοκαλί"};
    case 5: return {true, Colour{200, 0, 200}, "μωβ"};
    case 6: return {true, Colour{200, 200, 0}, "κίτρινο"};
    case 7: return {true, Colour{0, 200, 200}, "κυανό"};
    case 8: return {true, Colour{0, 200, 0}, "πράσινο"};
    default: return {};
    }
}

std::string SymbolText(int32_t code, double elevation)
{
    if (code == ElevationCode)
        return NumberText(elevation);
    for (const auto &symbol : Symbols)
        if (symbol.Code == code)
            return symbol.Text;
    return {};
}

std::string_view SymbolMeaning(int32_t code)
{
    if (code == ElevationCode)
        return "υψόμετρο";
    for (const auto &symbol : Symbols)
        if (symbol.Code == code)
            return symbol.Meaning;
    return {};
}

void DrawSegment(WindowSystem &windows, int32_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    windows.SetPenWidth(Target::MapCanvas, StyledPen);
    if (auto line = LineStyleOf(style); line.Draws)
        windows.DrawLine(Target::MapCanvas, x1, y1, x2, y2, line.Colour);
    windows.SetPenWidth(Target::MapCanvas, PlainPen);
}

void DrawChainSegment(WindowSystem &windows, int32_t style, int32_t x, int32_t y)
{
    windows.SetPenWidth(Target::MapCanvas, StyledPen);
    if (auto line = LineStyleOf(style); line.Draws)
        windows.DrawLineTo(Target::MapCanvas, x, y, line.Colour);
    windows.SetPenWidth(Target::MapCanvas, PlainPen);
}

void DrawPointSymbol(WindowSystem &windows, int32_t code, int32_t x, int32_t y, double elevation)
{
    auto text = SymbolText(code, elevation);
    if (text.empty())
        return;
    windows.SetPoint(Target::MapCanvas, x, y, Black);
    windows.PrintLine(Target::MapCanvas, text);
}

void DrawLegend(WindowSystem &windows)
{
    for (const char *line : Legend)
        windows.PrintLine(Target::LegendCanvas, line);
}

} // namespace chartis
