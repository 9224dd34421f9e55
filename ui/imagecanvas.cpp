// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/imagecanvas.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QResizeEvent>

#include <cmath>

#include "ui/twips.h"

namespace chartis {

namespace {

constexpr double MetresPerInch = 0.0254;

// The dpi at which twips and pixels meet, so that a font given in points
// keeps its size in twips.
int DotsPerMetre()
{
    return static_cast<int>(std::lround(1440 / TwipsPerPixel() / MetresPerInch));
}

QPoint ToPixels(double x, double y)
{
    return {TwipsToPixels(x), TwipsToPixels(y)};
}

} // namespace

ImageCanvas::ImageCanvas(QWidget *parent)
    : QFrame(parent)
    , font_(QStringLiteral("DejaVu Sans"), 9)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitImage();
}

ImageCanvas::~ImageCanvas()
{
    EndPainting();
}

QColor ImageCanvas::BackgroundColour() const
{
    return palette().color(QPalette::HighlightedText);
}

QPainter &ImageCanvas::Painter()
{
    if (size() != fittedTo_) // resized while hidden: no resize event yet
        FitImage();
    if (!painter_.isActive()) {
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painterPenWidth_ = 0;
    }
    return painter_;
}

void ImageCanvas::EndPainting()
{
    if (painter_.isActive())
        painter_.end();
}

void ImageCanvas::FitImage()
{
    fittedTo_ = size();
    const QSize area = contentsRect().size().expandedTo(QSize(1, 1));
    if (image_.size() == area)
        return;
    EndPainting();
    QImage fitted(area, QImage::Format_RGB32);
    fitted.setDotsPerMeterX(DotsPerMetre());
    fitted.setDotsPerMeterY(DotsPerMetre());
    fitted.fill(BackgroundColour());
    if (!image_.isNull()) {
        QPainter copy(&fitted);
        copy.drawImage(0, 0, image_);
    }
    image_ = std::move(fitted);
}

void ImageCanvas::UsePen(const std::optional<QColor> &colour)
{
    const QColor &wanted = colour ? *colour : foreground_;
    if (painterPenWidth_ == penWidth_ && penColour_ == wanted)
        return;
    QPen pen(wanted, penWidth_, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter_.setPen(pen);
    penColour_ = wanted;
    painterPenWidth_ = penWidth_;
}

void ImageCanvas::ScheduleUpdate()
{
    if (!updatePending_) {
        updatePending_ = true;
        update();
    }
}

void ImageCanvas::ClearCanvas()
{
    EndPainting();
    FitImage();
    image_.fill(BackgroundColour());
    position_ = {0, 0};
    ScheduleUpdate();
}

void ImageCanvas::SetPoint(int32_t x, int32_t y, std::optional<QColor> colour)
{
    QPainter &painter = Painter();
    UsePen(colour);
    painter.drawPoint(ToPixels(x, y));
    position_ = {double(x), double(y)};
    ScheduleUpdate();
}

void ImageCanvas::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<QColor> colour)
{
    QPainter &painter = Painter();
    UsePen(colour);
    painter.drawLine(ToPixels(x1, y1), ToPixels(x2, y2));
    position_ = {double(x2), double(y2)};
    ScheduleUpdate();
}

void ImageCanvas::DrawLineTo(int32_t x, int32_t y, std::optional<QColor> colour)
{
    QPainter &painter = Painter();
    UsePen(colour);
    painter.drawLine(ToPixels(position_.x(), position_.y()), ToPixels(x, y));
    position_ = {double(x), double(y)};
    ScheduleUpdate();
}

double ImageCanvas::TextLineHeight()
{
    return PixelsToTwips(QFontMetricsF(font_, &image_).height());
}

void ImageCanvas::PrintLine(const QString &text)
{
    if (!text.isEmpty()) {
        QPainter &painter = Painter();
        painter.setFont(font_);
        painter.setPen(foreground_);
        painterPenWidth_ = 0; // the line pen is set again at the next line
        const QFontMetricsF metrics(font_, &image_);
        const QPointF topLeft(TwipsToPixels(position_.x()), TwipsToPixels(position_.y()));
        painter.drawText(topLeft + QPointF(0, metrics.ascent()), text);
        ScheduleUpdate();
    }
    position_ = {0, position_.y() + TextLineHeight()};
}

void ImageCanvas::SetPenWidth(int pixels)
{
    penWidth_ = pixels > 0 ? pixels : 1;
}

const QImage &ImageCanvas::Image()
{
    EndPainting();
    FitImage();
    return image_;
}

bool ImageCanvas::RestoreDrawing(const QImage &image, QPointF position, int penWidth)
{
    EndPainting();
    FitImage();
    if (image.size() != image_.size() || image.format() != image_.format())
        return false;
    image_ = image;
    position_ = position;
    SetPenWidth(penWidth);
    ScheduleUpdate();
    return true;
}

void ImageCanvas::paintEvent(QPaintEvent *event)
{
    updatePending_ = false;
    EndPainting();
    FitImage();
    QPainter painter(this);
    const QRect area = contentsRect();
    const QRect dirty = event->rect() & area;
    if (!dirty.isEmpty())
        painter.drawImage(dirty.topLeft(), image_, dirty.translated(-area.topLeft()));
    drawFrame(&painter);
}

void ImageCanvas::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    FitImage();
}

void ImageCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPointF inside = event->position() - QPointF(contentsRect().topLeft());
    emit CanvasPressed(event->button(), event->modifiers(), static_cast<float>(PixelsToTwips(inside.x())),
                       static_cast<float>(PixelsToTwips(inside.y())));
    event->accept();
}

} // namespace chartis
