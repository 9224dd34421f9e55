// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/toolwindows.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <utility>

namespace chartis {

namespace {

// Two event filters do the work here. One writes a window's geometry to the settings when it hides
// or closes, and RestorePlace reads it back under the same key. The other catches the choice of a
// checked item in its menu before the item can toggle. Each filter is a child of the object it
// serves and is deleted with it.
QSettings Settings() { return QSettings(QStringLiteral("chartis"), QStringLiteral("chartis")); }

QString SettingOf(const QString &key) { return QStringLiteral("windows/") + key; }

class PlaceKeeper : public QObject
{
public:
    PlaceKeeper(QWidget &window, QString key) : QObject(&window), window_(window), key_(std::move(key))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
            Settings().setValue(SettingOf(key_), window_.geometry());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &window_;
    QString key_;
};

// Watches the menus that hold the item for its choice.
class FrontBringer : public QObject
{
public:
    FrontBringer(QAction &item, QWidget &window) : QObject(&item), item_(item), window_(&window)
    {
        // Only menus that already hold the item are watched, so add it to them first.
        for (QObject *holder : item.associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(holder))
                menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        // With the window hidden or the item unchecked, the menu toggles the item as usual.
        if (!menu || !window_ || !window_->isVisible() || !item_.isChecked())
            return QObject::eventFilter(watched, event);
        bool chosen = false;
        if (event->type() == QEvent::MouseButtonRelease)
            chosen = menu->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint()) == &item_;
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            chosen = (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                     && menu->activeAction() == &item_;
        }
        if (!chosen)
            return QObject::eventFilter(watched, event);
        // Returning true keeps the event from the menu, which then neither triggers the item nor
        // closes itself.
        menu->close();
        window_->raise();
        window_->activateWindow();
        return true;
    }

private:
    QAction &item_;
    // Turns null if the window is destroyed before the item.
    QPointer<QWidget> window_;
};

} // namespace

// Qt hides a visible window when its flags change, so call this before showing it.
void MakeToolWindow(QWidget &window) { window.setWindowFlags((window.windowFlags() & ~Qt::Window) | Qt::Tool); }

void RememberPlace(QWidget &window, const QString &key) { new PlaceKeeper(window, key); }

bool RestorePlace(QWidget &window, const QString &key)
{
    const QRect kept = Settings().value(SettingOf(key)).toRect();
    // A missing value converts to a null rectangle, which is empty.
    if (kept.isEmpty())
        return false;
    // A place on a screen that is no longer there is no place.
    for (const QScreen *screen : QGuiApplication::screens()) {
        // Any overlap is enough: kept at x = 1900 on a screen 1920 wide, a window returns there
        // with 20 pixels showing.
        if (screen->availableGeometry().intersects(kept)) {
            window.setGeometry(kept);
            return true;
        }
    }
    return false;
}

void BringToFrontFromItem(QAction &item, QWidget &window) { new FrontBringer(item, window); }

} // namespace chartis
