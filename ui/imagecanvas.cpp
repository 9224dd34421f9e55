// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/imagecanvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ui/twips.h"

namespace chartis {

namespace {

constexpr double MetresPerInch = 0.0254;

// The dpi at which twips and pixels meet, so that a font given in points
// keeps its size in twips.
int DotsPerMetre() { return static_cast<int>(std::lround(1440 / TwipsPerPixel() / MetresPerInch)); }

QPoint ToPixels(double x, double y) { return {TwipsToPixels(x), TwipsToPixels(y)}; }

QPoint ToPixels(int32_t x, int32_t y) { return TwipsPointToPixels(x, y); }

// The current position is whole twips but after a text line.
QPoint ToPixels(QPointF position)
{
    constexpr double low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
    const double x = position.x(), y = position.y();
    if (x >= low && x <= high && y >= low && y <= high) {
        const auto wholeX = static_cast<int32_t>(x), wholeY = static_cast<int32_t>(y);
        if (wholeX == x && wholeY == y)
            return ToPixels(wholeX, wholeY);
    }
    return ToPixels(x, y);
}

} // namespace

ImageCanvas::ImageCanvas(QWidget *parent) : QFrame(parent), font_(QStringLiteral("DejaVu Sans"), 9)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitImage();
}

ImageCanvas::~ImageCanvas() { EndPainting(); }

QColor ImageCanvas::BackgroundColour() const { return palette().color(QPalette::HighlightedText); }

QPainter &ImageCanvas::Painter()
{
    if (size() != fittedTo_) // resized while hidden: no resize event yet
        FitImage();
    return OpenPainter();
}

QPainter &ImageCanvas::OpenPainter()
{
    if (!painter_.isActive()) {
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painterPenWidth_ = 0;
        painterHasFont_ = false;
    }
    return painter_;
}

void ImageCanvas::EndPainting()
{
    DrawPendingLines();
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
    metrics_.reset(); // they were measured on the image gone
    laidOut_.clear();
}

QRgb ImageCanvas::PenColour(const std::optional<QColor> &colour) const
{
    return (colour ? *colour : foreground_).rgb();
}

void ImageCanvas::UsePen(QRgb colour, int width)
{
    if (painterPenWidth_ == width && penColour_ == colour)
        return;
    // A map uses a handful of pens over and over: each is made once.
    auto found = std::find_if(pens_.begin(), pens_.end(),
                              [&](const MadePen &made) { return made.Colour == colour && made.Width == width; });
    if (found == pens_.end()) {
        if (pens_.size() >= MostPens)
            pens_.clear();
        pens_.push_back({colour, width, QPen(QColor(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin)});
        found = pens_.end() - 1;
    }
    painter_.setPen(found->Pen);
    penColour_ = colour;
    painterPenWidth_ = width;
}

void ImageCanvas::AddLine(QPoint from, QPoint to, const std::optional<QColor> &colour)
{
    if (size() != fittedTo_)
        FitImage();
    QRgb wanted = PenColour(colour);
    if (!pendingLines_.empty() && (pendingColour_ != wanted || pendingWidth_ != penWidth_))
        DrawPendingLines();
    if (pendingLines_.empty()) {
        pendingColour_ = wanted;
        pendingWidth_ = penWidth_;
    }
    pendingLines_.emplace_back(from, to);
    if (pendingLines_.size() >= MostPendingLines)
        DrawPendingLines();
    ScheduleUpdate();
}

// Lines in one pen, one after the other, are drawn by one call in the same
// order, so that what a later line covers stays covered.
void ImageCanvas::DrawPendingLines()
{
    if (pendingLines_.empty())
        return;
    QPainter &painter = OpenPainter();
    UsePen(pendingColour_, pendingWidth_);
    painter.drawLines(pendingLines_.data(), static_cast<int>(pendingLines_.size()));
    pendingLines_.clear();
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
    pendingLines_.clear(); // the background covers them
    EndPainting();
    FitImage();
    image_.fill(BackgroundColour());
    position_ = {0, 0};
    ScheduleUpdate();
}

void ImageCanvas::SetPoint(int32_t x, int32_t y, std::optional<QColor> colour)
{
    DrawPendingLines();
    QPainter &painter = Painter();
    const QPoint at = ToPixels(x, y);
    if (penWidth_ == 1) {
        // What drawPoint does with a pen one pixel wide, without smoothing:
        // the one pixel, in the pen's colour, where it lies in the image.
        // The painter keeps its pen, which the next line most likely needs.
        if (image_.rect().contains(at))
            reinterpret_cast<QRgb *>(image_.scanLine(at.y()))[at.x()] = 0xFF000000 | PenColour(colour);
    } else {
        UsePen(PenColour(colour), penWidth_);
        painter.drawPoint(at);
    }
    position_ = {double(x), double(y)};
    ScheduleUpdate();
}

void ImageCanvas::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<QColor> colour)
{
    AddLine(ToPixels(x1, y1), ToPixels(x2, y2), colour);
    position_ = {double(x2), double(y2)};
}

void ImageCanvas::DrawLineTo(int32_t x, int32_t y, std::optional<QColor> colour)
{
    AddLine(ToPixels(position_), ToPixels(x, y), colour);
    position_ = {double(x), double(y)};
}

const QFontMetricsF &ImageCanvas::Metrics()
{
    if (!metrics_)
        metrics_.emplace(font_, &image_);
    return *metrics_;
}

double ImageCanvas::TextLineHeight() { return PixelsToTwips(Metrics().height()); }

void ImageCanvas::PrintLine(const QString &text)
{
    if (!text.isEmpty()) {
        DrawPendingLines();
        QPainter &painter = Painter();
        if (!painterHasFont_) {
            painter.setFont(font_);
            painterHasFont_ = true;
        }
        UsePen(foreground_.rgb(), 1); // what setPen(foreground_) would make
        const QPointF topLeft(TwipsToPixels(position_.x()), TwipsToPixels(position_.y()));
        // The glyphs that drawText(topLeft + (0, ascent), text) draws, in
        // the same places: the baseline where the font's ascent puts it,
        // whatever the line's own ascent is.
        const QPointF baseline = topLeft + QPointF(0, Metrics().ascent());
        if (const LaidOutText *laidOut = LayOut(text)) {
            const QPointF origin = baseline - QPointF(0, laidOut->Ascent);
            for (const GlyphsOfOneFont &glyphs : laidOut->Runs) {
                QGlyphRun run;
                run.setRawFont(glyphs.Font);
                run.setGlyphIndexes(glyphs.Glyphs);
                run.setPositions(glyphs.Positions);
                painter.drawGlyphRun(origin, run);
            }
        } else {
            painter.drawText(baseline, text);
        }
        ScheduleUpdate();
    }
    position_ = {0, position_.y() + TextLineHeight()};
}

const ImageCanvas::LaidOutText *ImageCanvas::LayOut(const QString &text)
{
    auto found = laidOut_.constFind(text);
    if (found != laidOut_.constEnd())
        return &*found;
    if (laidOut_.size() >= MostLaidOutTexts)
        return nullptr;
    // One line, left to right as the painter draws, in the font the painter
    // has on this image.
    QTextLayout layout(text, font_, &image_);
    QTextOption option;
    option.setTextDirection(painter_.layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    LaidOutText laidOut;
    if (line.isValid()) {
        for (const QGlyphRun &run : layout.glyphRuns())
            laidOut.Runs.append({run.rawFont(), run.glyphIndexes(), run.positions()});
        laidOut.Ascent = line.ascent();
    }
    return &*laidOut_.insert(text, laidOut);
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
