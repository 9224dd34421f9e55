// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/pointlabels.h"

#include <QAction>
#include <QToolTip>

#include <cmath>

#include "core/map/surveypoints.h"
#include "core/text/failure.h"
#include "core/text/numbertext.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/mapoverlay.h"
#include "ui/mapviewport.h"
#include "ui/qtext.h"
#include "ui/twips.h"

namespace chartis {

namespace {

// How near a press must be to a point, in pixels.
constexpr double NearPixels = 4;

} // namespace

PointLabels::PointLabels(Form2 &form2, Session &session, MapOverlay &overlay)
    : form2_(form2), session_(session), overlay_(overlay)
{
    item_ = form2.AddMapItem("Map4", QString::fromUtf8("Αριθμοί σημείων"));
    item_->setCheckable(true);
    connect(item_, &QAction::toggled, this, [this](bool shown) {
        if (shown)
            Load();
        overlay_.ShowLabels(shown);
        if (!shown)
            pointInfo_.clear();
    });
    connect(&form2, &Form2::MapCanvasPressed, this, &PointLabels::Pressed);
}

void PointLabels::SetDatabase(const std::filesystem::path &database)
{
    database_ = database;
    loaded_ = false;
}

void PointLabels::Redrawn(bool laidOut)
{
    drawn_ = drawn_ || laidOut;
    loaded_ = false;
    if (item_->isChecked())
        Load();
}

const std::vector<SurveyPoint> &PointLabels::Points()
{
    Load();
    return overlay_.Points();
}

void PointLabels::Load()
{
    if (loaded_ || !drawn_)
        return;
    try {
        overlay_.SetLabels(ReadSurveyPoints(session_, database_));
    } catch (const Failure &failure) {
        overlay_.SetLabels({});
        overlay_.SetNote(FromUtf8(failure.Text()));
    }
    loaded_ = true;
}

void PointLabels::Pressed(float x, float y)
{
    pointInfo_.clear();
    if (!item_->isChecked())
        return;
    Load();
    // (x, y) is a place of the drawing; nearness is what the view shows.
    const MapView &view = form2_.Viewport().View();
    const QPointF at = ViewPixelF(view, {double{x}, double{y}});
    const SurveyPoint *nearest = nullptr;
    double best = NearPixels;
    for (const SurveyPoint &point : overlay_.Points()) {
        const QPointF p = ViewPixel(view, point.Position.X, point.Position.Y);
        const double distance = std::hypot(p.x() - at.x(), p.y() - at.y());
        if (distance <= best) {
            best = distance;
            nearest = &point;
        }
    }
    if (!nearest)
        return;
    pointInfo_ = QString::fromUtf8("Σημείο %1: υψόμετρο %2")
                     .arg(nearest->Number)
                     .arg(FromUtf8(NumberText(nearest->Elevation)).trimmed());
    ImageCanvas *canvas = form2_.MapCanvas();
    const QPoint widget = canvas->contentsRect().topLeft() + at.toPoint();
    QToolTip::showText(canvas->mapToGlobal(widget), pointInfo_, canvas);
}

} // namespace chartis
