// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/mapviewport.h"

#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "ui/imagecanvas.h"

namespace chartis {

namespace {

// A box smaller than this, in pixels each way, is a click, not a zoom.
constexpr double SmallestBox = 4;

} // namespace

// The canvas is the parent, so the viewport goes with it. The canvas filter brings the wheel and
// mouse events; the window filter brings keys pressed while the focus is elsewhere, and the
// window's deactivation.
MapViewport::MapViewport(QWidget &window, ImageCanvas &canvas) : QObject(&canvas), canvas_(canvas)
{
    setObjectName(QStringLiteral("MapViewport"));
    canvas.installEventFilter(this);
    window.installEventFilter(this);
    canvas.setFocusPolicy(Qt::ClickFocus);
    band_ = new QRubberBand(QRubberBand::Rectangle, &canvas);
    band_->hide();
}

QMenu *MapViewport::AddMenu(QMainWindow &window)
{
    menu_ = window.menuBar()->addMenu(QString::fromUtf8("&Προβολή"));
    menu_->setObjectName(QStringLiteral("viewMenu"));
    auto item = [&](const char *name, const char *caption, const QList<QKeySequence> &keys, auto slot) {
        QAction *action = menu_->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Ctrl+= is there beside the standard key because many keyboards need Shift for the plus sign.
    item("zoomInAction", "&Μεγέθυνση", {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         &MapViewport::ZoomIn);
    item("zoomOutAction", "&Σμίκρυνση", {QKeySequence::ZoomOut}, &MapViewport::ZoomOut);
    item("wholeMapAction", "Όλος ο &χάρτης", {QKeySequence(Qt::CTRL | Qt::Key_0)}, &MapViewport::ShowWhole);
    return menu_;
}

// In twips, without the canvas's frame, and measured anew at each call, so that a resized canvas
// counts at once.
double MapViewport::Width() const { return PixelsToTwips(canvas_.contentsRect().width()); }
double MapViewport::Height() const { return PixelsToTwips(canvas_.contentsRect().height()); }

// Sets the view past the limits and the enabled check, so it works on a disabled viewport too. A
// quiet caller gets no ViewChanged and must bring its own views up to date, as MapStudy::Adopt
// does.
void MapViewport::SetHome(const MapView &home, bool quietly)
{
    home_ = home;
    view_ = home;
    if (!quietly)
        emit ViewChanged();
}

void MapViewport::SetEnabled(bool enabled) { enabled_ = enabled; }

// Every zoom and move passes here. A request that the limits turn back into the present view emits
// nothing, which spares MapStudy a redraw of the canvas.
void MapViewport::SetView(const MapView &view)
{
    if (!enabled_)
        return;
    const MapView limited = Limited(view, home_, Width(), Height());
    if (limited == view_)
        return;
    view_ = limited;
    emit ViewChanged();
}

void MapViewport::ZoomAbout(double factor, QPointF pixel)
{
    SetView(ZoomedAbout(view_, factor, {PixelsToTwips(pixel.x()), PixelsToTwips(pixel.y())}));
}

void MapViewport::ZoomIn() { SetView(ZoomedAbout(view_, KeyStep, {Width() / 2, Height() / 2})); }

void MapViewport::ZoomOut() { SetView(ZoomedAbout(view_, 1 / KeyStep, {Width() / 2, Height() / 2})); }

// From widget pixels to pixels of the contents: with a frame 2 pixels wide, (12, 7) becomes (10,
// 5).
QPointF MapViewport::PixelOf(QPointF widgetPosition) const
{
    return widgetPosition - QPointF(canvas_.contentsRect().topLeft());
}

bool MapViewport::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        // A held key repeats as press and release pairs; counting those would make the flag
        // flicker during a move.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
            spaceHeld_ = event->type() == QEvent::KeyPress;
        break;
    }
    // The release of Space may go to another window; without this a later plain left press would
    // start a move.
    case QEvent::WindowDeactivate: spaceHeld_ = false; break;
    default: break;
    }
    if (watched != &canvas_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // One notch is 120 units: a delta of 240 zooms by WheelStep squared, -120 by its inverse,
        // and 30 by a quarter of a notch.
        const double notches = wheel->angleDelta().y() / 120.0;
        if (enabled_ && notches != 0)
            ZoomAbout(std::pow(WheelStep, notches), PixelOf(wheel->position()));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The readout comes first, from the canvas itself: not filtered.
        if (!enabled_ || drag_ != Drag::None)
            break;
        // Space wins over Shift: with both held, a left press moves the map and draws no box.
        const bool move = mouse->button() == Qt::MiddleButton || (mouse->button() == Qt::LeftButton && spaceHeld_);
        const bool box = mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier) && !move;
        if (!move && !box && mouse->button() == Qt::LeftButton) {
            const QPointF at = PixelOf(mouse->position());
            emit Picked(BaseAt(PixelsToTwips(at.x()), PixelsToTwips(at.y())));
        }
        if (move || box) {
            drag_ = move ? Drag::Move : Drag::Box;
            dragFrom_ = dragLast_ = PixelOf(mouse->position());
            if (box) {
                // The band is a child of the canvas, so it takes widget pixels, while the drag
                // points are kept in contents pixels.
                band_->setGeometry(QRect(mouse->position().toPoint(), QSize()));
                band_->show();
            }
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF at = PixelOf(mouse->position());
        if (drag_ == Drag::Move) {
            // Measured from the last position, because view_ already holds the earlier steps: 100,
            // 110, 115 moves by 10, then by 5.
            const QPointF by = at - dragLast_;
            dragLast_ = at;
            SetView(Moved(view_, PixelsToTwips(by.x()), PixelsToTwips(by.y())));
            return true;
        }
        if (drag_ == Drag::Box) {
            const QPointF origin = QPointF(canvas_.contentsRect().topLeft());
            band_->setGeometry(QRectF(dragFrom_ + origin, at + origin).normalized().toRect());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (drag_ == Drag::Box) {
            band_->hide();
            const QRectF box = QRectF(dragFrom_, PixelOf(mouse->position())).normalized();
            if (box.width() >= SmallestBox && box.height() >= SmallestBox) {
                // The box's centre to the canvas's centre, as large as fits.
                const double factor = std::min(Width() / PixelsToTwips(box.width()),
                                               Height() / PixelsToTwips(box.height()));
                const CanvasPlace centre{PixelsToTwips(box.center().x()), PixelsToTwips(box.center().y())};
                // On a canvas of 6000 by 4000 twips, a box of 1500 by 2000 centred at (1000, 1500)
                // gives the factor min(4, 2) = 2 and a shift of (2000, 500). Both go into one
                // SetView, so the limits apply to the result alone and the map is redrawn once.
                SetView(Moved(ZoomedAbout(view_, factor, centre), Width() / 2 - centre.X, Height() / 2 - centre.Y));
            }
        }
        // The release that ends a drag is kept from the canvas; one after a plain click goes on to
        // it.
        if (drag_ != Drag::None) {
            drag_ = Drag::None;
            return true;
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace chartis
