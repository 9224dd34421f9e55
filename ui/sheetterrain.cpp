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
#include "ui/contourlabel.h"
#include "ui/qtext.h"
#include "ui/streamdevice.h"

namespace chartis {

namespace {

// Widths on paper, millimetres.
constexpr double ContourMm = 0.18;
// Pen width on paper, about twice the plain contour's, so the two kinds stay distinct at any
// resolution: the painter multiplies it by the device's dots per millimetre.
constexpr double IndexContourMm = 0.35;
constexpr double TriangleMm = 0.08;
// The index labels' text, points; 1 pt = 0.3528 mm.
constexpr double LabelPoints = 6;
constexpr double CanvasUnitsPerMm = 1000;

QColor ToQColor(Colour colour) { return {colour.Red, colour.Green, colour.Blue}; }

} // namespace

// Draws in the sheet's own order from bottom to top: triangles, plain contours, then index
// contours with their labels. Both layers go through the same mapping from ground to device, and
// the painter gets its state back at the end.
void PaintSheetTerrain(QPainter &painter, double dotsPerMm, const QRectF &mapArea, const MapFrame &frame,
                       const MapTerrain &terrain)
{
    // Device dots in one canvas unit. At 10 dots to the millimetre it is 0.01, so 2000 canvas
    // units, 2 mm of paper, are 20 dots.
    const double perUnit = dotsPerMm / CanvasUnitsPerMm;
    auto device = [&](double x, double y) {
        // The sheet's transform, without its rounding to whole canvas units.
        const double canvasX = (x - frame.MinX) * frame.ScaleX + CanvasMargin;
        // Ground y grows northwards and device y downwards, so the distance is taken from the
        // frame's top edge.
        const double canvasY = (frame.MaxY - y) * frame.ScaleY + CanvasMargin;
        return QPointF(mapArea.left() + canvasX * perUnit, mapArea.top() + canvasY * perUnit);
    };
    painter.save();
    // Ground outside the map's area is cut off here; the restore at the end lifts this clip again.
    painter.setClipRect(mapArea);
    painter.setBrush(Qt::NoBrush);
    if (terrain.Options.Triangles) {
        QPen pen(ToQColor(TriangleColour), TriangleMm * dotsPerMm);
        painter.setPen(pen);
        // All triangles gather in one path, stroked by a single call after the loop.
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
        // 6 pt are 2.117 mm, at 11.811 dots to the millimetre 25 pixels. At least 1, since QFont
        // refuses a pixel size of zero.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(LabelPoints * MmPerPoint * dotsPerMm))));
        const QFontMetricsF metrics(font, painter.device());
        // Two passes over the same lines, so that every index contour lies over the plain ones.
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
                // A polyline does not close itself: the first point is repeated, for which the
                // reserve above has one place more.
                if (line.Closed)
                    polygon.append(polygon.front());
                if (!index) {
                    painter.setPen(pen);
                    painter.drawPolyline(polygon);
                    continue;
                }
                DrawLabelledContour(painter, polygon, FromUtf8(NumberText(line.Level)).trimmed(), font, metrics, pen,
                                    ToQColor(ContourColour));
            }
        }
    }
    painter.restore();
}

} // namespace chartis
