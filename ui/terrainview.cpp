// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/terrainview.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/map/mapframe.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/numbertext.h"
#include "ui/contourlabel.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/mapviewport.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/statusnote.h"
#include "ui/terrainsettings.h"

namespace chartis {

namespace {

QColor ToQColor(Colour colour) { return {colour.Red, colour.Green, colour.Blue}; }

QString Number(double value) { return FromUtf8(NumberText(value)).trimmed(); }

QString Count(size_t count)
{
    return QLocale(QLocale::Greek, QLocale::Greece).toString(static_cast<qulonglong>(count));
}

// The index contours' labels on the screen, pixels.
constexpr int LabelPixels = 11;

// Paints the ground over the map canvas, in its view; the canvas's image
// is never painted on, and presses go through to it.
class GroundOverlay : public QWidget
{
public:
    GroundOverlay(ImageCanvas &canvas, Form2 &form2, const Session &session, const TerrainView &view)
        : QWidget(&canvas), canvas_(canvas), form2_(form2), session_(session), view_(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        canvas.installEventFilter(this);
        Follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &canvas_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            Follow();
        return false;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MapTerrain *terrain = view_.Terrain();
        if (terrain == nullptr)
            return;
        const MapView &mapView = form2_.Viewport().View();
        const MapFrame &frame = session_.Frame;
        auto at = [&](double x, double y) {
            return ViewPixelF(mapView, {(x - frame.MinX) * frame.ScaleX + CanvasMargin,
                                        (frame.MaxY - y) * frame.ScaleY + CanvasMargin});
        };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ContourSteps *steps = view_.Stepping() ? view_.Construction() : nullptr;
        if (view_.Options().Triangles || steps) {
            // The triangles change only with the view and the surface:
            // kept as a picture, so that a step paints only what it changes.
            const qreal ratio = devicePixelRatioF();
            const QSize pixels = (QSizeF(size()) * ratio).toSize();
            if (layer_.isNull() || layer_.size() != pixels || !(layerView_ == mapView)) {
                layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
                layer_.setDevicePixelRatio(ratio);
                layer_.fill(Qt::transparent);
                layerView_ = mapView;
                QPainter layer(&layer_);
                layer.setRenderHint(QPainter::Antialiasing, true);
                layer.setPen(QPen(ToQColor(TriangleColour), 1));
                // Each edge once: from the triangle with the lower number
                // of the two, or the only one.
                QList<QLineF> edges;
                edges.reserve(static_cast<qsizetype>(terrain->Surface.Triangles.size()) * 3 / 2 + 16);
                const auto &surface = terrain->Surface;
                for (size_t t = 0; t < surface.Triangles.size(); ++t) {
                    const auto &c = surface.Triangles[t];
                    for (size_t k = 0; k < 3; ++k) {
                        const int32_t across = surface.Neighbours[t][k];
                        if (across >= 0 && static_cast<size_t>(across) < t)
                            continue;
                        const auto &a = surface.Vertices[static_cast<size_t>(c[(k + 1) % 3])];
                        const auto &b = surface.Vertices[static_cast<size_t>(c[(k + 2) % 3])];
                        edges.append(QLineF(at(a.X, a.Y), at(b.X, b.Y)));
                    }
                }
                layer.drawLines(edges);
            }
            painter.drawImage(QPointF(0, 0), layer_);
        }
        if (const auto selected = view_.SelectedTriangle(); selected && (view_.Options().Triangles || steps)) {
            const auto &c = terrain->Surface.Triangles[static_cast<size_t>(*selected)];
            QPolygonF triangle;
            for (const auto v : c) {
                const auto &p = terrain->Surface.Vertices[static_cast<size_t>(v)];
                triangle.append(at(p.X, p.Y));
            }
            painter.setPen(QPen(QColor(200, 150, 0), 2));
            painter.setBrush(QColor(255, 220, 0, 70));
            painter.drawPolygon(triangle);
            painter.setBrush(Qt::NoBrush);
        }
        if (steps) {
            // The pieces the triangles so far have added, the index
            // contours' thicker; the current triangle's thicker still.
            QList<QLineF> thin, thick;
            for (const auto &piece : steps->PiecesBefore(view_.Step()))
                (piece.Index ? thick : thin).append(QLineF(at(piece.From.X, piece.From.Y), at(piece.To.X, piece.To.Y)));
            QPen pen(ToQColor(ContourColour), 1);
            painter.setPen(pen);
            painter.drawLines(thin);
            pen.setWidth(2);
            painter.setPen(pen);
            painter.drawLines(thick);
            if (view_.Step() > 0) {
                QList<QLineF> current;
                for (const auto &piece : steps->PiecesOf(view_.Step() - 1))
                    current.append(QLineF(at(piece.From.X, piece.From.Y), at(piece.To.X, piece.To.Y)));
                pen.setWidth(3);
                pen.setCapStyle(Qt::RoundCap);
                painter.setPen(pen);
                painter.drawLines(current);
            }
            return;
        }
        if (view_.Options().Contours) {
            // The index contours' elevations as the sheet has them, at a
            // size that reads at every zoom; where they stand follows the
            // view, on the longest segment as it is seen now.
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(LabelPixels);
            const QFontMetricsF metrics(font, this);
            for (const auto &line : terrain->Contours.Lines) {
                QPen pen(ToQColor(ContourColour), line.Index ? 2 : 1);
                pen.setCapStyle(Qt::FlatCap); // the label's gap as wide as it is
                painter.setPen(pen);
                QPolygonF polygon;
                for (const auto &p : terrain->Contours.PointsOf(line))
                    polygon.append(at(p.X, p.Y));
                if (line.Closed)
                    polygon.append(polygon.front());
                if (line.Index)
                    DrawLabelledContour(painter, polygon, Number(line.Level), font, metrics, pen,
                                        ToQColor(ContourColour));
                else
                    painter.drawPolyline(polygon);
            }
        }
    }

public:
    // The surface was made anew.
    void Forget() { layer_ = QImage(); }

private:
    void Follow() { setGeometry(canvas_.contentsRect()); }

    QImage layer_; // the triangles in layerView_
    MapView layerView_;

    ImageCanvas &canvas_;
    Form2 &form2_;
    const Session &session_;
    const TerrainView &view_;
};

TerrainOptions ReadOptions()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("terrain"));
    TerrainOptions options;
    options.Interval = ReadContourInterval(settings.value(QStringLiteral("interval")).toString().toStdString());
    options.IndexEvery = std::clamp(settings.value(QStringLiteral("index"), 5).toInt(), 0, 100);
    if (auto edge = ReadContourInterval(settings.value(QStringLiteral("maxEdge")).toString().toStdString()))
        options.MaxEdge = edge->Metres();
    const QString styles = settings.value(QStringLiteral("breaklines"), QStringLiteral("all")).toString();
    if (styles != QStringLiteral("all"))
        options.BreaklineStyles = ReadBreaklineStyles(styles.toStdString());
    return options;
}

void WriteOptions(const TerrainOptions &options)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("terrain"));
    settings.setValue(QStringLiteral("interval"),
                      options.Interval ? FromUtf8(ContourIntervalText(*options.Interval)) : QString());
    settings.setValue(QStringLiteral("index"), options.IndexEvery);
    settings.setValue(QStringLiteral("maxEdge"), options.MaxEdge > 0 ? Number(options.MaxEdge) : QString());
    settings.setValue(QStringLiteral("breaklines"), FromUtf8(BreaklineStylesText(options.BreaklineStyles)));
}

} // namespace

TerrainView::TerrainView(Form2 &form2, Session &session) : form2_(form2), session_(session)
{
    options_ = ReadOptions();
    settings_ = form2.AddMapItem("Map5", QString::fromUtf8("Ι&σοϋψείς…"));
    triangles_ = form2.AddMapItem("Map6", QString::fromUtf8("&Τρίγωνα"));
    contours_ = form2.AddMapItem("Map7", QString::fromUtf8("&Ισοϋψείς"));
    triangles_->setCheckable(true);
    contours_->setCheckable(true);
    connect(triangles_, &QAction::toggled, this, &TerrainView::Changed);
    connect(contours_, &QAction::toggled, this, &TerrainView::Changed);
    connect(settings_, &QAction::triggered, this, &TerrainView::ChooseSettings);
    overlay_ = new GroundOverlay(*form2.MapCanvas(), form2, session, *this);
    overlay_->hide();
    connect(&form2.Viewport(), &MapViewport::ViewChanged, overlay_, qOverload<>(&QWidget::update));
    form2.MapCanvas()->installEventFilter(this);
    connect(&form2, &Form2::MapCanvasPressed, this, &TerrainView::Pressed);

    panel_ = new QWidget(&form2, Qt::Tool);
    panel_->setObjectName(QStringLiteral("TrianglePanel"));
    panel_->setWindowTitle(QString::fromUtf8("Τρίγωνο"));
    auto *layout = new QVBoxLayout(panel_);
    working_ = new QPlainTextEdit(panel_);
    working_->setReadOnly(true);
    working_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(working_);
    panel_->installEventFilter(this);

    // Stepping the construction: the buttons and keys of «Εντολές χάρτη».
    stepping_ = form2.AddMapItem("contourStepsAction", QString::fromUtf8("&Βήμα-βήμα κατασκευή ισοϋψών"));
    stepping_->setCheckable(true);
    stepping_->setEnabled(false);
    connect(stepping_, &QAction::toggled, this, &TerrainView::SteppingToggled);
    stepBar_ = new QWidget(panel_);
    auto *bar = new QHBoxLayout(stepBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [this, bar](const char *name, const char *caption) {
        auto *created = new QPushButton(QString::fromUtf8(caption), stepBar_);
        created->setObjectName(QString::fromLatin1(name));
        created->setAutoDefault(false);
        bar->addWidget(created);
        return created;
    };
    first_ = button("First", "Αρχή");
    previous_ = button("Previous", "Προηγούμενο");
    next_ = button("Next", "Επόμενο");
    all_ = button("All", "Όλα");
    stepLabel_ = new QLabel(stepBar_);
    stepLabel_->setObjectName(QStringLiteral("StepLabel"));
    bar->addSpacing(12);
    bar->addWidget(stepLabel_, 1);
    layout->addWidget(stepBar_);
    stepBar_->hide();
    connect(first_, &QPushButton::clicked, this, [this] { ShowStep(0); });
    connect(previous_, &QPushButton::clicked, this, [this] { ShowStep(step_ > 0 ? step_ - 1 : 0); });
    connect(next_, &QPushButton::clicked, this, [this] { ShowStep(std::min(step_ + 1, Steps())); });
    connect(all_, &QPushButton::clicked, this, [this] { ShowStep(Steps()); });
    const std::pair<Qt::Key, QPushButton *> keys[] = {
        {Qt::Key_Home, first_}, {Qt::Key_Left, previous_}, {Qt::Key_Right, next_}, {Qt::Key_End, all_}};
    for (const auto &[key, target] : keys) {
        // In the panel wherever the focus is, and over the map window
        // while stepping (where «Εντολές χάρτη» gives its own up).
        auto *inPanel = new QShortcut(QKeySequence(key), panel_);
        inPanel->setContext(Qt::WindowShortcut);
        connect(inPanel, &QShortcut::activated, target, &QPushButton::click);
        auto *overMap = new QShortcut(QKeySequence(key), &form2);
        overMap->setContext(Qt::WindowShortcut); // the canvases take no focus
        overMap->setEnabled(false);
        connect(overMap, &QShortcut::activated, target, &QPushButton::click);
        mapKeys_.push_back(overMap);
    }
    panel_->resize(760, 380);
}

TerrainView::~TerrainView() = default;

void TerrainView::SetFiles(const std::filesystem::path &database, const std::filesystem::path &mapFile)
{
    database_ = database;
    mapFile_ = mapFile;
}

void TerrainView::Forget()
{
    static_cast<GroundOverlay *>(overlay_)->Forget();
    terrain_.reset();
    locator_.reset();
    selected_.reset();
    steps_.reset();
    stepOf_.clear();
}

void TerrainView::Redrawn(bool drawn)
{
    drawn_ = drawn;
    Forget();
    if (!Stepping())
        panel_->hide();
    Changed();
}

void TerrainView::Changed()
{
    options_.Triangles = triangles_->isChecked();
    options_.Contours = contours_->isChecked();
    const bool shown = options_.Any();
    stepping_->setEnabled(shown);
    if (!shown && stepping_->isChecked())
        stepping_->setChecked(false); // and SteppingToggled hides the panel
    if (!options_.Triangles && !Stepping()) {
        selected_.reset();
        panel_->hide();
    }
    if (shown && !terrain_ && Build() == Built::Cancelled) {
        // Stopped by the user: nothing shown, as before the item.
        const QSignalBlocker blockTriangles(triangles_), blockContours(contours_);
        triangles_->setChecked(false);
        contours_->setChecked(false);
        Changed();
        return;
    }
    if (terrain_)
        terrain_->Options = options_;
    if (Stepping() && terrain_ && !steps_)
        MakeConstruction();
    overlay_->setVisible(shown && terrain_.has_value());
    overlay_->update();
    form2_.MapCanvas()->setMouseTracking(shown);
    if (shown || form2_.findChild<QStatusBar *>() != nullptr) {
        form2_.statusBar()->showMessage(shown ? StatusText() : QString());
        StatusNote::FitLine(form2_);
    }
    if (Stepping()) {
        ShowStepText();
        ShowWorking();
    }
}

TerrainView::Built TerrainView::Build()
{
    failure_.clear();
    if (!drawn_ || mapFile_.empty()) {
        failure_ = QString::fromUtf8("Σχεδίασε πρώτα τον χάρτη.");
        return Built::Failed;
    }
    try {
        TerrainOptions both = options_;
        both.Contours = true;
        // Long work on a large survey: the bar, and «Άκυρο» or Esc stop it.
        // On a worker thread: the triangulation says nothing while it
        // runs, and the bar goes on moving meanwhile.
        WorkProgress progress(form2_, WorkProgress::Work::Draw);
        std::optional<MapTerrain> made;
        progress.Aside([&] {
            made = BuildMapTerrain(session_, database_, mapFile_, both, {28800, 16200},
                                   [&progress](TerrainStage stage, int64_t done, int64_t total) {
                                       switch (stage) {
                                       case TerrainStage::Drawing: progress.SetWork(WorkProgress::Work::Draw); break;
                                       case TerrainStage::Points:
                                       case TerrainStage::Surface: progress.SetWork(WorkProgress::Work::Surface); break;
                                       case TerrainStage::Contours:
                                           progress.SetWork(WorkProgress::Work::Contours);
                                           break;
                                       }
                                       progress.Tell(done, done, total);
                                   });
        });
        terrain_ = std::move(made);
        locator_ = std::make_unique<SurfaceLocator>(terrain_->Surface);
        return Built::Made;
    } catch (const Failure &failure) {
        Forget();
        if (failure.Kind() == FailureKind::Cancelled)
            return Built::Cancelled;
        failure_ = FromUtf8(failure.Text());
        return Built::Failed;
    }
}

QString TerrainView::StatusText() const
{
    if (!failure_.isEmpty())
        return failure_;
    if (!terrain_)
        return {};
    QString text =
        QString::fromUtf8("Ισοδιάσταση %1 m").arg(FromUtf8(ContourIntervalText(terrain_->Settings.Interval)));
    if (!pointer_.isEmpty())
        text += QStringLiteral("    ") + pointer_;
    return text;
}

void TerrainView::PointerAt(double x, double y)
{
    pointer_.clear();
    pointerElevation_.reset();
    if (terrain_ && locator_) {
        const CanvasPlace base = BaseFromView(form2_.Viewport().View(), {PixelsToTwips(x), PixelsToTwips(y)});
        const MapFrame &frame = session_.Frame;
        if (frame.ScaleX != 0 && frame.ScaleY != 0) {
            const double mapX = (base.X - CanvasMargin) / frame.ScaleX + frame.MinX;
            const double mapY = frame.MaxY - (base.Y - CanvasMargin) / frame.ScaleY;
            if (auto triangle = locator_->TriangleAt(mapX, mapY)) {
                const auto &c = terrain_->Surface.Triangles[static_cast<size_t>(*triangle)];
                auto number = [&](size_t k) { return terrain_->Surface.Vertices[static_cast<size_t>(c[k])].Number; };
                pointerElevation_ = ElevationIn(terrain_->Surface, *triangle, mapX, mapY);
                pointer_ = QString::fromUtf8("Υψόμετρο %1 m στο τρίγωνο των σημείων %2, %3, %4")
                               .arg(Number(std::round(*pointerElevation_ * 100) / 100))
                               .arg(number(0))
                               .arg(number(1))
                               .arg(number(2));
            }
        }
    }
    if (options_.Any())
        form2_.statusBar()->showMessage(StatusText());
}

bool TerrainView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == panel_ && event->type() == QEvent::Close && Stepping()) {
        stepping_->setChecked(false);
        return false;
    }
    if (watched == form2_.MapCanvas() && event->type() == QEvent::MouseMove && options_.Any()) {
        const auto *move = static_cast<QMouseEvent *>(event);
        const QPointF at = move->position() - QPointF(form2_.MapCanvas()->contentsRect().topLeft());
        PointerAt(at.x(), at.y());
    }
    return false;
}

void TerrainView::Pressed(float x, float y)
{
    if ((!options_.Triangles && !Stepping()) || !terrain_ || !locator_ || (pressTaken_ && pressTaken_()))
        return;
    std::optional<int32_t> pressed;
    try {
        const MapPoint at = CanvasToMap(session_.Frame, x, y);
        pressed = locator_->TriangleAt(at.X, at.Y);
    } catch (const Failure &) {
    }
    if (Stepping() && steps_) {
        // The construction up to the triangle pressed.
        if (pressed)
            ShowStep(stepOf_[static_cast<size_t>(*pressed)]);
        return;
    }
    selected_ = pressed;
    overlay_->update();
    if (!selected_) {
        panel_->hide();
        return;
    }
    working_->setPlainText(WorkingText());
    panel_->show();
    panel_->raise();
}

QString TerrainView::WorkingText() const
{
    if (!terrain_ || !selected_)
        return {};
    const auto &surface = terrain_->Surface;
    const auto &c = surface.Triangles[static_cast<size_t>(*selected_)];
    auto vertex = [&](int32_t v) -> const SurfaceVertex & { return surface.Vertices[static_cast<size_t>(v)]; };
    QStringList lines;
    lines << QString::fromUtf8("Τρίγωνο των σημείων %1, %2, %3")
                 .arg(vertex(c[0]).Number)
                 .arg(vertex(c[1]).Number)
                 .arg(vertex(c[2]).Number);
    for (const auto v : c)
        lines << QString::fromUtf8("  Σημείο %1:  X = %2  Y = %3  H = %4 m")
                     .arg(vertex(v).Number)
                     .arg(Number(vertex(v).X), Number(vertex(v).Y), Number(vertex(v).Elevation));
    if (Stepping() && steps_ && step_ > 0) {
        const size_t added = steps_->PiecesOf(step_ - 1).size();
        lines << QString::fromUtf8("Βήμα %1 από %2: το τρίγωνο προσθέτει %3 τμήματα ισοϋψών, %4 ως εδώ.")
                     .arg(Count(step_), Count(Steps()), Count(added), Count(steps_->PiecesBefore(step_).size()));
    }
    const auto working = TriangleWorking(surface, *selected_, terrain_->Settings);
    if (working.empty())
        lines << QString::fromUtf8("Καμία ισοϋψής δεν περνά από αυτό το τρίγωνο (ισοδιάσταση %1 m).")
                     .arg(FromUtf8(ContourIntervalText(terrain_->Settings.Interval)));
    for (const auto &level : working) {
        lines << QString();
        lines << QString::fromUtf8("Ισοϋψής h = %1 m%2")
                     .arg(Number(level.Level), level.Index ? QString::fromUtf8(" (κύρια)") : QString());
        for (const auto &crossing : level.Crossings) {
            const auto &low = vertex(crossing.Lower);
            const auto &high = vertex(crossing.Upper);
            lines << QString::fromUtf8("  πλευρά %1–%2: (h − H1)/(H2 − H1) = (%3 − %4)/(%5 − %4) = %6")
                         .arg(low.Number)
                         .arg(high.Number)
                         .arg(Number(level.Level), Number(low.Elevation), Number(high.Elevation),
                              Number(std::round(crossing.Fraction * 10000) / 10000));
            lines << QString::fromUtf8("      X = %1 + %2 × (%3 − %1) = %4,  Y = %5 + %2 × (%6 − %5) = %7")
                         .arg(Number(low.X), Number(std::round(crossing.Fraction * 10000) / 10000), Number(high.X),
                              Number(std::round(crossing.X * 1000) / 1000), Number(low.Y), Number(high.Y),
                              Number(std::round(crossing.Y * 1000) / 1000));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void TerrainView::ChooseSettings()
{
    TerrainSettingsDialog dialog(options_, &form2_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TerrainOptions chosen = dialog.Chosen();
    chosen.Triangles = options_.Triangles;
    chosen.Contours = options_.Contours;
    options_ = chosen;
    WriteOptions(options_);
    Forget();
    if (!Stepping())
        panel_->hide();
    Changed();
}

// ------------------------------------------------------------- stepping

bool TerrainView::Stepping() const { return stepping_->isChecked(); }

void TerrainView::SteppingToggled(bool on)
{
    stepBar_->setVisible(on);
    for (QShortcut *key : mapKeys_)
        key->setEnabled(on);
    if (on) {
        selected_.reset();
        step_ = 0;
        if (terrain_ && !steps_)
            MakeConstruction();
        ShowStepText();
        ShowWorking();
        panel_->show();
        panel_->raise();
    } else {
        steps_.reset();
        stepOf_.clear();
        selected_.reset();
        panel_->hide();
    }
    overlay_->update();
    emit SteppingChanged(on);
}

void TerrainView::MakeConstruction()
{
    try {
        steps_ = StepContours(terrain_->Surface, terrain_->Settings);
    } catch (const Failure &failure) {
        steps_.reset();
        failure_ = FromUtf8(failure.Text());
        return;
    }
    stepOf_.assign(steps_->Steps(), 0);
    for (size_t i = 0; i < steps_->Steps(); ++i)
        stepOf_[static_cast<size_t>(steps_->Order[i])] = i + 1;
    step_ = std::min(step_, steps_->Steps());
}

void TerrainView::ShowStep(size_t k)
{
    if (!Stepping() || !steps_)
        return;
    step_ = std::min(k, Steps());
    ShowStepText();
    ShowWorking();
    overlay_->update();
}

void TerrainView::ShowStepText()
{
    const bool active = Stepping() && steps_.has_value();
    stepLabel_->setText(active ? QString::fromUtf8("Βήμα %1 από %2").arg(Count(step_), Count(Steps())) : QString());
    first_->setEnabled(active && step_ > 0);
    previous_->setEnabled(active && step_ > 0);
    next_->setEnabled(active && step_ < Steps());
    all_->setEnabled(active && step_ < Steps());
}

void TerrainView::ShowWorking()
{
    selected_.reset();
    if (steps_ && step_ > 0)
        selected_ = steps_->Order[step_ - 1];
    if (selected_) {
        working_->setPlainText(WorkingText());
        return;
    }
    QString text;
    if (!terrain_)
        text = failure_.isEmpty() ? QString::fromUtf8("Σχεδίασε πρώτα τον χάρτη.") : failure_;
    else if (!steps_)
        text = failure_;
    else if (Steps() == 0)
        text = QString::fromUtf8("Η επιφάνεια δεν έχει τρίγωνα.");
    else
        text = QString::fromUtf8("Η κατασκευή των ισοϋψών τρίγωνο προς τρίγωνο (ισοδιάσταση %1 m): σε κάθε βήμα ένα "
                                 "τρίγωνο, κατά σειρές από πάνω και από αριστερά, προσθέτει τα τμήματα των ισοϋψών "
                                 "που το διασχίζουν. «Επόμενο» (→) δείχνει το πρώτο από τα %2 τρίγωνα.")
                   .arg(FromUtf8(ContourIntervalText(terrain_->Settings.Interval)), Count(Steps()));
    working_->setPlainText(text);
}

} // namespace chartis
