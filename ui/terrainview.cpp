// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/terrainview.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSettings>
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
#include "ui/qtext.h"
#include "ui/statusnote.h"
#include "ui/terrainsettings.h"

namespace chartis {

namespace {

QColor ToQColor(Colour colour) { return {colour.Red, colour.Green, colour.Blue}; }

QString Number(double value) { return FromUtf8(NumberText(value)).trimmed(); }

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
        if (view_.Options().Triangles) {
            painter.setPen(QPen(ToQColor(TriangleColour), 1));
            QPainterPath path;
            for (const auto &c : terrain->Surface.Triangles) {
                const auto &a = terrain->Surface.Vertices[static_cast<size_t>(c[0])];
                const auto &b = terrain->Surface.Vertices[static_cast<size_t>(c[1])];
                const auto &d = terrain->Surface.Vertices[static_cast<size_t>(c[2])];
                path.moveTo(at(a.X, a.Y));
                path.lineTo(at(b.X, b.Y));
                path.lineTo(at(d.X, d.Y));
                path.closeSubpath();
            }
            painter.drawPath(path);
        }
        if (const auto selected = view_.SelectedTriangle(); selected && view_.Options().Triangles) {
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

private:
    void Follow() { setGeometry(canvas_.contentsRect()); }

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
    panel_->resize(760, 360);
}

TerrainView::~TerrainView() = default;

void TerrainView::SetFiles(const std::filesystem::path &database, const std::filesystem::path &mapFile)
{
    database_ = database;
    mapFile_ = mapFile;
}

void TerrainView::Redrawn(bool drawn)
{
    drawn_ = drawn;
    terrain_.reset();
    locator_.reset();
    selected_.reset();
    panel_->hide();
    Changed();
}

void TerrainView::Changed()
{
    options_.Triangles = triangles_->isChecked();
    options_.Contours = contours_->isChecked();
    if (!options_.Triangles) {
        selected_.reset();
        panel_->hide();
    }
    const bool shown = options_.Any();
    if (shown && !terrain_)
        Build();
    if (terrain_)
        terrain_->Options = options_;
    overlay_->setVisible(shown && terrain_.has_value());
    overlay_->update();
    form2_.MapCanvas()->setMouseTracking(shown);
    if (shown || form2_.findChild<QStatusBar *>() != nullptr) {
        form2_.statusBar()->showMessage(shown ? StatusText() : QString());
        StatusNote::FitLine(form2_);
    }
}

void TerrainView::Build()
{
    failure_.clear();
    if (!drawn_ || mapFile_.empty()) {
        failure_ = QString::fromUtf8("Σχεδίασε πρώτα τον χάρτη.");
        return;
    }
    try {
        TerrainOptions both = options_;
        both.Contours = true;
        terrain_ = BuildMapTerrain(session_, database_, mapFile_, both, {28800, 16200});
        locator_ = std::make_unique<SurfaceLocator>(terrain_->Surface);
    } catch (const Failure &failure) {
        terrain_.reset();
        locator_.reset();
        failure_ = FromUtf8(failure.Text());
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
    if (watched == form2_.MapCanvas() && event->type() == QEvent::MouseMove && options_.Any()) {
        const auto *move = static_cast<QMouseEvent *>(event);
        const QPointF at = move->position() - QPointF(form2_.MapCanvas()->contentsRect().topLeft());
        PointerAt(at.x(), at.y());
    }
    return false;
}

void TerrainView::Pressed(float x, float y)
{
    if (!options_.Triangles || !terrain_ || !locator_)
        return;
    try {
        const MapPoint at = CanvasToMap(session_.Frame, x, y);
        selected_ = locator_->TriangleAt(at.X, at.Y);
    } catch (const Failure &) {
        selected_.reset();
    }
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
    terrain_.reset();
    locator_.reset();
    selected_.reset();
    panel_->hide();
    Changed();
}

} // namespace chartis
