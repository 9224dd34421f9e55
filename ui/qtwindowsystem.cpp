// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/qtwindowsystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cassert>

#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/qtext.h"
#include "ui/twips.h"

namespace chartis {

namespace {

// Carries out the core's window requests on Qt widgets: a target becomes a widget, twips become
// pixels, UTF-8 text becomes a QString, and the widget is then told directly. Sizes and positions
// go through Widget, which also takes the map window itself; drawing goes through Canvas, which is
// meant for the two canvases. The object holds nothing but references to the map window and the
// scale label, so both must outlive it. A colour that is absent stays absent on its way to the
// canvas; no default is put in here.
std::optional<QColor> ToQColor(const std::optional<Colour> &colour)
{
    if (!colour)
        return std::nullopt;
    return QColor(colour->Red, colour->Green, colour->Blue);
}

// A negative size counts as 0. Positions are not cut off this way, since a window may stand left
// of or above the origin.
int SizeInPixels(int16_t twips) { return std::max(0, TwipsToPixels(twips)); }

} // namespace

QtWindowSystem::QtWindowSystem(Form2 &form2, QLabel &scaleLabel) : form2_(form2), scaleLabel_(scaleLabel) {}

ImageCanvas &QtWindowSystem::Canvas(Target canvas)
{
    switch (canvas) {
    case Target::MapCanvas: return *form2_.MapCanvas();
    case Target::LegendCanvas: return *form2_.LegendCanvas();
    case Target::MapWindow: break;
    }
    assert(false && "the map window is no canvas");
    // Where asserts are compiled out, the map canvas stands in, so that a reference is still
    // returned.
    return *form2_.MapCanvas();
}

QWidget &QtWindowSystem::Widget(Target target)
{
    if (target == Target::MapWindow)
        return form2_;
    return Canvas(target);
}

ScreenSize QtWindowSystem::GetScreenSize()
{
    const QScreen *screen = form2_.screen();
    if (!screen)
        return {};
    const QSize size = screen->geometry().size();
    return {PixelsToTwips(size.width()), PixelsToTwips(size.height())};
}

void QtWindowSystem::SetWidth(Target target, int16_t twips)
{
    // The frame counts in the map window's width, and resize() would leave it out; hence the call
    // of its own.
    if (target == Target::MapWindow)
        return form2_.SetOuterWidth(SizeInPixels(twips));
    QWidget &widget = Widget(target);
    widget.resize(SizeInPixels(twips), widget.height());
}

void QtWindowSystem::SetHeight(Target target, int16_t twips)
{
    if (target == Target::MapWindow)
        return form2_.SetOuterHeight(SizeInPixels(twips));
    QWidget &widget = Widget(target);
    widget.resize(widget.width(), SizeInPixels(twips));
}

// For the map window, move() places its frame, as the outer sizes count.
void QtWindowSystem::SetTop(Target target, int16_t twips)
{
    // For a top-level window x() and y() include the frame, just as move() does, so writing the
    // other coordinate back unchanged does not make the window drift.
    QWidget &widget = Widget(target);
    widget.move(widget.x(), TwipsToPixels(twips));
}

void QtWindowSystem::SetLeft(Target target, int16_t twips)
{
    QWidget &widget = Widget(target);
    widget.move(TwipsToPixels(twips), widget.y());
}

void QtWindowSystem::ClearCanvas(Target canvas) { Canvas(canvas).ClearCanvas(); }

void QtWindowSystem::SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour)
{
    Canvas(canvas).SetPoint(x, y, ToQColor(colour));
}

void QtWindowSystem::DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              std::optional<Colour> colour)
{
    Canvas(canvas).DrawLine(x1, y1, x2, y2, ToQColor(colour));
}

void QtWindowSystem::DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour)
{
    Canvas(canvas).DrawLineTo(x, y, ToQColor(colour));
}

void QtWindowSystem::PrintLine(Target canvas, std::string_view text) { Canvas(canvas).PrintLine(FromUtf8(text)); }

void QtWindowSystem::SetPenWidth(Target canvas, int32_t pixels) { Canvas(canvas).SetPenWidth(pixels); }

void QtWindowSystem::SetMousePointer(Pointer pointer)
{
    switch (pointer) {
    case Pointer::Crosshair:
        // Qt keeps override cursors on a stack. Changing the top one leaves a single entry for
        // Pointer::Default to take off.
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(QCursor(Qt::CrossCursor));
        else
            QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        break;
    case Pointer::Default:
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        break;
    }
}

void QtWindowSystem::SetLabelText(Label label, std::string_view text)
{
    switch (label) {
    case Label::Readout: form2_.Readout()->setText(FromUtf8(text)); break;
    case Label::Scale: scaleLabel_.setText(FromUtf8(text)); break;
    }
}

} // namespace chartis
