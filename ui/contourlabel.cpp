// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/contourlabel.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QString>

namespace chartis {

// Finds the place for a contour's label and draws the contour around it. PlaceContourLabel picks
// the longest segment and works out centre, gap and angle; DrawLabelledContour splits the line at
// the gap and writes the text there. Both use the same width, so the gap fits the text's
// rectangle.
std::optional<ContourLabelPlace> PlaceContourLabel(const QPolygonF &polygon, double width)
{
    qsizetype longest = -1;
    // Starting from the width makes a segment count only if it is longer than the label.
    double longestLength = width;
    for (qsizetype i = 0; i + 1 < polygon.size(); ++i) {
        const double length = QLineF(polygon[i], polygon[i + 1]).length();
        if (length > longestLength) {
            longestLength = length;
            longest = i;
        }
    }
    if (longest < 0)
        return std::nullopt;
    const QLineF segment(polygon[longest], polygon[longest + 1]);
    // The share of the segment before the gap: length 100 and width 40 give 0.3, so the gap runs
    // from 0.3 to 0.7.
    const double gapFrom = (segment.length() - width) / 2 / segment.length();
    ContourLabelPlace place;
    place.Segment = longest;
    place.Centre = segment.pointAt(0.5);
    place.GapFrom = segment.pointAt(gapFrom);
    place.GapTo = segment.pointAt(1 - gapFrom);
    // Along the segment, never upside down.
    place.Angle = segment.angle();
    // For example, 135 becomes -45 and 270 becomes 90, while 90 and 300 stay.
    if (place.Angle > 90 && place.Angle <= 270)
        place.Angle -= 180;
    return place;
}

void DrawLabelledContour(QPainter &painter, const QPolygonF &polygon, const QString &text, const QFont &font,
                         const QFontMetricsF &metrics, const QPen &linePen, const QColor &textColour)
{
    const double width = metrics.horizontalAdvance(text) + metrics.height() * 0.4;
    painter.setPen(linePen);
    const auto place = PlaceContourLabel(polygon, width);
    if (!place) {
        painter.drawPolyline(polygon);
        return;
    }
    // The line with a gap where the text stands.
    QPolygonF before(polygon.begin(), polygon.begin() + place->Segment + 1);
    before.append(place->GapFrom);
    QPolygonF after;
    after.append(place->GapTo);
    after.append(QPolygonF(polygon.begin() + place->Segment + 1, polygon.end()));
    painter.drawPolyline(before);
    painter.drawPolyline(after);
    painter.save();
    painter.translate(place->Centre);
    // QPainter turns clockwise and QLineF measures counter-clockwise, hence the minus.
    painter.rotate(-place->Angle);
    painter.setFont(font);
    painter.setPen(textColour);
    painter.drawText(QRectF(-width / 2, -metrics.height() / 2, width, metrics.height()), Qt::AlignCenter, text);
    painter.restore();
}

} // namespace chartis
