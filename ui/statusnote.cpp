// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/statusnote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QSizeGrip>
#include <QSizePolicy>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace chartis {

// Keeps at most one note per window, found again as a child of the window instead of through a
// stored pointer. Show fills the note and brings up the status line; Close empties it and lets
// FitLine decide whether the line stays. The window's ownership of its status line also governs
// the note's life.
StatusNote &StatusNote::Of(QMainWindow &window)
{
    if (auto *note = window.findChild<StatusNote *>())
        return *note;
    // Asked first, because QMainWindow::statusBar() makes a bar when there is none. A bar made
    // here starts hidden; one that was there keeps its state.
    const bool hadBar = window.findChild<QStatusBar *>() != nullptr;
    QStatusBar *bar = window.statusBar();
    if (!hadBar)
        bar->hide();
    auto *note = new StatusNote(window);
    // Beside any message of the line, taking the room that is left.
    bar->addPermanentWidget(note, 1);
    note->hide();
    return *note;
}

bool StatusNote::ShownIn(QMainWindow &window)
{
    const auto *note = window.findChild<StatusNote *>();
    // isHidden() rather than isVisible(): a note counts as shown even while its window is not yet
    // on the screen.
    return note != nullptr && !note->isHidden();
}

void StatusNote::FitLine(QMainWindow &window)
{
    auto *bar = window.findChild<QStatusBar *>();
    if (!bar)
        return;
    bool saying = !bar->currentMessage().isEmpty();
    // The size grip is a child of the bar too, but says nothing, so it must not keep the line up.
    for (const QWidget *widget : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        saying = saying || (!widget->isHidden() && !qobject_cast<const QSizeGrip *>(widget));
    bar->setVisible(saying);
}

StatusNote::StatusNote(QMainWindow &window) : window_(window)
{
    setObjectName(QStringLiteral("StatusNote"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    text_ = new QLabel(this);
    // Plain text, so that a "<" in a message is shown and not read as markup.
    text_->setTextFormat(Qt::PlainText);
    // A long note is cut at the window's edge, never widens the window;
    // its tip holds all of it.
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text_, 1);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("CloseNote"));
    close_->setAutoRaise(true);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(QString::fromUtf8("Κλείσιμο της σημείωσης"));
    close_->setAccessibleName(QString::fromUtf8("Κλείσιμο της σημείωσης"));
    row->addWidget(close_);
    connect(close_, &QToolButton::clicked, this, &StatusNote::Close);
}

void StatusNote::Show(const QString &text)
{
    if (text.isEmpty()) {
        Close();
        return;
    }
    text_->setText(text);
    text_->setToolTip(text);
    show();
    window_.statusBar()->show();
}

void StatusNote::Close()
{
    // Taken before hide() changes it: closing a note that is already closed leaves the status line
    // alone.
    const bool wasShown = !isHidden();
    text_->clear();
    text_->setToolTip({});
    hide();
    // The line goes when nothing else is said in it.
    if (wasShown)
        FitLine(window_);
}

QString StatusNote::Text() const { return isHidden() ? QString() : text_->text(); }

} // namespace chartis
