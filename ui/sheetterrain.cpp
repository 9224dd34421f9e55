// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/sheetterrain.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "core/map/mapframe.h"
#include "core/terrain/mapterrain.h"
#include "core/text/numbertext.h"
#include "ui/qtext.h"

namespace chartis {

namespace {

// Widths on paper, millimetres.
constexpr double ContourMm = 0.18;
constexpr double IndexContourMm = 0.35;
constexpr double TriangleMm = 0.08;
// The index labels' text, points; 1 pt = 0.3528 mm.
constexpr double LabelPoints = 6;
constexpr double MmPerPoint = 25.4 / 72;
constexpr double CanvasUnitsPerMm = 1000;

QColor ToQColor(Colour colour) { return {colour.Red, colour.Green, colour.Blue}; }

} // namespace

void PaintSheetTerrain(QPainter &painter, double dotsPerMm, const QRectF &mapArea, const MapFrame &frame,
                       const MapTerrain &terrain)
{
    const double perUnit = dotsPerMm / CanvasUnitsPerMm;
    auto device = [&](double x, double y) {
        // The sheet's transform, without its rounding to whole canvas units.
        const double canvasX = (x - frame.MinX) * frame.ScaleX + CanvasMargin;
        const double canvasY = (frame.MaxY - y) * frame.ScaleY + CanvasMargin;
        return QPointF(mapArea.left() + canvasX * perUnit, mapArea.top() + canvasY * perUnit);
    };
    painter.save();
    painter.setClipRect(mapArea);
    painter.setBrush(Qt::NoBrush);
    if (terrain.Options.Triangles) {
        QPen pen(ToQColor(TriangleColour), TriangleMm * dotsPerMm);
        painter.setPen(pen);
        QPainterPath path;
        for (const auto &c : terrain.Surface.Triangles) {
            const auto &a = terrain.Surface.Vertices[static_cast<size_t>(c[0])];
            const auto &b = terrain.Surface.Vertices[static_cast<size_t>(c[1])];
            const auto &d = terrain.Surface.Vertices[static_cast<size_t>(c[2])];
            path.moveTo(device(a.X, a.Y));
            path.lineTo(device(b.X, b.Y));
            path.lineTo(device(d.X, d.Y));
            path.closeSubpath();
        }
        painter.drawPath(path);
    }
    if (terrain.Options.Contours) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(LabelPoints * MmPerPoint * dotsPerMm))));
        const QFontMetricsF metrics(font, painter.device());
        for (const bool index : {false, true}) {
            QPen pen(ToQColor(ContourColour), (index ? IndexContourMm : ContourMm) * dotsPerMm);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::RoundJoin);
            for (const auto &line : terrain.Contours.Lines) {
                if (line.Index != index)
                    continue;
                const auto points = terrain.Contours.PointsOf(line);
                QPolygonF polygon;
                polygon.reserve(static_cast<qsizetype>(points.size()) + 1);
                for (const auto &p : points)
                    polygon.append(device(p.X, p.Y));
                if (line.Closed)
                    polygon.append(polygon.front());
                if (!index) {
                    painter.setPen(pen);
                    painter.drawPolyline(polygon);
                    continue;
                }
                // The label on the line's longest segment, if the text fits on it.
                const QString text = FromUtf8(NumberText(line.Level)).trimmed();
                const double width = metrics.horizontalAdvance(text) + metrics.height() * 0.4;
                qsizetype longest = -1;
                double longestLength = width;
                for (qsizetype i = 0; i + 1 < polygon.size(); ++i) {
                    const double length = QLineF(polygon[i], polygon[i + 1]).length();
                    if (length > longestLength) {
                        longestLength = length;
                        longest = i;
                    }
                }
                painter.setPen(pen);
                if (longest < 0) {
                    painter.drawPolyline(polygon);
                    continue;
                }
                // The line with a gap where the text stands.
                const QLineF segment(polygon[longest], polygon[longest + 1]);
                const double gapFrom = (segment.length() - width) / 2 / segment.length();
                const double gapTo = 1 - gapFrom;
                QPolygonF before(polygon.begin(), polygon.begin() + longest + 1);
                before.append(segment.pointAt(gapFrom));
                QPolygonF after;
                after.append(segment.pointAt(gapTo));
                after.append(QPolygonF(polygon.begin() + longest + 1, polygon.end()));
                painter.drawPolyline(before);
                painter.drawPolyline(after);
                // Along the segment, never upside down.
                double angle = segment.angle(); // counter-clockwise degrees
                if (angle > 90 && angle <= 270)
                    angle -= 180;
                painter.save();
                painter.translate(segment.pointAt(0.5));
                painter.rotate(-angle);
                painter.setFont(font);
                painter.setPen(ToQColor(ContourColour));
                painter.drawText(QRectF(-width / 2, -metrics.height() / 2, width, metrics.height()), Qt::AlignCenter,
                                 text);
                painter.restore();
            }
        }
    }
    painter.restore();
}

} // namespace chartis
