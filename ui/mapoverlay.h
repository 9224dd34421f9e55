// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What is shown over the map canvas without being part of its drawing: a
// halo over the operations of the selected instruction and rings round the
// points it used, the numbers of the database's points, and a short note.
// A transparent layer over the canvas's drawing area; mouse events pass
// through to the canvas, and the canvas's image is never painted on.

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <vector>

#include "core/map/mapview.h"
#include "core/map/surveypoints.h"

class QPainter;

namespace chartis {

class ImageCanvas;
class RecordedRun;

class MapOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit MapOverlay(ImageCanvas &canvas);

    // Instruction `number` of `run` (0: none) is highlighted.
    void SetHighlight(const RecordedRun *run, size_t number);
    size_t Highlighted() const { return number_; }
    void SetLabels(std::vector<SurveyPoint> points);
    void ShowLabels(bool shown);
    bool LabelsShown() const { return labelsShown_; }
    const std::vector<SurveyPoint> &Points() const { return points_; }
    // Everything is shown where `view` puts the drawing laid out on
    // `frame` (points at their exact places; null: at their whole twips).
    void SetView(const MapView &view, const MapFrame *frame = nullptr);
    // The texts `run` wrote on the map (elevations, a symbol's numbers):
    // point numbers are placed off them. Null: none.
    void SetMapTexts(const RecordedRun *run);
    // Point numbers that had no room beside their point when last painted.
    size_t LabelsLeftOut() const { return labelsLeftOut_; }
    // A note at the foot of the canvas; empty: none.
    void SetNote(const QString &note);
    const QString &Note() const { return note_; }

    // The overlay alone, as it is painted, on a transparent image of the
    // drawing area's size.
    QImage Rendered();

    // The halo's reach beyond the pixels of a line, in pixels.
    static constexpr int HaloReach = 3;

signals:
    // The numbers were placed again (LabelsLeftOut() may have changed), as
    // they are painted: after a new drawing, zoom, move or resize.
    void LabelsPlaced();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Paint(QPainter &painter);
    void PaintHighlight(QPainter &painter);
    void PaintLabels(QPainter &painter);
    QPointF PointPixel(const SurveyPoint &point) const;
    void PaintNote(QPainter &painter);
    void FitToCanvas();

    ImageCanvas &canvas_;
    const RecordedRun *run_ = nullptr;
    const RecordedRun *textRun_ = nullptr; // whose texts the numbers keep off
    size_t number_ = 0;
    std::vector<SurveyPoint> points_;
    bool labelsShown_ = false;
    QImage labelLayer_; // the labels, drawn once for the points, size and view they show
    MapView view_;
    const MapFrame *frame_ = nullptr;
    size_t labelsLeftOut_ = 0;
    QString note_;
};

} // namespace chartis
