// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// «Αριθμοί σημείων» of the map window: every point of the database marked
// with its number over the map canvas, and a press near one tells its
// number and elevation.

#include <QObject>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "core/map/surveypoints.h"

class QAction;
class QLabel;
class QShortcut;

namespace chartis {

struct Session;
class Form2;
class MapOverlay;

class PointLabels : public QObject
{
    Q_OBJECT

public:
    // Adds the checkable item to the map window's menu.
    PointLabels(Form2 &form2, Session &session, MapOverlay &overlay);

    QAction *Item() { return item_; }
    // What a press near points showed, a line a point within reach, the
    // nearest first; empty when no point was near. It stays beside them,
    // in Popup(), until the next press or Esc.
    const QString &PointInfo() const { return pointInfo_; }
    QLabel *Popup() { return popup_; }
    // How many numbers had no room, in the map window's status line while
    // any are left out; hidden when all fit or the item is off.
    QLabel *LeftOut() { return leftOut_; }
    static QString LeftOutText(size_t count);

    // The points of the last drawing, read once (empty when they cannot be).
    const std::vector<SurveyPoint> &Points();
    // The points of `database` are to be shown from the next drawing on.
    void SetDatabase(const std::filesystem::path &database);
    // A drawing (`laidOut`: one that laid out the frame) has replaced the
    // last: the labels are read again, now where they are shown.
    void Redrawn(bool laidOut);
    // While `taken()` says so, a press belongs to another tool (a measure
    // picking its points) and shows no popup over what that tool draws.
    void SetPressTaken(std::function<bool()> taken) { pressTaken_ = std::move(taken); }

private:
    void Load();
    void Pressed(float x, float y);
    void HidePopup();
    void ShowLeftOut();

    Form2 &form2_;
    Session &session_;
    MapOverlay &overlay_;
    QAction *item_ = nullptr;
    std::filesystem::path database_;
    bool drawn_ = false;  // a drawing laid out the frame
    bool loaded_ = false; // of the last drawing
    QString pointInfo_;
    QLabel *popup_ = nullptr;
    QShortcut *closeKey_ = nullptr;
    QLabel *leftOut_ = nullptr;
    std::function<bool()> pressTaken_;
};

} // namespace chartis
