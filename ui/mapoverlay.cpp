// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/mapoverlay.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>

#include <optional>
#include <span>
#include <utility>

#include "core/map/recordedrun.h"
#include "ui/imagecanvas.h"
#include "ui/mapviewport.h"
#include "ui/qtext.h"
#include "ui/twips.h"

namespace chartis {

namespace {

// Paints a transparent layer in a fixed order: point numbers lowest, then the halo and rings, then
// the note. The setters only store what they are given and ask for a repaint; the work is done in
// Paint, which the widget's paint event and Rendered share. Placing the numbers is the costly
// part, so they are kept in an image that is made again only after new points, map texts, view or
// size. The runs and the frame are held as plain pointers, so they must stay alive until others
// are set.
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
    // Qt does not resize a child along with its parent, so the canvas's own resize events are
    // listened to.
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
    // The event is passed on, so the canvas still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void MapOverlay::SetHighlight(const RecordedRun *run, size_t number)
{
    run_ = run;
    // A null run or a number past its last instruction becomes 0, so painting asks the run only
    // for instructions it has: with 12 instructions, 13 highlights nothing.
    number_ = run && number <= run->InstructionCount() ? number : 0;
    update();
}

void MapOverlay::SetMapTexts(const RecordedRun *run)
{
    if (run == textRun_)
        return;
    textRun_ = run;
    // A null image has size 0 by 0, which never equals the area PaintLabels compares it with, so
    // this is what makes it place the numbers again.
    labelLayer_ = QImage();
    update();
}

void MapOverlay::SetLabels(std::vector<SurveyPoint> points)
{
    points_ = std::move(points);
    labelLayer_ = QImage();
    update();
}

void MapOverlay::SetView(const MapView &view, const MapFrame *frame)
{
    // Taken before the comparison, so the pointer is renewed even where the view stays equal.
    frame_ = frame;
    if (view == view_)
        return;
    view_ = view;
    labelLayer_ = QImage();
    update();
}

void MapOverlay::ShowLabels(bool shown)
{
    // The kept image is not dropped, so hiding the numbers and showing them again needs no new
    // placing.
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
    // At least one pixel each way, since a painter cannot work on a null image.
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
    // In a zoomed view, a position the run drew at is the exact place of
    // the point the instruction placed there, looked for from the one after
    // the last found (as the scene of the view finds it).
    const std::span<const PlacedPoint> placed = run_->Placed(number_);
    size_t next = 0;
    // A position that comes twice running must not be searched for again, as the search has
    // already moved past it. With A, B and C placed, a line A to B followed by one from B to C
    // finds A and B, takes the second B from here, and then finds C.
    std::optional<std::pair<CanvasPoint, QPointF>> last; // the last position found
    auto pixel = [&](int32_t x, int32_t y) -> QPointF {
        if (view_.IsIdentity() || !frame_)
            return ViewPixel(view_, x, y);
        const CanvasPoint at{x, y};
        if (last && last->first == at)
            return last->second;
        for (size_t i = next; i < placed.size(); ++i)
            if (placed[i].Position == at) {
                next = i + 1;
                last = std::pair{at, ViewPixelF(view_, BasePlace(*frame_, placed[i].Map))};
                return last->second;
            }
        // Not among the points still ahead: the drawn position itself is used, and the search
        // stays where it was for the next one.
        return ViewPixel(view_, x, y);
    };
    int penWidth = 1;
    for (const RecordedOperation &operation : run_->Operations(number_)) {
        if (operation.Canvas() != Target::MapCanvas)
            continue;
        // The halo shows HaloReach pixels on either side of the line: a pen of 2 gives 2 + 2 * 3 =
        // 8.
        const int haloWidth = penWidth + 2 * HaloReach;
        switch (operation.What) {
        case RecordedOperation::Kind::PenWidth: penWidth = operation.X2 > 0 ? operation.X2 : 1; break;
        case RecordedOperation::Kind::Point:
            painter.setPen(QPen(HaloColour, haloWidth, Qt::SolidLine, Qt::SquareCap));
            painter.drawPoint(pixel(operation.X2, operation.Y2));
            break;
        case RecordedOperation::Kind::Line:
        case RecordedOperation::Kind::LineTo:
            if (operation.FromKnown) {
                painter.setPen(QPen(HaloColour, haloWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                // Worked out in a statement of its own because the lookup moves forward through
                // the placed points and C++ leaves the order of arguments open: the start has to
                // be looked up before the end.
                const QPointF from = pixel(operation.X1, operation.Y1);
                painter.drawLine(from, pixel(operation.X2, operation.Y2));
            }
            break;
        case RecordedOperation::Kind::Text:
            if (operation.FromKnown) {
                // Measured with the canvas's font for the canvas's image, so that the box has the
                // size of the text drawn there.
                const QFontMetricsF metrics(canvas_.TextFont(), &canvas_.Image());
                const QString text = FromUtf8(run_->Text(operation));
                const QPointF topLeft = pixel(operation.X1, operation.Y1);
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
    // A text's halo leaves its brush set, which would fill the rings.
    painter.setBrush(Qt::NoBrush);
    for (const PlacedPoint &point : run_->Placed(number_))
        painter.drawEllipse(view_.IsIdentity() || !frame_
                                ? QPointF(ViewPixel(view_, point.Position.X, point.Position.Y))
                                : ViewPixelF(view_, BasePlace(*frame_, point.Map)),
                            RingRadius, RingRadius);
    painter.restore();
}

QPointF MapOverlay::PointPixel(const SurveyPoint &point) const
{
    if (view_.IsIdentity() || !frame_)
        return ViewPixel(view_, point.Position.X, point.Position.Y);
    return ViewPixelF(view_, BasePlace(*frame_, point.Map));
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
        const QFontMetrics metrics(font, &labelLayer_);
        const QRect bounds(QPoint(0, 0), area);
        // A number goes beside its point where it overlaps no number placed
        // before it, or is left out: zoomed in, the points move apart and
        // more of them have room. Placed boxes are kept by cells of a grid.
        constexpr int cell = 32;
        // Filled in order, so earlier entries have the first claim on room: the map's texts, then
        // the numbers in the order of points_.
        QHash<quint64, QList<QRect>> placed;
        auto key = [](int x, int y) { return (quint64(quint32(x)) << 32) | quint32(y); };
        auto free = [&](const QRect &box) {
            // A number is stored only under the cell of its top left corner, so the search starts
            // one cell further left and up. A box from x = 40 to 58 looks in columns 0 and 1, and
            // so meets a number that starts at x = 28.
            for (int x = box.left() / cell - 1; x <= box.right() / cell; ++x)
                for (int y = box.top() / cell - 1; y <= box.bottom() / cell; ++y)
                    for (const QRect &other : placed.value(key(x, y)))
                        if (other.intersects(box))
                            return false;
            return true;
        };
        // The map's own texts are there first, in every cell they reach.
        if (textRun_) {
            const QFontMetricsF textMetrics(canvas_.TextFont(), &canvas_.Image());
            for (size_t number = 1; number <= textRun_->InstructionCount(); ++number)
                for (const RecordedOperation &operation : textRun_->Operations(number)) {
                    if (operation.Canvas() != Target::MapCanvas || operation.What != RecordedOperation::Kind::Text
                        || !operation.FromKnown)
                        continue;
                    const QString text = FromUtf8(textRun_->Text(operation));
                    const QRect box = QRectF(QPointF(ViewPixel(view_, operation.X1, operation.Y1)),
                                             QSizeF(textMetrics.horizontalAdvance(text), textMetrics.height()))
                                          .toAlignedRect();
                    if (!box.intersects(bounds))
                        continue;
                    for (int x = box.left() / cell; x <= box.right() / cell; ++x)
                        for (int y = box.top() / cell; y <= box.bottom() / cell; ++y)
                            placed[key(x, y)].append(box);
                }
        }
        labelsLeftOut_ = 0;
        for (const SurveyPoint &point : points_) {
            const QPointF at = PointPixel(point);
            // A point slightly outside is still tried, as its number may reach into the area: up
            // to 50 pixels to the left, 20 above or below. Points beyond that are not counted as
            // left out.
            if (!QRectF(bounds.adjusted(-50, -20, 0, 20)).contains(at))
                continue;
            // The dot is drawn whether or not its number finds room.
            layer.drawPoint(at);
            const QString text = QString::number(point.Number);
            const QSize size = metrics.tightBoundingRect(text).size() + QSize(2, 2);
            const QPoint p = at.toPoint();
            // Above right, below right, above left, below left.
            const QRect tries[] = {QRect(QPoint(p.x() + LabelGap, p.y() - LabelGap - size.height()), size),
                                   QRect(QPoint(p.x() + LabelGap, p.y() + LabelGap), size),
                                   QRect(QPoint(p.x() - LabelGap - size.width(), p.y() - LabelGap - size.height()),
                                         size),
                                   QRect(QPoint(p.x() - LabelGap - size.width(), p.y() + LabelGap), size)};
            bool shown = false;
            // The first free place wins. For a point at (100, 100) and a box 20 by 9, the first
            // try has its top left corner at (103, 88) and ends at y = 96, three pixels clear of
            // the point.
            for (const QRect &box : tries) {
                if (!free(box))
                    continue;
                layer.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
                placed[key(box.left() / cell, box.top() / cell)].append(box);
                shown = true;
                break;
            }
            labelsLeftOut_ += shown ? 0 : 1;
        }
        // Sent once the count is complete, but in the middle of painting: a directly connected
        // slot runs before the numbers reach the painter.
        emit LabelsPlaced();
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
    // The measured box lies at the top of the room, so it is moved to the foot with its size
    // unchanged.
    box.moveBottomLeft(room.bottomLeft());
    box.adjust(-4, -3, 4, 3);
    painter.setPen(QColor(120, 110, 60));
    painter.setBrush(NoteBackground);
    painter.drawRect(box);
    painter.setPen(Qt::black);
    // Takes off the padding added above, so the text gets the width it was measured with and wraps
    // at the same words.
    painter.drawText(box.adjusted(4, 3, -4, -3), Qt::TextWordWrap, note_);
    painter.restore();
}

} // namespace chartis
