// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A note in a window's status line, below its canvases, with a button that
// closes it: what happened after a save of a watched file (a redraw that
// could not be made, a coordinate list that needs a new database). The
// status line is made only when a note is first shown, and it is hidden
// again when the note is closed and nothing else is said in it.

#include <QString>
#include <QWidget>

class QLabel;
class QMainWindow;
class QToolButton;

namespace chartis {

class StatusNote : public QWidget
{
    Q_OBJECT

public:
    // The note of `window`, made on first use.
    static StatusNote &Of(QMainWindow &window);
    // Whether `window` shows a note now.
    static bool ShownIn(QMainWindow &window);
    // Shows `window`'s status line while anything is said in it (a message,
    // or a widget of the line shown: the note, a count), hides it otherwise.
    static void FitLine(QMainWindow &window);

    // Shows `text` (empty: closes the note).
    void Show(const QString &text);
    void Close();
    QString Text() const;
    QToolButton *CloseButton() { return close_; }

private:
    explicit StatusNote(QMainWindow &window);

    QMainWindow &window_;
    QLabel *text_ = nullptr;
    QToolButton *close_ = nullptr;
};

} // namespace chartis
