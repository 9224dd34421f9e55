// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// An index contour with its elevation along it, as the sheet and the map
// window draw it: the text stands on the line's longest segment (where it
// fits), follows its direction, is never upside down, and the line has a
// gap beneath it.

#include <QPointF>
#include <QPolygonF>

#include <optional>

class QColor;
class QFont;
class QFontMetricsF;
class QPainter;
class QPen;
class QString;

namespace chartis {

struct ContourLabelPlace
{
    qsizetype Segment = 0; // from polygon[Segment] to polygon[Segment + 1]
    QPointF Centre;
    double Angle = 0; // counter-clockwise degrees: (-90, 90] or (270, 360), never upside down
    QPointF GapFrom, GapTo;
};

// Where a label `width` long stands on `polygon` (device coordinates, y
// down); none where no segment is longer than it.
std::optional<ContourLabelPlace> PlaceContourLabel(const QPolygonF &polygon, double width);

// Draws `polygon` with `linePen` and `text` on it in `textColour`, or the
// line alone where the text does not fit.
void DrawLabelledContour(QPainter &painter, const QPolygonF &polygon, const QString &text, const QFont &font,
                         const QFontMetricsF &metrics, const QPen &linePen, const QColor &textColour);

} // namespace chartis
