// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/rasterlines.h"

#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace chartis {

namespace {

constexpr int Steps = 8; // places of a dot within a pixel, along each axis

// Whether the lines of `width` go the fast way: on an image, with no
// transform (the dots are copied pixel for pixel), antialiased, blended
// as a plain painter blends, wider than a pixel.
bool Fast(const QPainter &painter, double width)
{
    const QPaintEngine *engine = painter.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster && painter.transform().isIdentity()
           && painter.testRenderHint(QPainter::Antialiasing) && painter.opacity() == 1
           && painter.compositionMode() == QPainter::CompositionMode_SourceOver && width > 1;
}

// Fewer than this many lines and dots are drawn by the painter itself.
constexpr size_t LeastForBands = 2048;

} // namespace

RoundPens::RoundPens() { bands_.setMaxThreadCount(Bands - 1); }

RoundPens::~RoundPens() = default;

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
    std::vector<QPointF> points;
    for (const QPolygonF &line : lines) {
        if (!drawn(line))
            continue;
        for (qsizetype k = 1; k < line.size(); ++k)
            segments.emplace_back(line[k - 1], line[k]);
        points.insert(points.end(), line.begin(), line.end());
    }
    const Discs &discs = DiscsOf(colour, width);
    const QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const double reach = width / 2 + 2; // pixels beyond a segment's points that it may touch
    InBands(painter, segments.size() + points.size(), [&](QPainter &on, int top, int bottom) {
        on.setPen(pen);
        std::vector<QLineF> batch;
        auto flush = [&] {
            on.drawLines(batch.data(), static_cast<int>(batch.size()));
            batch.clear();
        };
        for (const QLineF &segment : segments) {
            if (std::max(segment.y1(), segment.y2()) + reach < top
                || std::min(segment.y1(), segment.y2()) - reach >= bottom)
                continue;
            batch.push_back(segment);
            if (batch.size() == 4096)
                flush();
        }
        if (!batch.empty())
            flush();
        for (const QPointF &point : points)
            if (point.y() + reach >= top && point.y() - reach < bottom)
                Draw(on, discs, point);
    });
}

void RoundPens::DrawDots(QPainter &painter, const QColor &colour, double diameter, const QPolygonF &at)
{
    if (!Fast(painter, diameter)) {
        painter.setPen(QPen(colour, diameter, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPoints(at);
        return;
    }
    const Discs &discs = DiscsOf(colour, diameter);
    const double reach = diameter / 2 + 2;
    InBands(painter, static_cast<size_t>(at.size()), [&](QPainter &on, int top, int bottom) {
        for (const QPointF &point : at)
            if (point.y() + reach >= top && point.y() - reach < bottom)
                Draw(on, discs, point);
    });
}

void RoundPens::InBands(QPainter &painter, size_t work, const std::function<void(QPainter &, int, int)> &draw)
{
    auto *image = dynamic_cast<QImage *>(painter.device());
    const int processors = std::clamp(QThread::idealThreadCount(), 1, Bands);
    QRect area = image != nullptr ? image->rect() : QRect();
    const bool clipped = painter.hasClipping();
    const QRectF clip = clipped ? painter.clipBoundingRect() : QRectF();
    if (clipped)
        area &= clip.toAlignedRect();
    if (image == nullptr || processors == 1 || work < LeastForBands || area.height() < 2 * processors) {
        draw(painter, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return;
    }
    // Rows [top, bottom) of the image, as an image of their own over the
    // same pixels, with a painter of their own: the bands' rows are apart,
    // so that their painters never meet.
    uchar *pixels = image->bits();
    const qsizetype rowBytes = image->bytesPerLine();
    const int rows = (area.height() + processors - 1) / processors;
    auto band = [&](int top, int bottom) {
        QImage part(pixels + top * rowBytes, image->width(), bottom - top, rowBytes, image->format());
        QPainter on(&part);
        on.setRenderHint(QPainter::Antialiasing, true);
        on.translate(0, -top);
        if (clipped)
            on.setClipRect(clip);
        draw(on, top, bottom);
    };
    // What a band throws (no memory) is thrown here, once every band is done.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(processors));
    size_t next = 1;
    for (int top = area.top() + rows; top <= area.bottom(); top += rows, ++next) {
        const int bottom = std::min(top + rows, area.bottom() + 1);
        bands_.start([&band, &failures, next, top, bottom] {
            try {
                band(top, bottom);
            } catch (...) {
                failures[next] = std::current_exception();
            }
        });
    }
    try {
        band(area.top(), std::min(area.top() + rows, area.bottom() + 1));
    } catch (...) {
        failures[0] = std::current_exception();
    }
    bands_.waitForDone();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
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
            painter.end();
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
