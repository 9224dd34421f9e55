// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The window-system operations that the core asks for, carried out on the
// map window and the main window's scale label; the main window owns both
// windows and the one window system over them. Twips become pixels with
// the helpers of ui/twips.h.

#include <QString>

#include "core/map/windowsystem.h"

class QLabel;
class QWidget;

namespace chartis {

class Form2;
class ImageCanvas;

class QtWindowSystem : public WindowSystem
{
public:
    // `scaleLabel` shows Label::Scale: the main window's Label7.
    QtWindowSystem(Form2 &form2, QLabel &scaleLabel);

    // The screen the map window is on, its full size.
    ScreenSize GetScreenSize() override;
    // The map window's width and height are those of its frame; a canvas's
    // include its border.
    void SetWidth(Target target, int16_t twips) override;
    void SetHeight(Target target, int16_t twips) override;
    void SetTop(Target target, int16_t twips) override;
    void SetLeft(Target target, int16_t twips) override;
    void ClearCanvas(Target canvas) override;
    void SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override;
    void DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<Colour> colour) override;
    void DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override;
    void PrintLine(Target canvas, std::string_view text) override;
    void SetPenWidth(Target canvas, int32_t pixels) override;
    // One pointer for the whole application: the crosshair is one override
    // cursor, set once and then changed, never stacked; the default removes it.
    void SetMousePointer(Pointer pointer) override;
    void SetLabelText(Label label, std::string_view text) override;

private:
    ImageCanvas &Canvas(Target canvas);
    QWidget &Widget(Target target);

    Form2 &form2_;
    QLabel &scaleLabel_;
};

} // namespace chartis
