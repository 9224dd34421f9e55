// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The view of the map canvas and the ways to change it: the mouse wheel
// zooms about the pointer; Ctrl++ and Ctrl+− zoom about the canvas's
// centre, Ctrl+0 goes back to the whole map; Shift with a drag zooms to the
// box dragged; a drag with the middle button, or with Space held, moves
// the map. A press still gives the readout first, whatever it goes on to
// do. The view itself is core/map/mapview.h's transform; whoever shows
// something at a place of the drawing asks here where it lies now.

#include <QObject>
#include <QPoint>
#include <QPointF>

#include <cstdint>

#include "core/map/mapview.h"
#include "ui/twips.h"

class QAction;
class QMainWindow;
class QMenu;
class QRubberBand;

namespace chartis {

class ImageCanvas;

// Where a position of the drawing (base twips) lies on the canvas now, in
// pixels of its drawing area. In the identity view exactly the pixel the
// drawing put it on.
inline QPoint ViewPixel(const MapView &view, int32_t baseX, int32_t baseY)
{
    if (view.IsIdentity())
        return TwipsPointToPixels(baseX, baseY);
    const CanvasPlace at = ViewFromBase(view, {static_cast<double>(baseX), static_cast<double>(baseY)});
    return {TwipsToPixels(at.X), TwipsToPixels(at.Y)};
}
// The same for an unrounded base position, not rounded to a pixel.
inline QPointF ViewPixelF(const MapView &view, CanvasPlace base)
{
    const CanvasPlace at = ViewFromBase(view, base);
    return {at.X / TwipsPerPixel(), at.Y / TwipsPerPixel()};
}

class MapViewport : public QObject
{
    Q_OBJECT

public:
    // Works on `canvas` (the map canvas) of `window`.
    MapViewport(QWidget &window, ImageCanvas &canvas);
    // The menu «Προβολή» with the zoom keys, on `window`'s menu bar.
    QMenu *AddMenu(QMainWindow &window);

    const MapView &View() const { return view_; }
    // The whole map: the identity, or where the canvas was laid out again
    // for another window size, that layout's view of the drawing.
    const MapView &Home() const { return home_; }
    // A new home (and the view goes there), without ViewChanged when
    // `quietly`.
    void SetHome(const MapView &home, bool quietly = false);
    // Zooms and moves work only while there is a drawing to look at.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    void SetView(const MapView &view);
    void ZoomAbout(double factor, QPointF pixel);
    void ZoomIn();
    void ZoomOut();
    void ShowWhole() { SetView(home_); }

    // The canvas's drawing area, view twips.
    double Width() const;
    double Height() const;
    // A press at view twips, as a place of the drawing (base twips).
    CanvasPlace BaseAt(double viewX, double viewY) const { return BaseFromView(view_, {viewX, viewY}); }

    QMenu *Menu() { return menu_; }
    // One wheel notch magnifies this much.
    static constexpr double WheelStep = 1.25;
    // The keys' steps.
    static constexpr double KeyStep = 1.5;

signals:
    void ViewChanged();
    // A plain press of the left button (no Shift, no Space) on the map
    // canvas, at a place of the drawing (base twips): a pick for a tool.
    void Picked(CanvasPlace base);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Drag { None, Move, Box };
    QPointF PixelOf(QPointF widgetPosition) const;

    ImageCanvas &canvas_;
    MapView view_, home_;
    bool enabled_ = false;
    bool spaceHeld_ = false;
    Drag drag_ = Drag::None;
    QPointF dragFrom_; // drawing-area pixels
    QPointF dragLast_;
    QRubberBand *band_ = nullptr;
    QMenu *menu_ = nullptr;
};

} // namespace chartis
