// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The screen that the drawing benchmarks lay their map window out on,
// whatever the platform's screen.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/map/windowsystem.h"

namespace chartis::bench {

// 1920 x 1080 pixels at 96 dpi, in twips.
inline constexpr ScreenSize FullHd{28800, 16200};

// Passes every operation on, and answers the screen size itself, so that
// the map canvas has the same size whatever the platform's screen.
class FixedScreen : public WindowSystem
{
public:
    FixedScreen(WindowSystem &windows, ScreenSize screen) : windows_(windows), screen_(screen) {}

    ScreenSize GetScreenSize() override { return screen_; }
    void SetWidth(Target target, int16_t twips) override { windows_.SetWidth(target, twips); }
    void SetHeight(Target target, int16_t twips) override { windows_.SetHeight(target, twips); }
    void SetTop(Target target, int16_t twips) override { windows_.SetTop(target, twips); }
    void SetLeft(Target target, int16_t twips) override { windows_.SetLeft(target, twips); }
    void ClearCanvas(Target canvas) override { windows_.ClearCanvas(canvas); }
    void SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override
    {
        windows_.SetPoint(canvas, x, y, colour);
    }
    void DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<Colour> colour) override
    {
        windows_.DrawLine(canvas, x1, y1, x2, y2, colour);
    }
    void DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override
    {
        windows_.DrawLineTo(canvas, x, y, colour);
    }
    void PrintLine(Target canvas, std::string_view text) override { windows_.PrintLine(canvas, text); }
    void SetPenWidth(Target canvas, int32_t pixels) override { windows_.SetPenWidth(canvas, pixels); }
    void SetMousePointer(Pointer pointer) override { windows_.SetMousePointer(pointer); }
    void SetLabelText(Label label, std::string_view text) override { windows_.SetLabelText(label, text); }

private:
    WindowSystem &windows_;
    ScreenSize screen_;
};

} // namespace chartis::bench
