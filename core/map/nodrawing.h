// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A window system that lays out and draws nothing: for the runs whose
// drawing goes elsewhere (the exports, the surface's breaklines), which
// only need the screen the map is laid out on. Each operation can be
// overridden, for a run that carries some of them out after all.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/map/windowsystem.h"

namespace chartis {

class NoDrawing : public WindowSystem
{
public:
    explicit NoDrawing(ScreenSize screen) : screen_(screen) {}
    ScreenSize GetScreenSize() override { return screen_; }
    void SetWidth(Target, int16_t) override {}
    void SetHeight(Target, int16_t) override {}
    void SetTop(Target, int16_t) override {}
    void SetLeft(Target, int16_t) override {}
    void ClearCanvas(Target) override {}
    void SetPoint(Target, int32_t, int32_t, std::optional<Colour>) override {}
    void DrawLine(Target, int32_t, int32_t, int32_t, int32_t, std::optional<Colour>) override {}
    void DrawLineTo(Target, int32_t, int32_t, std::optional<Colour>) override {}
    void PrintLine(Target, std::string_view) override {}
    void SetPenWidth(Target, int32_t) override {}
    void SetMousePointer(Pointer) override {}
    void SetLabelText(Label, std::string_view) override {}

private:
    ScreenSize screen_;
};

} // namespace chartis
