// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The map window: the map canvas Picture1, the legend canvas Picture2 and
// the coordinate readout Label1, and the menu «Χάρτης». The window only
// shows: the main window, which owns it, runs the commands behind a press
// on the map canvas and behind the menu's items.

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

namespace chartis {

class ImageCanvas;
class MapViewport;

class Form2 : public QMainWindow
{
    Q_OBJECT

public:
    // Made with the places of its design; hidden until shown.
    explicit Form2(QWidget *parent = nullptr);
    ~Form2() override;

    ImageCanvas *MapCanvas() { return Picture1; }
    ImageCanvas *LegendCanvas() { return Picture2; }
    QLabel *Readout() { return Label1; }
    // The zoom and the moves of the map canvas's view.
    MapViewport &Viewport() { return *viewport_; }

    // A new item of the menu «Χάρτης», above «Έξοδος», which stays last.
    QAction *AddMapItem(const char *name, const QString &caption);

    // The outer size, frame included, in pixels. A window that the window
    // manager has not framed yet (it is just shown) has its size set again
    // once its frame is known, so that the outer size is as asked.
    void SetOuterWidth(int pixels);
    void SetOuterHeight(int pixels);
    // Whether a drawing run has ever sized the window; until then it has
    // the size of its design.
    bool LaidOut() const { return outerWidth_ >= 0 || outerHeight_ >= 0; }

signals:
    // A press of any button, with any keys, on the map canvas; (x, y) in
    // twips of the drawing as it was laid out (the view's zoom and moves
    // undone), from the top-left corner of its drawing area.
    void MapCanvasPressed(float x, float y);
    // The item «Έξοδος»; the window has hidden itself already.
    void ExitChosen();

protected:
    bool event(QEvent *event) override;

private:
    void FitOuterSize();

    int outerWidth_ = -1; // -1: not asked for
    int outerHeight_ = -1;
    bool framePending_ = false;

    QMenu *Map1 = nullptr;
    QAction *Map2 = nullptr;
    ImageCanvas *Picture2 = nullptr;
    ImageCanvas *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    MapViewport *viewport_ = nullptr;
};

} // namespace chartis
