// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/rasterlines.h"

#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace chartis {

namespace {

constexpr int Steps = 8; // places of a dot within a pixel, along each axis

// Whether the lines of `width` go the fast way: on an image, with no
// transform (the dots are copied pixel for pixel), wider than a pixel.
bool Fast(const QPainter &painter, double width)
{
    const QPaintEngine *engine = painter.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster && painter.transform().isIdentity()
           && painter.testRenderHint(QPainter::Antialiasing) && width > 1;
}

} // namespace

void RoundPens::DrawPolylines(QPainter &painter, const QColor &colour, double width,
                              const std::vector<QPolygonF> &lines)
{
    if (!Fast(painter, width)) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPolygonF &line : lines)
            painter.drawPolyline(line);
        return;
    }
    // A polyline that stays on one point draws nothing, as Qt's does.
    auto drawn = [](const QPolygonF &line) {
        return std::any_of(line.begin(), line.end(), [&](const QPointF &point) { return point != line.front(); });
    };
    std::vector<QLineF> segments;
    for (const QPolygonF &line : lines)
        if (drawn(line))
            for (qsizetype k = 1; k < line.size(); ++k)
                segments.emplace_back(line[k - 1], line[k]);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    for (size_t from = 0; from < segments.size(); from += 4096) {
        const size_t count = std::min<size_t>(4096, segments.size() - from);
        painter.drawLines(segments.data() + from, static_cast<int>(count));
    }
    const Discs &discs = DiscsOf(colour, width);
    for (const QPolygonF &line : lines)
        if (drawn(line))
            for (const QPointF &point : line)
                Draw(painter, discs, point);
}

void RoundPens::DrawDots(QPainter &painter, const QColor &colour, double diameter, const QPolygonF &at)
{
    if (!Fast(painter, diameter)) {
        painter.setPen(QPen(colour, diameter, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPoints(at);
        return;
    }
    const Discs &discs = DiscsOf(colour, diameter);
    for (const QPointF &point : at)
        Draw(painter, discs, point);
}

const RoundPens::Discs &RoundPens::DiscsOf(const QColor &colour, double diameter)
{
    for (const Discs &discs : discs_)
        if (discs.Colour == colour && discs.Diameter == diameter)
            return discs;
    Discs &discs = discs_.emplace_back(Discs{colour, diameter, static_cast<int>(std::ceil(diameter / 2)) + 1, {}});
    const int size = 2 * discs.Half + 1;
    discs.At.reserve(size_t{Steps} * Steps);
    for (int y = 0; y < Steps; ++y) {
        for (int x = 0; x < Steps; ++x) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // The disc that a round-capped line of no length makes.
            painter.setPen(QPen(colour, diameter, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const QPointF centre(discs.Half + double(x) / Steps, discs.Half + double(y) / Steps);
            painter.drawPoint(centre);
            discs.At.push_back(std::move(image));
        }
    }
    return discs;
}

void RoundPens::Draw(QPainter &painter, const Discs &discs, QPointF centre)
{
    const double left = std::floor(centre.x()), top = std::floor(centre.y());
    auto x = static_cast<int>(std::lround((centre.x() - left) * Steps));
    auto y = static_cast<int>(std::lround((centre.y() - top) * Steps));
    int pixelX = static_cast<int>(left) - discs.Half, pixelY = static_cast<int>(top) - discs.Half;
    if (x == Steps) {
        x = 0;
        ++pixelX;
    }
    if (y == Steps) {
        y = 0;
        ++pixelY;
    }
    painter.drawImage(QPoint(pixelX, pixelY), discs.At[static_cast<size_t>(y) * Steps + static_cast<size_t>(x)]);
}

} // namespace chartis
