// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Hovering over the map canvas while «Εντολές χάρτη» is open: a tip names
// the instruction that drew what lies under the pointer.

#include <QObject>
#include <QPoint>
#include <QString>

#include <cstddef>

#include "core/map/mapview.h"

class QAction;

namespace chartis {

class DrawingStepper;
class ImageCanvas;
class MapScene;
class RecordedRun;

class InstructionHover : public QObject
{
    Q_OBJECT

public:
    // Watches `canvas` for tips while `instructionsItem` is checked; what
    // it tells is of the run that `stepper` shows.
    InstructionHover(ImageCanvas &canvas, const DrawingStepper &stepper, const QAction &instructionsItem);

    void SetRun(const RecordedRun *run) { run_ = run; }
    // The drawing is shown in `view`.
    void SetView(const MapView &view) { view_ = view; }
    // What a view other than the drawing as laid out draws: the run's
    // primitives at their exact places (null: none yet). A zoomed view is
    // read from it, so that the tip names what is drawn under the pointer
    // however far the rounding of the run's twips would move it.
    void SetScene(const MapScene *scene) { scene_ = scene; }
    // What hovering at a pixel of the map canvas's drawing area tells.
    QString InstructionAt(QPoint pixel) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString Tip(size_t number) const;
    QString SceneInstructionAt(QPointF pixel, size_t last) const;

    ImageCanvas &canvas_;
    const DrawingStepper &stepper_;
    const QAction &instructionsItem_;
    const RecordedRun *run_ = nullptr;
    MapView view_;
    const MapScene *scene_ = nullptr;
};

} // namespace chartis
