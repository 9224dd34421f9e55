// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/sheetrender.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QPolygonF>
#include <QPrinter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/io/fileio.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/map/windowsystem.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "ui/pdfstream.h"
#include "ui/pngwriter.h"
#include "ui/qtext.h"
#include "ui/rasterlines.h"
#include "ui/sheetterrain.h"
#include "ui/streamdevice.h"
#include "ui/svgstream.h"
#include "ui/workfiledevice.h"

namespace chartis {

namespace {

constexpr double FrameLine = 0.5;       // mm, the sheet's border
constexpr double BoxLine = 0.25;        // mm, map area, boxes, ticks, scale bar
constexpr double GridLine = 0.1;        // mm
constexpr double TickLength = 2;        // mm
constexpr double BoxPadding = 2;        // mm, between a box's edge and its text
constexpr double PlainLineWidth = 0.18; // mm, a line at the plain pen (the run draws none)
const QColor GridColour(150, 150, 150);

// The resolutions of the vector formats: one device unit is 0.01 mm, in
// an SVG (whose numbers keep six digits) and in a PDF, where the map's
// places are rounded to whole units, so that each is written in few digits.
constexpr int SvgDotsPerInch = 2540;
constexpr int PdfDotsPerInch = 2540;

// A font of `points` on a device of `dotsPerMm`, whatever dpi the device
// claims: sized in device units.
QFont SheetFont(double points, double dotsPerMm, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * MmPerPoint * dotsPerMm))));
    font.setBold(bold);
    return font;
}

QPageSize PageSizeOf(Paper paper) { return QPageSize(paper == Paper::A3 ? QPageSize::A3 : QPageSize::A4); }

QColor ToQColor(const std::optional<Colour> &colour)
{
    return colour ? QColor(colour->Red, colour->Green, colour->Blue) : QColor(Qt::black);
}

// The drawing run's canvases on the sheet: the map canvas is the map area,
// the legend canvas the legend's box. Canvas units are micrometres of
// paper from the canvas's top-left corner; pen widths of the screen's
// pixels become widths on paper. The screen's window and label operations
// have nothing to do here.
//
// The map is drawn in layers, as a plan is: its lines, pen by pen, then
// its dots, then its texts above them. Each layer waits until a few
// thousand operations have come, or the run has ended, so that a pen is
// set once for many lines (a PDF writes each pen anew) and memory stays
// bounded. A chain's lines in one pen become one polyline.
class SheetWindowSystem : public WindowSystem
{
public:
    SheetWindowSystem(QPainter &painter, double dotsPerMm, const SheetLayout &layout, bool wholeUnits)
        : painter_(painter), dotsPerMm_(dotsPerMm), wholeUnits_(wholeUnits), mapArea_(Rect(layout.MapArea)),
          legend_(Rect(layout.Legend).adjusted(BoxPadding * dotsPerMm, BoxPadding * dotsPerMm, 0, 0)),
          mapWidth_(layout.MapArea.Width * CanvasUnitsPerMm), mapHeight_(layout.MapArea.Height * CanvasUnitsPerMm),
          mapFont_(SheetFont(MapTextPoints, dotsPerMm)), legendFont_(SheetFont(SheetTextPoints, dotsPerMm)),
          mapMetrics_(mapFont_, painter.device()), legendMetrics_(legendFont_, painter.device())
    {
    }
    // What waits is drawn also when the run has failed: what was drawn stays.
    ~SheetWindowSystem() override { DrawWaiting(); }
    SheetWindowSystem(const SheetWindowSystem &) = delete;
    SheetWindowSystem &operator=(const SheetWindowSystem &) = delete;

    // Draws the layers that wait, then leaves the painter unclipped.
    void DrawWaiting()
    {
        if (waiting_ == 0)
            return;
        painter_.save();
        painter_.setClipRect(mapArea_);
        painter_.setBrush(Qt::NoBrush);
        for (Pen &pen : pens_) {
            if (pen.Lines.empty())
                continue;
            roundPens_.DrawPolylines(painter_, pen.Colour, pen.Width, pen.Lines);
            pen.Lines.clear();
        }
        for (Dots &dots : dots_)
            roundPens_.DrawDots(painter_, dots.Colour, DotDiameter * dotsPerMm_, dots.At);
        dots_.clear();
        painter_.setFont(mapFont_);
        painter_.setPen(Qt::black);
        QPainterPath area;
        area.addRect(mapArea_);
        for (const auto &[at, text] : texts_) {
            if (mapArea_.contains(mapMetrics_.boundingRect(text).translated(at))) {
                painter_.drawText(at, text);
                continue;
            }
            // A label across the map area's edge is cut here, as its outline:
            // an SVG reader that keeps no clip (Qt's own) would show all of it.
            QPainterPath outline;
            outline.addText(at, mapFont_, text);
            painter_.fillPath(outline.intersected(area), Qt::black);
        }
        texts_.clear();
        painter_.restore();
        lastPen_ = nullptr;
        waiting_ = 0;
    }

    ScreenSize GetScreenSize() override { return {}; }
    void SetWidth(Target, int16_t) override {}
    void SetHeight(Target, int16_t) override {}
    void SetTop(Target, int16_t) override {}
    void SetLeft(Target, int16_t) override {}
    void SetMousePointer(Pointer) override {}
    void SetLabelText(Label, std::string_view) override {}

    // The paper stays as it is: nothing of the map has been drawn on it.
    void ClearCanvas(Target canvas) override { Position(canvas) = {0, 0}; }

    void SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override
    {
        Position(canvas) = {double(x), double(y)};
        if (canvas != Target::MapCanvas || x < 0 || y < 0 || x > mapWidth_ || y > mapHeight_)
            return;
        const QColor wanted = ToQColor(colour);
        if (dots_.empty() || dots_.back().Colour != wanted)
            dots_.push_back({wanted, {}});
        dots_.back().At.append(Device(canvas, x, y));
        Waited();
    }

    void DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<Colour> colour) override
    {
        Line(canvas, x1, y1, x2, y2, colour);
        Position(canvas) = {double(x2), double(y2)};
    }

    void DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override
    {
        QPointF &from = Position(canvas);
        Line(canvas, from.x(), from.y(), x, y, colour);
        from = {double(x), double(y)};
    }

    void PrintLine(Target canvas, std::string_view text) override
    {
        const bool map = canvas == Target::MapCanvas;
        const QFontMetricsF &metrics = map ? mapMetrics_ : legendMetrics_;
        QPointF &at = Position(canvas);
        if (!text.empty()) {
            const QPointF baseline = Device(canvas, at.x(), at.y()) + QPointF(0, metrics.ascent());
            if (map) {
                texts_.emplace_back(baseline, FromUtf8(text));
                Waited();
            } else {
                painter_.setFont(legendFont_);
                painter_.setPen(Qt::black);
                painter_.drawText(baseline, FromUtf8(text));
            }
        }
        at = {0, at.y() + metrics.height() / dotsPerMm_ * CanvasUnitsPerMm};
    }

    void SetPenWidth(Target canvas, int32_t pixels) override
    {
        if (canvas == Target::MapCanvas)
            penPixels_ = pixels;
    }

private:
    struct Pen
    {
        QColor Colour;
        double Width; // device units
        std::vector<QPolygonF> Lines;
    };
    struct Dots
    {
        QColor Colour;
        QPolygonF At;
    };
    static constexpr int64_t MostWaiting = 20000;

    QRectF Rect(const SheetRect &rect) const
    {
        return {rect.Left * dotsPerMm_, rect.Top * dotsPerMm_, rect.Width * dotsPerMm_, rect.Height * dotsPerMm_};
    }

    QPointF &Position(Target canvas) { return canvas == Target::LegendCanvas ? legendPosition_ : mapPosition_; }

    QPointF Device(Target canvas, double x, double y) const
    {
        const QRectF &origin = canvas == Target::LegendCanvas ? legend_ : mapArea_;
        const double perUnit = dotsPerMm_ / CanvasUnitsPerMm;
        QPointF at(origin.left() + x * perUnit, origin.top() + y * perUnit);
        return wholeUnits_ ? QPointF(std::round(at.x()), std::round(at.y())) : at;
    }

    void Waited()
    {
        if (++waiting_ >= MostWaiting)
            DrawWaiting();
    }

    void Line(Target canvas, double x1, double y1, double x2, double y2, const std::optional<Colour> &colour)
    {
        if (canvas != Target::MapCanvas)
            return;
        // Clipped here as well, for the SVG readers that keep no clip.
        auto inside = ClipSegment({x1, y1, x2, y2}, 0, 0, mapWidth_, mapHeight_);
        if (!inside)
            return;
        const QColor wanted = ToQColor(colour);
        const double width = (penPixels_ >= 2 ? StyledLineWidth * penPixels_ / 2 : PlainLineWidth) * dotsPerMm_;
        if (!lastPen_ || lastPen_->Colour != wanted || lastPen_->Width != width) {
            lastPen_ = nullptr;
            for (Pen &pen : pens_)
                if (pen.Colour == wanted && pen.Width == width)
                    lastPen_ = &pen;
            if (!lastPen_)
                lastPen_ = &pens_.emplace_back(Pen{wanted, width, {}});
        }
        const QPointF from = Device(canvas, inside->X1, inside->Y1);
        const QPointF to = Device(canvas, inside->X2, inside->Y2);
        auto &lines = lastPen_->Lines;
        if (!lines.empty() && lines.back().back() == from)
            lines.back().append(to);
        else
            lines.push_back(QPolygonF{from, to});
        Waited();
    }

    QPainter &painter_;
    double dotsPerMm_;
    bool wholeUnits_;
    QRectF mapArea_; // device units
    QRectF legend_;
    double mapWidth_, mapHeight_; // canvas units
    QFont mapFont_, legendFont_;
    QFontMetricsF mapMetrics_, legendMetrics_;
    QPointF mapPosition_{0, 0}, legendPosition_{0, 0}; // canvas units
    int32_t penPixels_ = 1;

    std::deque<Pen> pens_; // in the order they were first used; kept, so that lastPen_ stays valid
    Pen *lastPen_ = nullptr;
    std::vector<Dots> dots_;
    std::vector<std::pair<QPointF, QString>> texts_;
    int64_t waiting_ = 0;
    RoundPens roundPens_;
};

// Everything of the sheet that is not the map.
class SheetFurniture
{
public:
    SheetFurniture(QPainter &painter, double dotsPerMm, const SheetLayout &layout, const SheetPlacement &placement)
        : painter_(painter), dotsPerMm_(dotsPerMm), layout_(layout), placement_(placement)
    {
    }

    QPointF At(double mmX, double mmY) const { return {mmX * dotsPerMm_, mmY * dotsPerMm_}; }
    QRectF Rect(const SheetRect &rect) const { return {At(rect.Left, rect.Top), At(rect.Right(), rect.Bottom())}; }
    void Pen(const QColor &colour, double mm)
    {
        painter_.setPen(QPen(colour, mm * dotsPerMm_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter_.setBrush(Qt::NoBrush);
    }
    void Line(double x1, double y1, double x2, double y2) { painter_.drawLine(QLineF(At(x1, y1), At(x2, y2))); }
    // Text with its baseline's left end at (mmX, mmY); `centred`: its middle there.
    void Text(double mmX, double mmY, const QString &text, const QFont &font, bool centred = false)
    {
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        double shift = centred ? QFontMetricsF(font, painter_.device()).horizontalAdvance(text) / 2 : 0;
        painter_.drawText(At(mmX, mmY) - QPointF(shift, 0), text);
    }
    double LineHeight(const QFont &font) const { return QFontMetricsF(font, painter_.device()).height() / dotsPerMm_; }

    void Grid(double interval)
    {
        auto lines = GridLinesOf(layout_, placement_, interval);
        const SheetRect &area = layout_.MapArea;
        Pen(GridColour, GridLine);
        for (double x : lines.X) {
            double at = ToPaper(layout_, placement_, {x, 0}).X;
            Line(at, area.Top, at, area.Bottom());
        }
        for (double y : lines.Y) {
            double at = ToPaper(layout_, placement_, {0, y}).Y;
            Line(area.Left, at, area.Right(), at);
        }
    }

    // Ticks on the map area's edges, labelled with their coordinates: X
    // along the top and bottom, Y along the left and right.
    void Ticks(double interval)
    {
        auto lines = GridLinesOf(layout_, placement_, interval);
        const SheetRect &area = layout_.MapArea;
        QFont font = SheetFont(MapTextPoints, dotsPerMm_);
        Pen(Qt::black, BoxLine);
        for (double x : lines.X) {
            double at = ToPaper(layout_, placement_, {x, 0}).X;
            Line(at, area.Top, at, area.Top + TickLength);
            Line(at, area.Bottom(), at, area.Bottom() - TickLength);
        }
        for (double y : lines.Y) {
            double at = ToPaper(layout_, placement_, {0, y}).Y;
            Line(area.Left, at, area.Left + TickLength, at);
            Line(area.Right(), at, area.Right() - TickLength, at);
        }
        for (double x : lines.X)
            Text(ToPaper(layout_, placement_, {x, 0}).X + 0.6, area.Bottom() - 0.8, FromUtf8(MetresText(x)), font);
        for (double y : lines.Y)
            Text(area.Left + TickLength + 0.6, ToPaper(layout_, placement_, {0, y}).Y - 0.6, FromUtf8(MetresText(y)),
                 font);
    }

    void Boxes()
    {
        Pen(Qt::black, BoxLine);
        for (const SheetRect *box : {&layout_.MapArea, &layout_.Legend, &layout_.ScaleBox, &layout_.TitleBlock})
            painter_.drawRect(Rect(*box));
        Pen(Qt::black, FrameLine);
        painter_.drawRect(Rect(layout_.Frame));
    }

    // Grid north, +Y up: an arrow with Β (Βορράς) above it.
    void NorthArrow()
    {
        const SheetRect &box = layout_.ScaleBox;
        double x = box.Left + box.Width / 2;
        double tip = box.Top + 8, tail = box.Top + 19;
        Pen(Qt::black, BoxLine);
        Line(x, tip + 2, x, tail);
        QPainterPath head;
        head.moveTo(At(x, tip));
        head.lineTo(At(x - 1.6, tip + 4.5));
        head.lineTo(At(x, tip + 3.3));
        head.lineTo(At(x + 1.6, tip + 4.5));
        head.closeSubpath();
        painter_.setBrush(Qt::black);
        painter_.drawPath(head);
        painter_.setBrush(Qt::NoBrush);
        Text(x, tip - 1.2, QString::fromUtf8("Β"), SheetFont(SheetTextPoints, dotsPerMm_, true), true);
    }

    // Alternating black and white segments, "0" and the length in m above
    // its ends, the scale as text below.
    void ScaleBarAndText()
    {
        const SheetRect &box = layout_.ScaleBox;
        ScaleBar bar = ScaleBarFor(placement_.Scale);
        double left = box.Left + (box.Width - bar.Millimetres) / 2;
        double top = box.Top + 26, height = 1.6;
        double segment = bar.Millimetres / bar.Segments;
        Pen(Qt::black, BoxLine);
        for (int k = 0; k < bar.Segments; ++k) {
            painter_.setBrush(k % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white));
            painter_.drawRect(QRectF(At(left + k * segment, top), At(left + (k + 1) * segment, top + height)));
        }
        painter_.setBrush(Qt::NoBrush);
        QFont font = SheetFont(MapTextPoints, dotsPerMm_);
        Text(left, top - 1, QStringLiteral("0"), font, true);
        Text(left + bar.Millimetres, top - 1, FromUtf8(MetresText(bar.Metres) + " m"), font, true);
        Text(box.Left + box.Width / 2, top + height + 5, FromUtf8(ScaleText(placement_.Scale)),
             SheetFont(SheetTextPoints, dotsPerMm_), true);
    }

    void TitleBlock(const SheetRequest &request)
    {
        const SheetRect &box = layout_.TitleBlock;
        double left = box.Left + BoxPadding;
        double width = (box.Width - 2 * BoxPadding) * dotsPerMm_;
        QFont titleFont = SheetFont(12, dotsPerMm_, true);
        QFont font = SheetFont(SheetTextPoints, dotsPerMm_);
        QFontMetricsF metrics(font, painter_.device());
        // The title takes two lines where it needs them; what is longer
        // still ends the second line with "…". Laid out here and painted
        // line by line as every other text, so that a printer's preview,
        // which plays a recording of the painting, shows what the files
        // show (it drops a text laid out by the painter in a box it
        // overflows).
        const QFontMetricsF titleMetrics(titleFont, painter_.device());
        double y = box.Top + BoxPadding;
        const QStringList titleLines = TitleLines(SheetTitle(request), titleFont, width);
        for (const QString &titleLine : titleLines) {
            Text(left, y + titleMetrics.ascent() / dotsPerMm_, titleLine, titleFont);
            y += titleMetrics.lineSpacing() / dotsPerMm_;
        }
        y += 1 - titleMetrics.leading() / dotsPerMm_;
        auto line = [&](const char *label, const QString &value) {
            if (value.isEmpty())
                return;
            y += LineHeight(font);
            Text(left, y, metrics.elidedText(QString::fromUtf8(label) + value, Qt::ElideMiddle, width), font);
        };
        line("Σχεδίασε: ", PaperText(request.Author));
        line("Ημερομηνία: ", PaperText(request.Date));
        line("Συντεταγμένες: ", PaperText(FileName(request.CoordinateList)));
        line("Βάση δεδομένων: ", PaperText(FileName(request.Database)));
        line("Αρχείο χάρτη: ", PaperText(FileName(request.MapFile)));
        Text(left, box.Bottom() - BoxPadding - metrics.descent() / dotsPerMm_,
             QString::fromUtf8("chartis — Σχεδίαση ψηφιακού χάρτη"), SheetFont(MapTextPoints, dotsPerMm_));
    }

private:
    // At most two lines of `width` device units, broken between words.
    QStringList TitleLines(const QString &title, const QFont &font, double width) const
    {
        QTextLayout layout(title, font, painter_.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (lines.size() == 1) {
                // The second line takes the rest, cut to the room.
                const QString rest = title.mid(line.textStart()).trimmed();
                lines << QFontMetricsF(font, painter_.device()).elidedText(rest, Qt::ElideRight, width);
                break;
            }
            lines << title.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return lines;
    }

    QPainter &painter_;
    double dotsPerMm_;
    const SheetLayout &layout_;
    const SheetPlacement &placement_;
};

double GridIntervalOf(const SheetRequest &request, const SheetPlacement &placement)
{
    return request.GridInterval > 0 ? request.GridInterval : GridInterval(placement.Scale);
}

// The painter's end, where the writer writes the rest of its file; a
// write that failed on the way fails the export.
void EndPainting(QPainter &painter, const WorkFileDevice &device, const std::filesystem::path &output,
                 WorkWatch *watch = nullptr)
{
    if (watch)
        watch->Tell(WorkPhase::Writing, 0, 0);
    const bool ended = !painter.isActive() || painter.end();
    device.Check();
    if (!ended)
        throw Failure::CannotWrite(output, "η γραφή του αρχείου απέτυχε");
}

Failure PrinterDidNotStart(const QPrinter &printer)
{
    return Failure::CannotWrite(ToPath(printer.printerName()), "ο εκτυπωτής δεν ξεκινά");
}

} // namespace

std::optional<SheetFormat> SheetFormatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return SheetFormat::Pdf;
    if (suffix == QLatin1String("svg"))
        return SheetFormat::Svg;
    if (suffix == QLatin1String("png"))
        return SheetFormat::Png;
    return std::nullopt;
}

SheetPlacement PlanSheet(const SheetRequest &request)
{
    auto database = OpenPointDatabase(request.Database, false);
    Session scratch;
    ReadDatabaseHeader(scratch, database);
    return PlaceMap(LayoutSheet(request.PaperSize, request.Landscape), scratch.Frame, request.Scale);
}

// Through PathText: a name in bytes that are no UTF-8 shows U+FFFD for them.
QString FileName(const std::filesystem::path &path) { return FromUtf8(PathText(path.filename())); }

QString PaperText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            shown += c;
            shown += text[++at];
        } else if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            shown += QLatin1Char(' ');
        } else if (c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() <= 0x9F) && !c.isSurrogate()
                   && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) {
            shown += c;
        }
    }
    return shown;
}

QString SheetTitle(const SheetRequest &request)
{
    return PaperText(request.Title.isEmpty() ? FileName(request.MapFile) : request.Title);
}

QSize PaperPixels(const SheetLayout &layout, double dotsPerMm)
{
    return {static_cast<int>(std::lround(layout.PaperWidth * dotsPerMm)),
            static_cast<int>(std::lround(layout.PaperHeight * dotsPerMm))};
}

void PaintSheet(QPainter &painter, double dotsPerMm, const Session &session, const SheetRequest &request,
                const SheetPlacement &placement, bool wholeUnits, DrawObserver *watcher)
{
    SheetLayout layout = LayoutSheet(request.PaperSize, request.Landscape);
    SheetFurniture furniture(painter, dotsPerMm, layout, placement);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    double interval = GridIntervalOf(request, placement);
    if (request.Grid) {
        painter.setClipRect(furniture.Rect(layout.MapArea));
        furniture.Grid(interval);
        painter.setClipping(false);
    }

    // The ground lies under the map's lines, and its interval is said
    // under the legend.
    std::optional<MapTerrain> terrain;
    if (request.Terrain.Any()) {
        terrain = BuildMapTerrain(session, request.Database, request.MapFile, request.Terrain, {28800, 16200});
        MapFrame frame;
        SetSheetFrame(frame, placement);
        PaintSheetTerrain(painter, dotsPerMm, furniture.Rect(layout.MapArea), frame, *terrain);
    }

    Session copy = session;
    SheetWindowSystem windows(painter, dotsPerMm, layout, wholeUnits);
    DrawOptions options;
    options.Layout = [&placement](Session &run, WindowSystem &) { SetSheetFrame(run.Frame, placement); };
    options.Observer = watcher;
    options.CreateDatabase = false;
    DrawMap(copy, windows, request.Database, request.MapFile, options);
    windows.DrawWaiting();

    if (request.Grid)
        furniture.Ticks(interval);
    furniture.Boxes();
    if (terrain && request.Terrain.Contours) {
        const QRectF legend = furniture.Rect(layout.Legend);
        painter.setPen(QColor(ContourColour.Red, ContourColour.Green, ContourColour.Blue));
        painter.setFont(SheetFont(SheetTextPoints, dotsPerMm));
        painter.drawText(
            legend.adjusted(BoxPadding * dotsPerMm, 0, 0, -BoxPadding * dotsPerMm), Qt::AlignLeft | Qt::AlignBottom,
            QStringLiteral("Ισοδιάσταση %1 m").arg(FromUtf8(ContourIntervalText(terrain->Settings.Interval))));
    }
    furniture.NorthArrow();
    furniture.ScaleBarAndText();
    furniture.TitleBlock(request);
}

SheetPlacement ExportSheet(const Session &session, const SheetRequest &request, const std::filesystem::path &output,
                           SheetFormat format, DrawObserver *watcher)
{
    // Refused before any file is made: an output over an input, the scale,
    // the coordinates, the grid.
    RefuseOutputOverInput(FileRole::Sheet, output,
                          {{FileRole::Database, request.Database},
                           {FileRole::MapFile, request.MapFile},
                           {FileRole::CoordinateList, request.CoordinateList}});
    SheetPlacement placement = PlanSheet(request);
    SheetLayout layout = LayoutSheet(request.PaperSize, request.Landscape);
    if (request.Grid)
        GridLinesOf(layout, placement, GridIntervalOf(request, placement));
    FileReplacement file(output, FileRole::Sheet);
    WorkFileDevice device(file);
    WorkWatch *watch = watcher ? watcher->Watch() : nullptr;
    const QString title = SheetTitle(request);
    switch (format) {
    case SheetFormat::Pdf: {
        // Written as it is painted: the memory stays the same for any map.
        const double dotsPerMm = PdfDotsPerInch / MmPerInch;
        PdfStream pdf(device, PaperPixels(layout, dotsPerMm), PdfDotsPerInch, title, PaperText(request.Author),
                      QStringLiteral("chartis"));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw Failure::CannotWrite(output, "δεν ξεκινά η γραφή του PDF");
        PaintSheet(painter, dotsPerMm, session, request, placement, true, watcher);
        EndPainting(painter, device, output, watch);
        break;
    }
    case SheetFormat::Svg: {
        // Written as it is painted: the memory stays the same for any map.
        const double dotsPerMm = SvgDotsPerInch / MmPerInch;
        SvgStream svg(device, PaperPixels(layout, dotsPerMm), SvgDotsPerInch, title, QStringLiteral("chartis"));
        QPainter painter;
        if (!painter.begin(&svg))
            throw Failure::CannotWrite(output, "δεν ξεκινά η γραφή του SVG");
        PaintSheet(painter, dotsPerMm, session, request, placement, false, watcher);
        EndPainting(painter, device, output, watch);
        break;
    }
    case SheetFormat::Png: {
        const double dotsPerMm = PngDotsPerInch / MmPerInch;
        const QSize pixels = PaperPixels(layout, dotsPerMm);
        if (int64_t{pixels.width()} * pixels.height() * 4 > MostImageBytes)
            throw Failure::ImageTooLarge(output, pixels.width(), pixels.height(), MostImageBytes);
        QImage image(pixels, QImage::Format_RGB32);
        if (image.isNull())
            throw Failure::CannotWrite(output, "δεν υπάρχει αρκετή μνήμη για την εικόνα");
        const int dotsPerMetre = static_cast<int>(std::lround(dotsPerMm * 1000));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PaintSheet(painter, dotsPerMm, session, request, placement, false, watcher);
        }
        if (watch)
            watch->Tell(WorkPhase::Writing, 0, 0);
        const bool written = WritePng(
            device, image, {{QStringLiteral("Software"), QStringLiteral("chartis")}, {QStringLiteral("Title"), title}});
        device.Check();
        if (!written)
            throw Failure::CannotWrite(output, "η γραφή της εικόνας απέτυχε");
        break;
    }
    }
    device.Commit(watch);
    return placement;
}

void PreparePrinter(QPrinter &printer, const SheetRequest &request)
{
    printer.setFullPage(true);
    printer.setPageSize(PageSizeOf(request.PaperSize));
    printer.setPageOrientation(request.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(SheetTitle(request));
    printer.setCreator(QStringLiteral("chartis"));
}

bool IsPreview(const QPrinter &printer)
{
    return printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Picture;
}

void PrintSheet(QPrinter &printer, const Session &session, const SheetRequest &request, DrawObserver *watcher)
{
    WorkWatch *watch = watcher ? watcher->Watch() : nullptr;
    // Printed to a file: a PDF written whole, as an export is, rather than
    // by the printer's own writer, which opens the file by its name and
    // does not say when the disk is full.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const std::filesystem::path output = ToPath(printer.outputFileName());
        RefuseOutputOverInput(FileRole::Sheet, output,
                              {{FileRole::Database, request.Database},
                               {FileRole::MapFile, request.MapFile},
                               {FileRole::CoordinateList, request.CoordinateList}});
        SheetPlacement placement = PlanSheet(request);
        FileReplacement file(output, FileRole::Sheet);
        WorkFileDevice device(file);
        {
            // Streamed as an export's PDF is, on the paper the print dialog
            // chose, so that its end is short and a Cancel is heard all
            // the way through.
            const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
            const double dotsPerMm = PdfDotsPerInch / MmPerInch;
            const QSize size(static_cast<int>(std::lround(paper.width() * dotsPerMm)),
                             static_cast<int>(std::lround(paper.height() * dotsPerMm)));
            PdfStream pdf(device, size, PdfDotsPerInch, printer.docName(), PaperText(request.Author),
                          printer.creator());
            QPainter painter;
            if (!painter.begin(&pdf))
                throw Failure::CannotWrite(output, "δεν ξεκινά η γραφή του PDF");
            PaintSheet(painter, dotsPerMm, session, request, placement, true, watcher);
            EndPainting(painter, device, output, watch);
        }
        device.Commit(watch);
        return;
    }
    SheetPlacement placement = PlanSheet(request);
    if (IsPreview(printer)) {
        // A preview's pages: painted as they come, and dropped by the
        // preview where it stops. (An abort would free them twice.)
        QPainter painter;
        if (!painter.begin(&printer))
            throw PrinterDidNotStart(printer);
        PaintSheet(painter, printer.resolution() / MmPerInch, session, request, placement, false, watcher);
        return;
    }
    PrintWholeSheet(printer, session, request, placement, watcher);
}

void PrintWholeSheet(QPrinter &printer, const Session &session, const SheetRequest &request,
                     const SheetPlacement &placement, DrawObserver *watcher)
{
    WorkWatch *watch = watcher ? watcher->Watch() : nullptr;
    // The print system sends whatever a painter on its printer ended with
    // (Qt's printers cannot give a job up), so a print stopped halfway
    // would print half a sheet: the sheet is painted whole first, in the
    // printer's own units, and only then played onto the printer.
    QPicture page;
    {
        QPainter recorder(&page);
        PaintSheet(recorder, printer.resolution() / MmPerInch, session, request, placement, false, watcher);
    }
    // The last moment at which the print may still be stopped.
    if (watch)
        watch->Tell(WorkPhase::Writing, 0, 0);
    bool begun = false;
    const auto play = [&] {
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        begun = true;
        // With the full page, the painter's (0, 0) is the paper's corner. A
        // picture plays itself larger on a device of more dots per inch
        // than its own: it was painted in the printer's dots already.
        painter.scale(static_cast<double>(page.logicalDpiX()) / printer.logicalDpiX(),
                      static_cast<double>(page.logicalDpiY()) / printer.logicalDpiY());
        painter.drawPicture(0, 0, page);
        painter.end();
    };
    if (watch)
        watch->Blocking(WorkPhase::Writing, play);
    else
        play();
    if (!begun)
        throw PrinterDidNotStart(printer);
}

} // namespace chartis
