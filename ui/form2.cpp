// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/form2.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "ui/imagecanvas.h"
#include "ui/mapviewport.h"
#include "ui/twips.h"

#include <algorithm>

namespace chartis {

Form2::Form2(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QString::fromUtf8("Σχεδίαση ψηφιακού χάρτη"));

    Map1 = menuBar()->addMenu(QString::fromUtf8("&Χάρτης"));
    Map1->setObjectName(QStringLiteral("Map1"));
    Map2 = Map1->addAction(QString::fromUtf8("Έ&ξοδος"));
    Map2->setObjectName(QStringLiteral("Map2"));
    // F10 opens the menu, as in the main window.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(Map1->menuAction()); });
    connect(Map2, &QAction::triggered, this, [this] {
        hide();
        emit ExitChosen();
    });

    // The client area: canvases and label have fixed places, in twips.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form2Client"));
    setCentralWidget(client);

    Picture2 = new ImageCanvas(client);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(TwipsRect(4200, 600, 3255, 5295));

    Picture1 = new ImageCanvas(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(360, 600, 3615, 1695));
    viewport_ = new MapViewport(*this, *Picture1);
    // Which button and keys make no difference. The press is read where
    // it lies on the drawing, whatever the view shows.
    connect(Picture1, &ImageCanvas::CanvasPressed, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
                if (viewport_->View().IsIdentity()) {
                    emit MapCanvasPressed(x, y);
                    return;
                }
                const CanvasPlace base = viewport_->BaseAt(x, y);
                emit MapCanvasPressed(static_cast<float>(base.X), static_cast<float>(base.Y));
            });

    // The map canvas reaches up into the label's rectangle; the label stays
    // on top, on the window's own background, so that it can be read.
    Label1 = new QLabel(client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAutoFillBackground(true);
    Label1->setGeometry(TwipsRect(1080, 0, 3855, 375));
    Label1->raise();

    resize(TwipsToPixels(8070), TwipsToPixels(6075) + menuBar()->sizeHint().height());
}

Form2::~Form2() = default;

QAction *Form2::AddMapItem(const char *name, const QString &caption)
{
    auto *item = new QAction(caption, Map1);
    item->setObjectName(QString::fromLatin1(name));
    Map1->insertAction(Map2, item);
    return item;
}

void Form2::FitOuterSize()
{
    const QSize frame = frameGeometry().size() - size();
    framePending_ = frame.isNull();
    resize(outerWidth_ < 0 ? width() : std::max(0, outerWidth_ - frame.width()),
           outerHeight_ < 0 ? height() : std::max(0, outerHeight_ - frame.height()));
}

void Form2::SetOuterWidth(int pixels)
{
    outerWidth_ = pixels;
    FitOuterSize();
}

void Form2::SetOuterHeight(int pixels)
{
    outerHeight_ = pixels;
    FitOuterSize();
}

bool Form2::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // The window manager's frame arrives after the window is shown; once,
    // the size is set again with it. Later moves and resizes by the user
    // are left as they are.
    if (framePending_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && frameGeometry().size() != size())
        FitOuterSize();
    return handled;
}

} // namespace chartis
