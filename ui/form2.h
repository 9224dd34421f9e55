// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The map window: the map canvas Picture1, the legend canvas Picture2 and
// the coordinate readout Label1. A press on the map canvas shows the map
// coordinates of the pressed spot; its one menu item hides the window.

#include <QMainWindow>

#include "ui/qtwindowsystem.h"

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;

namespace chartis {

struct Session;
class Dialogs;
class ImageCanvas;

class Form2 : public QMainWindow
{
    Q_OBJECT

public:
    // `scaleLabel`: the main window's Label7, for the window system of this
    // window (may be null).
    Form2(Session &session, Dialogs &dialogs, QLabel *scaleLabel = nullptr, QWidget *parent = nullptr);
    ~Form2() override;

    ImageCanvas *MapCanvas() { return Picture1; }
    ImageCanvas *LegendCanvas() { return Picture2; }
    QLabel *Readout() { return Label1; }
    // The window system over this window, as the drawing run uses it.
    QtWindowSystem &Windows() { return windows_; }

    // The outer size, frame included, in pixels. A window that the window
    // manager has not framed yet (it is just shown) has its size set again
    // once its frame is known, so that the outer size is as asked.
    void SetOuterWidth(int pixels);
    void SetOuterHeight(int pixels);

protected:
    bool event(QEvent *event) override;

private slots:
    void Picture1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y);
    void Map2Click();

private:
    void FitOuterSize();

    int outerWidth_ = -1; // -1: not asked for
    int outerHeight_ = -1;
    bool framePending_ = false;
    Session &session_;
    Dialogs &dialogs_;
    QtWindowSystem windows_;

    QMenu *Map1 = nullptr;
    QAction *Map2 = nullptr;
    ImageCanvas *Picture2 = nullptr;
    ImageCanvas *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
};

} // namespace chartis
