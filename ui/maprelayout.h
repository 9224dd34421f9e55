// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// When the user resizes the map window, its canvases are laid out again by
// the drawing run's own rules, with the window's new outer size in place
// of the screen's, and the map is shown whole on the new map canvas: the
// drawing as it was laid out stays what every press, label and tool
// refers to, and the new layout is the viewport's home view over it. A
// window back at the size the drawing gave it shows the drawing as laid
// out again; the next drawing lays the window out as always.

#include <QObject>
#include <QTimer>

#include <functional>

namespace chartis {

struct MapFrame;
struct Session;
class Form2;
class WindowSystem;

class MapRelayout : public QObject
{
    Q_OBJECT

public:
    // `drawnFrame` gives the frame of the drawing shown, or null while
    // there is none; `drawnUniform` the scale option it was drawn with.
    MapRelayout(Form2 &form2, WindowSystem &windows, const Session &session,
                std::function<const MapFrame *()> drawnFrame, std::function<bool()> drawnUniform);

    // Lays the canvases out for the window's size now, as the timer does a
    // moment after the last resize.
    void Relayout();
    // How long a resize must have settled, milliseconds.
    static constexpr int SettleMilliseconds = 120;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Form2 &form2_;
    WindowSystem &windows_;
    const Session &session_;
    std::function<const MapFrame *()> drawnFrame_;
    std::function<bool()> drawnUniform_;
    QTimer settle_;
};

} // namespace chartis
