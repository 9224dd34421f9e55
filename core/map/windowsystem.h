// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the core asks of the window system, and nothing more. Positions and
// sizes are twips (1/1440 inch), counted from the top-left corner with y
// downwards; pen widths are pixels. Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string_view>

namespace chartis {

// The windows and canvases that the core sizes and draws on.
enum class Target {
    MapWindow,    // Form2, the map window
    MapCanvas,    // Picture1
    LegendCanvas, // Picture2
};

enum class Label {
    Readout, // Label1 of the map window: the map coordinates of a press
    Scale,   // Label7 of the main window: the scale option
};

enum class Pointer { Default, Crosshair };

struct Colour
{
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    friend bool operator==(const Colour &, const Colour &) = default;
};

inline constexpr Colour Black{0, 0, 0};

struct ScreenSize
{
    double Width = 0;  // twips
    double Height = 0; // twips
};

// A drawing operation given no colour (std::nullopt) uses the canvas's
// foreground colour.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    virtual ScreenSize GetScreenSize() = 0;
    // Outer sizes and places; a canvas's left and top count from the
    // client area of its window.
    virtual void SetWidth(Target target, int16_t twips) = 0;
    virtual void SetHeight(Target target, int16_t twips) = 0;
    virtual void SetTop(Target target, int16_t twips) = 0;
    virtual void SetLeft(Target target, int16_t twips) = 0;

    // Erases to the background; the current position becomes (0, 0).
    virtual void ClearCanvas(Target canvas) = 0;
    // One point in the current pen width; (x, y) becomes the current position.
    virtual void SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) = 0;
    virtual void DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          std::optional<Colour> colour) = 0;
    // From the current position to (x, y), which becomes the current position.
    virtual void DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) = 0;
    // The text's top-left at the current position, in the foreground
    // colour; then the current position goes to the left edge, one text
    // line lower.
    virtual void PrintLine(Target canvas, std::string_view text) = 0;
    virtual void SetPenWidth(Target canvas, int32_t pixels) = 0;

    // For all windows of the program.
    virtual void SetMousePointer(Pointer pointer) = 0;
    virtual void SetLabelText(Label label, std::string_view text) = 0;
};

} // namespace chartis
