// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/measuretools.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/mapviewport.h"
#include "ui/qtext.h"

namespace chartis {

namespace {

// Turns picks on the map canvas into a distance with its azimuth, or an area, and shows the
// working as text in a panel while the picks are marked over the map. A press comes through the
// viewport's Picked signal to Pick, which lets EndAt settle what was hit, adds to three lists that
// run in parallel (ends, places, names) and hands the marks to the layer. The layer keeps places
// in base twips beside its own copy of the view, so a view change needs a repaint and no new
// picks. A selected chain can fill the same lists in one go.
const QColor PickColour(0, 120, 215);
constexpr double PickRadius = 5; // pixels

QString Intro(MeasureTools::Tool tool)
{
    if (tool == MeasureTools::Tool::DistanceAzimuth)
        return QString::fromUtf8("Απόσταση και αζιμούθιο: πάτησε στην αρχή και μετά στο τέλος (ένα σημείο της "
                                 "αποτύπωσης κοντά στον δείκτη λαμβάνεται αυτό). Esc: τέλος.");
    return QString::fromUtf8("Εμβαδόν: πάτησε τις κορυφές με τη σειρά και κλείσε πατώντας ξανά την πρώτη. "
                             "Esc: τέλος.");
}

QString Taken(const SurveyEnd &end)
{
    if (end.Number)
        return QString::fromUtf8("Πάρθηκε το σημείο %1.").arg(*end.Number);
    return QString::fromUtf8("Πάρθηκε σημείο του χάρτη (κανένα σημείο της αποτύπωσης κοντά).");
}

} // namespace

// ---------------------------------------------------------------- layer

MeasureLayer::MeasureLayer(ImageCanvas &canvas) : QWidget(&canvas), canvas_(canvas)
{
    setObjectName(QStringLiteral("measureLayer"));
    // The layer lies over the whole canvas, so presses have to fall through it or the canvas would
    // never see a pick.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // No layout manages the layer; watching the canvas for resizes is what keeps the two the same
    // size after the first setGeometry below.
    canvas.installEventFilter(this);
    setGeometry(canvas.contentsRect());
    show();
}

// Watches without consuming: the base class answers false, so the canvas still handles its own
// resize.
bool MeasureLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &canvas_ && event->type() == QEvent::Resize) {
        setGeometry(canvas_.contentsRect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

// Empty lists wipe the marks, since paintEvent then draws nothing. A name belongs to the place at
// the same index, and an empty one leaves its mark without a label.
void MeasureLayer::SetPicks(std::vector<CanvasPlace> places, std::vector<QString> names, bool closed)
{
    places_ = std::move(places);
    names_ = std::move(names);
    closed_ = closed;
    raise();
    update();
}

void MeasureLayer::SetView(const MapView &view)
{
    view_ = view;
    update();
}

void MeasureLayer::paintEvent(QPaintEvent *)
{
    if (places_.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF line;
    // Places become pixels at each paint, so marks follow the map when it is zoomed but their
    // circles stay 5 pixels in radius.
    for (const CanvasPlace &place : places_)
        line << ViewPixelF(view_, place);
    painter.setPen(QPen(PickColour, 2, Qt::DashLine));
    if (closed_)
        painter.drawPolygon(line);
    else
        painter.drawPolyline(line);
    painter.setPen(QPen(PickColour, 2));
    for (size_t i = 0; i < places_.size(); ++i) {
        const QPointF at = line[static_cast<qsizetype>(i)];
        painter.drawEllipse(at, PickRadius, PickRadius);
        // The label starts 7 pixels right of and 7 above the centre (radius 5 plus 2), clear of
        // the circle.
        if (i < names_.size() && !names_[i].isEmpty())
            painter.drawText(at + QPointF(PickRadius + 2, -PickRadius - 2), names_[i]);
    }
}

// ---------------------------------------------------------------- tools

MeasureTools::MeasureTools(Form2 &form2, std::function<const std::vector<SurveyPoint> &()> points,
                           std::function<const MapFrame *()> frame, std::function<std::vector<SurveyEnd>()> chain)
    : form2_(form2), points_(std::move(points)), frame_(std::move(frame)), chain_(std::move(chain))
{
    menu_ = form2.menuBar()->addMenu(QString::fromUtf8("&Εργαλεία"));
    menu_->setObjectName(QStringLiteral("toolsMenu"));
    auto *group = new QActionGroup(menu_);
    // The optional kind of exclusion lets the checked item be unchecked again, so choosing the
    // running tool a second time ends it.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto item = [&](const char *name, const char *caption, Tool tool) {
        QAction *action = menu_->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        group->addAction(action);
        // An unchecked item ends the tool only if that tool is still the current one. Start and
        // End both set tool_ before touching the items, so the signals they cause do not end a
        // tool just started or run End twice.
        connect(action, &QAction::toggled, this, [this, tool](bool on) {
            if (on)
                Start(tool);
            else if (tool_ == tool)
                End();
        });
        return action;
    };
    distanceItem_ = item("distanceAction", "&Απόσταση και αζιμούθιο", Tool::DistanceAzimuth);
    areaItem_ = item("areaAction", "&Εμβαδόν", Tool::Area);

    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), &form2);
    // Esc is claimed only while a tool runs; Start enables the shortcut and End disables it.
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &MeasureTools::End);

    layer_ = new MeasureLayer(*form2.MapCanvas());
    MapViewport &viewport = form2.Viewport();
    connect(&viewport, &MapViewport::ViewChanged, this, [this] { layer_->SetView(form2_.Viewport().View()); });
    connect(&viewport, &MapViewport::Picked, this, &MeasureTools::Pick);

    // The panel: a tool window of the map window, its text selectable.
    panel_ = new QWidget(&form2, Qt::Tool);
    panel_->setObjectName(QStringLiteral("measurePanel"));
    panel_->setWindowTitle(QString::fromUtf8("Μέτρηση"));
    text_ = new QPlainTextEdit(panel_);
    text_->setObjectName(QStringLiteral("measureText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *copy = new QPushButton(QString::fromUtf8("Αντιγραφή"), panel_);
    copy->setObjectName(QStringLiteral("copyButton"));
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(PanelText()); });
    chainButton_ = new QPushButton(QString::fromUtf8("Εμβαδόν της επιλεγμένης αλυσίδας"), panel_);
    chainButton_->setObjectName(QStringLiteral("chainAreaButton"));
    chainButton_->setToolTip(QString::fromUtf8("Το εμβαδόν της αλυσίδας (D) που είναι επιλεγμένη στις «Εντολές χάρτη», "
                                               "όταν το τέλος της συμπίπτει με την αρχή της."));
    chainButton_->setVisible(false);
    connect(chainButton_, &QPushButton::clicked, this, &MeasureTools::AreaOfSelectedChain);
    auto *close = new QPushButton(QString::fromUtf8("Κλείσιμο"), panel_);
    // Closing hides the panel and leaves the tool running; the next pick brings the panel back
    // through Show.
    connect(close, &QPushButton::clicked, panel_, &QWidget::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chainButton_);
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(panel_);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    panel_->resize(720, 330);
}

MeasureTools::~MeasureTools() = default;

QString MeasureTools::PanelText() const { return text_->toPlainText(); }

void MeasureTools::Start(Tool tool)
{
    // Must come before the item is checked below: that unchecks the other tool's item, whose
    // handler would call End if tool_ still named it.
    tool_ = tool;
    ends_.clear();
    places_.clear();
    names_.clear();
    closed_ = false;
    escape_->setEnabled(true);
    (tool == Tool::DistanceAzimuth ? distanceItem_ : areaItem_)->setChecked(true);
    // The view may have changed without ViewChanged (a quiet SetHome), so the layer takes it
    // afresh here.
    layer_->SetView(form2_.Viewport().View());
    chainButton_->setVisible(tool == Tool::Area && chain_);
    Show();
    ShowText(Intro(tool));
}

// Drops the picks and their marks but leaves the panel as it is, so the last result can still be
// read and copied.
void MeasureTools::End()
{
    tool_ = Tool::None;
    escape_->setEnabled(false);
    for (QAction *item : {distanceItem_, areaItem_})
        item->setChecked(false);
    ends_.clear();
    places_.clear();
    names_.clear();
    layer_->SetPicks({}, {}, false);
}

// Finds the surveyed point nearest the press, or else keeps the press itself; `place` and `name`
// are filled for the mark. Nearness is measured in pixels of the present view, so zooming in tells
// crowded points apart. The caller must have made sure that frame_() is not null.
SurveyEnd MeasureTools::EndAt(CanvasPlace base, CanvasPlace &place, QString &name) const
{
    const MapFrame &frame = *frame_();
    const MapView &view = form2_.Viewport().View();
    const QPointF at = ViewPixelF(view, base);
    const SurveyPoint *nearest = nullptr;
    double best = SnapPixels;
    for (const SurveyPoint &point : points_()) {
        const QPointF p = ViewPixelF(view, BasePlace(frame, point.Map));
        const double distance = std::hypot(p.x() - at.x(), p.y() - at.y());
        // A point exactly 6 pixels away still counts, and of two equally near the later in the
        // list wins: distances 4, 3, 3 give the third.
        if (distance <= best) {
            best = distance;
            nearest = &point;
        }
    }
    if (nearest) {
        // The mark goes on the surveyed point, not where the pointer was.
        place = BasePlace(frame, nearest->Map);
        name = QString::number(nearest->Number);
        return {nearest->Map, nearest->Number, nearest->Elevation};
    }
    place = base;
    name.clear();
    // `base` is already free of zoom and shift, so it is turned into map coordinates with the
    // identity view, not the present one.
    return {ViewToMap(frame, MapView{}, base), std::nullopt, std::nullopt};
}

void MeasureTools::Pick(CanvasPlace base)
{
    if (tool_ == Tool::None || !frame_())
        return;
    // A finished measurement stays on show until the next pick, which starts a new one: the third
    // press for a distance is a new first end.
    const bool full = tool_ == Tool::DistanceAzimuth ? ends_.size() >= 2 : closed_;
    if (full) {
        ends_.clear();
        places_.clear();
        names_.clear();
        closed_ = false;
    }
    CanvasPlace place;
    QString name;
    const SurveyEnd end = EndAt(base, place, name);
    // Three corners must be there already, so the fourth pick is the earliest that can close the
    // polygon.
    if (tool_ == Tool::Area && ends_.size() >= 3) {
        // A pick on the first vertex closes the polygon.
        const QPointF first = ViewPixelF(form2_.Viewport().View(), places_.front());
        const QPointF here = ViewPixelF(form2_.Viewport().View(), place);
        // Testing end.Number first matters: two picks without a point number both hold nullopt,
        // which compare equal and would close the polygon anywhere. Such picks close by pixel
        // distance instead.
        if ((end.Number && end.Number == ends_.front().Number)
            || std::hypot(first.x() - here.x(), first.y() - here.y()) <= SnapPixels)
            closed_ = true;
    }
    // The closing pick is not stored, so ends_ holds the first corner once and the layer draws the
    // last side itself.
    if (!closed_) {
        ends_.push_back(end);
        places_.push_back(place);
        names_.push_back(name);
    }
    layer_->SetPicks(places_, names_, closed_);
    Show();
    if (tool_ == Tool::DistanceAzimuth) {
        if (ends_.size() < 2) {
            ShowText(Taken(end) + QLatin1Char('\n') + QString::fromUtf8("Πάτησε στο τέλος."));
            return;
        }
        ShowText(Taken(end) + QLatin1String("\n\n")
                 + FromUtf8(DistanceAzimuthText(MeasureDistanceAzimuth(ends_[0], ends_[1]))));
        return;
    }
    if (closed_) {
        ShowText(QString::fromUtf8("Το πολύγωνο έκλεισε στην πρώτη κορυφή.\n\n")
                 + FromUtf8(AreaText(MeasureArea(ends_))));
        return;
    }
    QString text = Taken(end) + QLatin1Char('\n');
    text += QString::fromUtf8("Κορυφές ως τώρα: %1. Κλείσε πατώντας ξανά την πρώτη.").arg(ends_.size());
    ShowText(text);
}

void MeasureTools::AreaOfSelectedChain()
{
    if (!chain_ || !frame_())
        return;
    std::vector<SurveyEnd> corners = chain_();
    // Four ends are the least that close: a triangle A, B, C and A again. The places must be equal
    // exactly, with no snapping distance.
    const bool closed = corners.size() >= 4 && corners.front().Place == corners.back().Place;
    if (!closed) {
        ShowText(QString::fromUtf8("Επιλέξτε στις «Εντολές χάρτη» μια αλυσίδα (D) που κλείνει: το τελευταίο της "
                                   "σημείο στη θέση του πρώτου."));
        return;
    }
    ends_ = corners;
    // The repeated corner is dropped from the picks, as the closed outline already returns to the
    // first.
    ends_.pop_back();
    places_.clear();
    names_.clear();
    for (const SurveyEnd &end : ends_) {
        places_.push_back(BasePlace(*frame_(), end.Place));
        names_.push_back(end.Number ? QString::number(*end.Number) : QString());
    }
    // Marks the polygon as finished, so a further pick with the area tool starts afresh instead of
    // adding a corner to the chain.
    closed_ = true;
    layer_->SetPicks(places_, names_, true);
    ShowText(QString::fromUtf8("Η επιλεγμένη αλυσίδα, κλειστή.\n\n") + FromUtf8(AreaText(MeasureArea(corners))));
}

void MeasureTools::Show()
{
    // A panel already open stays where the user has moved it.
    if (panel_->isVisible())
        return;
    // At the foot of the legend, whose lines fill only its top, reaching
    // into the map canvas as little as its width asks.
    ImageCanvas &legend = *form2_.LegendCanvas();
    // The panel's bottom right corner goes on the legend's: with that at (1400, 900) on the
    // screen, a panel of 720 by 330 has its top left at (680, 570).
    const QPoint corner = legend.mapToGlobal(QPoint(legend.width(), legend.height()));
    panel_->move(corner.x() - panel_->width(), corner.y() - panel_->height());
    panel_->show();
}

void MeasureTools::ShowText(const QString &text) { text_->setPlainText(text); }

} // namespace chartis
