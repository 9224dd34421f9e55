// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/instructionhover.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/map/mapscene.h"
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

// Projects p onto the line through a and b and clamps the position to the segment. `length` is the
// squared length. For p (13, 4), a (0, 0), b (10, 0), t is 130 / 100 = 1.3, clamped to 1, so the
// nearest point is b and the result 5. If a equals b, t is 0 and the distance is to that point.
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

// Keeps references to all three objects, which must outlive this one. Tool tip events of the
// canvas arrive in eventFilter, which asks InstructionAt for the text; that searches either the
// scene or the recorded operations.
InstructionHover::InstructionHover(ImageCanvas &canvas, const DrawingStepper &stepper, const QAction &instructionsItem)
    : canvas_(canvas), stepper_(stepper), instructionsItem_(instructionsItem)
{
    canvas.installEventFilter(this);
}

// `number` counts from 1, and run_ must be set; InstructionAt checks that before any path leads
// here.
QString InstructionHover::Tip(size_t number) const
{
    return QString::fromUtf8("Εντολή %1 (γραμμή %2): %3")
        .arg(number)
        .arg(run_->Instruction(number).Place.Line)
        .arg(FromUtf8(InstructionDescription(*run_, number)));
}

QString InstructionHover::SceneInstructionAt(QPointF p, size_t last) const
{
    // The primitives that may lie within reach: half the widest pen (255
    // pixels) and the nearness around the pointer, in view twips.
    const double twips = TwipsPerPixel();
    // 2 + 128 = 130 pixels. At 15 twips a pixel that is 1950 twips on each side of the pointer.
    // This is only the coarse search; the exact test follows for each primitive.
    const double around = (NearPixels / 2 + 128) * twips;
    const CanvasPlace at{p.x() * twips, p.y() * twips};
    const CanvasBox box = BaseBoxFromView(view_, {at.X - around, at.Y - around, at.X + around, at.Y + around});
    // Texts reach to the right of and below their symbol.
    constexpr double textReachX = 6000, textReachY = 600; // view twips
    // The text reach is given in view twips and the scene is searched in its own units, hence the
    // division: at scale 2, 6000 becomes 3000.
    const std::vector<uint32_t> near = scene_->InBox(box, last, textReachX / std::abs(view_.ScaleX),
                                                     textReachY / std::abs(view_.ScaleY));
    const QFontMetricsF metrics(canvas_.TextFont(), &canvas_.Image());
    // The latest drawing lies on top.
    for (size_t i = near.size(); i-- > 0;) {
        const ScenePrimitive &primitive = scene_->Primitives()[near[i]];
        // Half the pen plus 2 pixels: a pen of 1 is hit within 2.5 pixels of its middle line, a
        // pen of 5 within 4.5.
        const double reach = primitive.PenWidth / 2.0 + NearPixels / 2;
        const QPointF a = ViewPixelF(view_, {primitive.X1, primitive.Y1});
        bool hit = false;
        switch (primitive.What) {
        case ScenePrimitive::Kind::Line:
            hit = DistanceToSegment(p, a, ViewPixelF(view_, {primitive.X2, primitive.Y2})) <= reach;
            break;
        case ScenePrimitive::Kind::Symbol:
            // The text box starts at the symbol's point as its top left corner. Falling through
            // also tests the point itself, so either of the two is a hit.
            hit = QRectF(a, QSizeF(metrics.horizontalAdvance(FromUtf8(scene_->Text(primitive))), metrics.height()))
                      .contains(p);
            [[fallthrough]];
        case ScenePrimitive::Kind::Dot: hit = hit || std::hypot(p.x() - a.x(), p.y() - a.y()) <= reach; break;
        }
        if (hit)
            return Tip(primitive.Instruction);
    }
    return {};
}

QString InstructionHover::InstructionAt(QPoint pixel) const
{
    if (!run_ || !stepper_.Shows())
        return {};
    const QPointF p = pixel;
    // The stepper can stand beyond the instructions that were recorded whole; the smaller number
    // keeps the search among those that have operations.
    const size_t last = std::min(stepper_.Step(), run_->InstructionCount());
    if (scene_ && !view_.IsIdentity())
        return SceneInstructionAt(p, last);
    // The latest drawing lies on top.
    for (size_t number = last; number >= 1; --number) {
        // The width starts at 1 again for each instruction and follows the PenWidth operations
        // within it, so operations must be gone through in their recorded order.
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
                // A line whose start is not known cannot be placed and is never a hit.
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
                return Tip(number);
        }
    }
    return {};
}

bool InstructionHover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched == &canvas_ && instructionsItem_.isChecked()) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The event's position is relative to the widget, while InstructionAt expects the drawing
        // area, so the frame's offset is taken off.
        const QString text = InstructionAt(help->pos() - canvas_.contentsRect().topLeft());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, &canvas_);
        // Ends the event here, so that the canvas does not handle it as well. With the menu item
        // unchecked the event passes on untouched.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace chartis
