// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/mapoverlay.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include "core/map/recordedrun.h"
#include "ui/imagecanvas.h"
#include "ui/mapviewport.h"
#include "ui/qtext.h"
#include "ui/twips.h"

namespace chartis {

namespace {

const QColor HaloColour(255, 170, 0, 140);
const QColor RingColour(220, 60, 0, 230);
const QColor LabelColour(110, 110, 110);
const QColor NoteBackground(255, 250, 205, 235);

constexpr int RingRadius = 5; // pixels
constexpr int LabelGap = 3;   // pixels between a point and its number

} // namespace

MapOverlay::MapOverlay(ImageCanvas &canvas) : QWidget(&canvas), canvas_(canvas)
{
    setObjectName(QStringLiteral("MapOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    canvas.installEventFilter(this);
    FitToCanvas();
    show();
}

void MapOverlay::FitToCanvas()
{
    setGeometry(canvas_.contentsRect());
    raise();
}

bool MapOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &canvas_ && event->type() == QEvent::Resize)
        FitToCanvas();
    return QWidget::eventFilter(watched, event);
}

void MapOverlay::SetHighlight(const RecordedRun *run, size_t number)
{
    run_ = run;
    number_ = run && number <= run->InstructionCount() ? number : 0;
    update();
}

void MapOverlay::SetLabels(std::vector<SurveyPoint> points)
{
    points_ = std::move(points);
    labelLayer_ = QImage();
    update();
}

void MapOverlay::SetView(const MapView &view)
{
    if (view == view_)
        return;
    view_ = view;
    labelLayer_ = QImage();
    update();
}

void MapOverlay::ShowLabels(bool shown)
{
    labelsShown_ = shown;
    update();
}

void MapOverlay::SetNote(const QString &note)
{
    note_ = note;
    update();
}

QImage MapOverlay::Rendered()
{
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void MapOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter);
}

void MapOverlay::Paint(QPainter &painter)
{
    if (labelsShown_)
        PaintLabels(painter);
    PaintHighlight(painter);
    PaintNote(painter);
}

void MapOverlay::PaintHighlight(QPainter &painter)
{
    if (!run_ || number_ == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    int penWidth = 1;
    for (const RecordedOperation &operation : run_->Operations(number_)) {
        if (operation.Canvas() != Target::MapCanvas)
            continue;
        const int haloWidth = penWidth + 2 * HaloReach;
        switch (operation.What) {
        case RecordedOperation::Kind::PenWidth: penWidth = operation.X2 > 0 ? operation.X2 : 1; break;
        case RecordedOperation::Kind::Point:
            painter.setPen(QPen(HaloColour, haloWidth, Qt::SolidLine, Qt::SquareCap));
            painter.drawPoint(ViewPixel(view_, operation.X2, operation.Y2));
            break;
        case RecordedOperation::Kind::Line:
        case RecordedOperation::Kind::LineTo:
            if (operation.FromKnown) {
                painter.setPen(QPen(HaloColour, haloWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter.drawLine(ViewPixel(view_, operation.X1, operation.Y1),
                                 ViewPixel(view_, operation.X2, operation.Y2));
            }
            break;
        case RecordedOperation::Kind::Text:
            if (operation.FromKnown) {
                const QFontMetricsF metrics(canvas_.TextFont(), &canvas_.Image());
                const QString text = FromUtf8(run_->Text(operation));
                const QPointF topLeft = ViewPixel(view_, operation.X1, operation.Y1);
                const QRectF box(topLeft, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
                painter.setPen(Qt::NoPen);
                painter.setBrush(HaloColour);
                painter.drawRect(box.adjusted(-HaloReach, -HaloReach, HaloReach, HaloReach));
            }
            break;
        case RecordedOperation::Kind::Clear: break;
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(RingColour, 2));
    painter.setBrush(Qt::NoBrush);
    for (const PlacedPoint &point : run_->Placed(number_))
        painter.drawEllipse(QPointF(ViewPixel(view_, point.Position.X, point.Position.Y)), RingRadius, RingRadius);
    painter.restore();
}

void MapOverlay::PaintLabels(QPainter &painter)
{
    const QSize area = size().expandedTo(QSize(1, 1));
    if (labelLayer_.size() != area) {
        labelLayer_ = QImage(area, QImage::Format_ARGB32_Premultiplied);
        labelLayer_.fill(Qt::transparent);
        QPainter layer(&labelLayer_);
        QFont font = canvas_.TextFont();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        layer.setFont(font);
        layer.setPen(LabelColour);
        const QRect bounds(QPoint(0, 0), area);
        for (const SurveyPoint &point : points_) {
            const QPoint at = ViewPixel(view_, point.Position.X, point.Position.Y);
            if (!bounds.adjusted(-50, -20, 0, 20).contains(at))
                continue;
            layer.drawPoint(at);
            layer.drawText(at + QPoint(LabelGap, -LabelGap), QString::number(point.Number));
        }
    }
    painter.drawImage(0, 0, labelLayer_);
}

void MapOverlay::PaintNote(QPainter &painter)
{
    if (note_.isEmpty())
        return;
    painter.save();
    const int margin = 6;
    const QRect room = rect().adjusted(margin, margin, -margin, -margin);
    QRect box = painter.fontMetrics().boundingRect(room, Qt::TextWordWrap, note_);
    box.moveBottomLeft(room.bottomLeft());
    box.adjust(-4, -3, 4, 3);
    painter.setPen(QColor(120, 110, 60));
    painter.setBrush(NoteBackground);
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(4, 3, -4, -3), Qt::TextWordWrap, note_);
    painter.restore();
}

} // namespace chartis
