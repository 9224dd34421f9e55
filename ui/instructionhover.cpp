// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/instructionhover.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "core/map/recordedrun.h"
#include "ui/drawingstepper.h"
#include "ui/imagecanvas.h"
#include "ui/mapviewport.h"
#include "ui/qtext.h"
#include "ui/twips.h"

namespace chartis {

namespace {

// How near hovering must be to a drawn element, in pixels.
constexpr double NearPixels = 4;

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length = QPointF::dotProduct(ab, ab);
    double t = length > 0 ? QPointF::dotProduct(p - a, ab) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

InstructionHover::InstructionHover(ImageCanvas &canvas, const DrawingStepper &stepper, const QAction &instructionsItem)
    : canvas_(canvas), stepper_(stepper), instructionsItem_(instructionsItem)
{
    canvas.installEventFilter(this);
}

QString InstructionHover::InstructionAt(QPoint pixel) const
{
    if (!run_ || !stepper_.Shows())
        return {};
    const QPointF p = pixel;
    const size_t last = std::min(stepper_.Step(), run_->InstructionCount());
    // The latest drawing lies on top.
    for (size_t number = last; number >= 1; --number) {
        int penWidth = 1;
        for (const RecordedOperation &operation : run_->Operations(number)) {
            bool hit = false;
            const double reach = penWidth / 2.0 + NearPixels / 2;
            switch (operation.What) {
            case RecordedOperation::Kind::PenWidth: penWidth = std::max(1, operation.X2); break;
            case RecordedOperation::Kind::Point: {
                const QPointF at = ViewPixel(view_, operation.X2, operation.Y2);
                hit = std::hypot(p.x() - at.x(), p.y() - at.y()) <= reach;
                break;
            }
            case RecordedOperation::Kind::Line:
            case RecordedOperation::Kind::LineTo:
                hit = operation.FromKnown
                      && DistanceToSegment(p, ViewPixel(view_, operation.X1, operation.Y1),
                                           ViewPixel(view_, operation.X2, operation.Y2))
                             <= reach;
                break;
            case RecordedOperation::Kind::Text:
                if (operation.FromKnown) {
                    const QFontMetricsF metrics(canvas_.TextFont(), &canvas_.Image());
                    const QRectF box(ViewPixel(view_, operation.X1, operation.Y1),
                                     QSizeF(metrics.horizontalAdvance(FromUtf8(run_->Text(operation))),
                                            metrics.height()));
                    hit = box.contains(p);
                }
                break;
            case RecordedOperation::Kind::Clear: break;
            }
            if (hit)
                return QString::fromUtf8("Εντολή %1 (γραμμή %2): %3")
                    .arg(number)
                    .arg(run_->Instruction(number).Place.Line)
                    .arg(FromUtf8(InstructionDescription(*run_, number)));
        }
    }
    return {};
}

bool InstructionHover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched == &canvas_ && instructionsItem_.isChecked()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = InstructionAt(help->pos() - canvas_.contentsRect().topLeft());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, &canvas_);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace chartis
