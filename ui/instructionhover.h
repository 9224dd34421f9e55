// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Hovering over the map canvas while «Εντολές χάρτη» is open: a tip names
// the instruction that drew what lies under the pointer.

#include <QObject>
#include <QPoint>
#include <QString>

#include "core/map/mapview.h"

class QAction;

namespace chartis {

class DrawingStepper;
class ImageCanvas;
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
    // What hovering at a pixel of the map canvas's drawing area tells.
    QString InstructionAt(QPoint pixel) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ImageCanvas &canvas_;
    const DrawingStepper &stepper_;
    const QAction &instructionsItem_;
    const RecordedRun *run_ = nullptr;
    MapView view_;
};

} // namespace chartis
