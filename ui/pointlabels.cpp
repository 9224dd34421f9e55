// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/pointlabels.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QShortcut>
#include <QStatusBar>
#include <QStringList>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/map/surveypoints.h"
#include "core/text/failure.h"
#include "core/text/numbertext.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/mapoverlay.h"
#include "ui/mapviewport.h"
#include "ui/qtext.h"
#include "ui/statusnote.h"
#include "ui/twips.h"

namespace chartis {

namespace {

// How near a press must be to a point, in pixels.
constexpr double NearPixels = 4;

} // namespace

// Sets up the menu item, the popup and its Esc key, and leaves reading the points to Load(), so
// that a map opened with the numbers off costs no read here.
PointLabels::PointLabels(Form2 &form2, Session &session, MapOverlay &overlay)
    : form2_(form2), session_(session), overlay_(overlay)
{
    item_ = form2.AddMapItem("pointLabelsAction", QString::fromUtf8("&Αριθμοί σημείων"));
    item_->setCheckable(true);
    // Load() comes before ShowLabels(), so the overlay has the current points when it is told to
    // show them. Switching off also drops what the last press found.
    connect(item_, &QAction::toggled, this, [this](bool shown) {
        if (shown)
            Load();
        overlay_.ShowLabels(shown);
        if (!shown) {
            pointInfo_.clear();
            HidePopup();
        }
        // Called directly as well, so that the count in the status bar changes with the toggle and
        // does not wait for the queued signal.
        ShowLeftOut();
    });
    // The count follows the numbers as they are placed, after the paint
    // that placed them.
    connect(&overlay, &MapOverlay::LabelsPlaced, this, &PointLabels::ShowLeftOut, Qt::QueuedConnection);
    connect(&form2, &Form2::MapCanvasPressed, this, &PointLabels::Pressed);

    // What a press found stays beside it until the next press or Esc.
    popup_ = new QLabel(form2.MapCanvas());
    popup_->setObjectName(QStringLiteral("PointPopup"));
    popup_->setTextFormat(Qt::PlainText);
    // The popup lies over the canvas; a press on it must still reach what is beneath.
    popup_->setAttribute(Qt::WA_TransparentForMouseEvents);
    popup_->setAutoFillBackground(true);
    popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
    popup_->setMargin(3);
    popup_->setPalette(QToolTip::palette());
    popup_->hide();
    closeKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), &form2);
    // Enabled just while the popup is up, so that Esc is not taken from other uses the rest of the
    // time.
    closeKey_->setEnabled(false);
    connect(closeKey_, &QShortcut::activated, this, &PointLabels::HidePopup);
}

QString PointLabels::LeftOutText(size_t count)
{
    // The Greek locale groups the digits: 1234 becomes "1.234".
    const QString number = QLocale(QLocale::Greek, QLocale::Greece).toString(static_cast<qulonglong>(count));
    if (count == 1)
        return QString::fromUtf8("%1 αριθμός σημείου δεν χωράει· μεγεθύνετε για να φανεί").arg(number);
    return QString::fromUtf8("%1 αριθμοί σημείων δεν χωρούν· μεγεθύνετε για να φανούν").arg(number);
}

void PointLabels::ShowLeftOut()
{
    const size_t count = item_->isChecked() && overlay_.LabelsShown() ? overlay_.LabelsLeftOut() : 0;
    // The label is made at the first count above zero; after that it is kept, and hidden at zero.
    if (count == 0 && !leftOut_)
        return;
    if (!leftOut_) {
        leftOut_ = new QLabel(form2_.statusBar());
        leftOut_->setObjectName(QStringLiteral("labelsLeftOut"));
        leftOut_->setTextFormat(Qt::PlainText);
        form2_.statusBar()->addPermanentWidget(leftOut_);
    }
    leftOut_->setText(count == 0 ? QString() : LeftOutText(count));
    leftOut_->setVisible(count != 0);
    StatusNote::FitLine(form2_);
}

void PointLabels::HidePopup()
{
    popup_->hide();
    closeKey_->setEnabled(false);
}

// Marks the points as stale without reading; the next Load() reads from the new path.
void PointLabels::SetDatabase(const std::filesystem::path &database)
{
    database_ = database;
    loaded_ = false;
}

void PointLabels::Redrawn(bool laidOut)
{
    // Once a drawing has been laid out this stays true; a later call with false does not take it
    // back.
    drawn_ = drawn_ || laidOut;
    loaded_ = false;
    if (item_->isChecked())
        Load();
}

// Reads the points if needed, even with the menu item off. The reference is to the overlay's list,
// which a later Load() may replace.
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
    // Set after a failure too, so that a database that cannot be read is not tried again at each
    // press; SetDatabase() or Redrawn() clears it.
    loaded_ = true;
}

void PointLabels::Pressed(float x, float y)
{
    // Cleared before any return, so a press that finds nothing still closes the earlier popup.
    pointInfo_.clear();
    HidePopup();
    if (!item_->isChecked() || (pressTaken_ && pressTaken_()))
        return;
    Load();
    // (x, y) is a place of the drawing; nearness is what the view shows.
    // Every point within reach, the nearest first: a cluster (a house's
    // corners measured twice) is listed whole.
    const MapView &view = form2_.Viewport().View();
    const QPointF at = ViewPixelF(view, {double{x}, double{y}});
    std::vector<std::pair<double, const SurveyPoint *>> near;
    for (const SurveyPoint &point : overlay_.Points()) {
        const QPointF p = ViewPixel(view, point.Position.X, point.Position.Y);
        const double distance = std::hypot(p.x() - at.x(), p.y() - at.y());
        // The limit is inclusive: a point 3 pixels across and 2 down is 3.6 away and listed, one 3
        // and 3 away is at 4.2 and is not.
        if (distance <= NearPixels)
            near.emplace_back(distance, &point);
    }
    if (near.empty())
        return;
    // Compares distances alone, so points equally far keep the overlay's order.
    std::stable_sort(near.begin(), near.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList lines;
    for (const auto &[distance, point] : near)
        lines << QString::fromUtf8("Σημείο %1: υψόμετρο %2")
                     .arg(point->Number)
                     .arg(FromUtf8(NumberText(point->Elevation)).trimmed());
    pointInfo_ = lines.join(QLatin1Char('\n'));
    ImageCanvas *canvas = form2_.MapCanvas();
    popup_->setText(pointInfo_);
    // The size must follow the new text before the clamping below uses it.
    popup_->adjustSize();
    // Below and right of the point, within the canvas.
    QPoint place = canvas->contentsRect().topLeft() + at.toPoint() + QPoint(12, 12);
    // In a canvas 800 wide, a popup 200 wide wanted at 700 moves to 600. One wider than the canvas
    // starts at 0, so its beginning stays readable.
    place.setX(std::max(0, std::min(place.x(), canvas->width() - popup_->width())));
    place.setY(std::max(0, std::min(place.y(), canvas->height() - popup_->height())));
    popup_->move(place);
    popup_->show();
    popup_->raise();
    closeKey_->setEnabled(true);
}

} // namespace chartis
