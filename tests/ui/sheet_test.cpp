// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
//
// Sheets read back with readers that did not write them: the SVG with an
// XML reader (its geometry taken from the file alone), the PDF with
// poppler's pdfinfo, the PNG with Qt's image reader; the program itself run
// with no display at all.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRectF>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "core/build/databasebuild.h"
#include "core/command/commandline.h"
#include "core/export/sheet.h"
#include "core/map/drawmap.h"
#include "core/map/mapframe.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "tests/ui/fakedialogs.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/sheetcommand.h"
#include "ui/sheetdialog.h"
#include "ui/sheetrender.h"

using namespace chartis;

namespace {

// Point 1 at (1000, 2000); the red segment runs from it to point 4,
// 50 m away (30 m east, 40 m north).
constexpr double SegmentMetres = 50;
// Each row is a point number, the easting, the northing and the elevation, and a row of zeros
// closes the list. The points cover 80 m by 60 m, which is 160 mm by 120 mm at 1:500 but 800 mm by
// 600 mm at 1:100. The tests of a refused scale count on the second size being too large for A4,
// so a change of extent here changes their expected messages.
constexpr const char *List = "1, 1000, 2000, 100\n"
                             "2, 1080, 2000, 101.5\n"
                             "3, 1000, 2060, 99\n"
                             "4, 1030, 2040, 120.25\n"
                             "0, 0, 0, 0\n";
// Only the first instruction draws in the red that the scale test searches for, so a second one of
// that kind would break its count of one. The instruction with 25 writes the elevation of its
// point, here the 99 of point 3. A row of zeros closes this list too.
constexpr const char *Map = "L, 3, 1, 4\n"
                            "L, 1, 1, 2\n"
                            "L, 1, 1, 3\n"
                            "S, 4, 2, 0\n"
                            "S, 25, 3, 0\n"
                            "L, 0, 0, 0\n";

// Goes through UTF-16, so that a name with Greek letters does not depend on the narrow encoding of
// the locale.
std::filesystem::path ToPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

// Replaces a file that already has this name. A failed or short write ends the whole run, so
// callers use the returned path without a check. The file is closed when the function returns, so
// its bytes are there for the next reader.
QString Write(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return path;
}

// A file that cannot be opened reads as empty, just like an empty one. Comparisons with expected
// bytes then fail in the ordinary way.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed as well, so that a temporary file left behind under a dotted name shows
// up. The order is by name, which lets callers compare with a fixed list.
QStringList FilesIn(const QTemporaryDir &folder)
{
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One polyline, rectangle or text of an SVG, in millimetres of the paper.
struct SvgLine
{
    // Runs in the order in which the file gives the points, so p1 is where the stroke began. The
    // scale test relies on that to find point 1.
    QLineF Line;
    // The colour as the file spells it, such as "#fa0000"; empty when no enclosing group names
    // one.
    QString Stroke;
    double Width = 0; // mm
};
struct SvgText
{
    // The position the text element names, after the transforms of its groups.
    QPointF At;
    QString Text;
};
struct SvgSheet
{
    double WidthMm = 0, HeightMm = 0;
    std::vector<SvgLine> Lines;
    std::vector<QRectF> Rects;
    std::vector<SvgText> Texts;
};

// transform="matrix(a,b,c,d,e,f)"
QTransform TransformOf(const QXmlStreamAttributes &attributes)
{
    const QString text = attributes.value(QStringLiteral("transform")).toString();
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    auto match = matrix.match(text);
    // A missing attribute, or a transform written in another form, counts as the identity, so the
    // group simply keeps the transform around it.
    if (!match.hasMatch())
        return {};
    const QStringList v = match.captured(1).split(QLatin1Char(','));
    if (v.size() != 6)
        return {};
    // SVG and QTransform order the six numbers alike: both give x' = a*x + c*y + e and y' = b*x +
    // d*y + f, so they pass straight through.
    return QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                      v[5].toDouble());
}

// Walks the file once and keeps a stack of the open groups. A polyline, rectangle or text takes
// its transform from the innermost group, a polyline also its stroke, and the result is converted
// to millimetres. Other elements are passed over, and stroke or transform attributes on the shapes
// themselves are not read.
SvgSheet ReadSvg(const QString &path)
{
    SvgSheet sheet;
    QXmlStreamReader xml(ReadAll(path));
    // The stroke and transform of each open group, innermost last.
    struct Group
    {
        QString Stroke;
        double Width;
        QTransform Transform;
    };
    // The first entry stands for the document outside any group, so back() is valid for a shape
    // that has no group around it. Each opening g pushes one entry and its end pops one, so in
    // well-formed XML this first entry stays.
    std::vector<Group> groups{{QString(), 0, QTransform()}};
    // Holds until the svg element is read. That element is the root and comes before every shape,
    // so the shapes see the real factor.
    double mmPerUnit = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("g"))
            groups.pop_back();
        if (!xml.isStartElement())
            continue;
        const auto attributes = xml.attributes();
        const auto name = xml.name();
        if (name == QLatin1String("svg")) {
            sheet.WidthMm =
                attributes.value(QStringLiteral("width")).toString().remove(QStringLiteral("mm")).toDouble();
            sheet.HeightMm =
                attributes.value(QStringLiteral("height")).toString().remove(QStringLiteral("mm")).toDouble();
            const QStringList box = attributes.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '));
            // The third number of the viewBox is its width in user units. With a width of 210 mm
            // and a viewBox of "0 0 2100 2970" one unit would be 0.1 mm. The same factor serves
            // both axes.
            mmPerUnit = sheet.WidthMm / box.value(2).toDouble();
        } else if (name == QLatin1String("g")) {
            // Starts as a copy of the enclosing group, so a stroke or width that this group does
            // not name is inherited from outside.
            Group group = groups.back();
            if (attributes.hasAttribute(QStringLiteral("stroke")))
                group.Stroke = attributes.value(QStringLiteral("stroke")).toString();
            if (attributes.hasAttribute(QStringLiteral("stroke-width")))
                group.Width = attributes.value(QStringLiteral("stroke-width")).toDouble() * mmPerUnit;
            // QTransform applies the left factor first, so a point passes through its own group
            // before the enclosing one. With a shift by 10 inside a doubling, x = 1 becomes (1 +
            // 10) * 2 = 22; the other order would give 1 * 2 + 10 = 12.
            group.Transform = TransformOf(attributes) * group.Transform;
            groups.push_back(group);
        } else if (name == QLatin1String("polyline")) {
            // Empty parts, as a space at the end of the list would leave, are dropped: they have
            // no comma, and xy[1] below would be out of range.
            const QStringList points =
                attributes.value(QStringLiteral("points")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            std::vector<QPointF> at;
            for (const QString &point : points) {
                const QStringList xy = point.split(QLatin1Char(','));
                // The transform comes first and the conversion to millimetres second, because the
                // offsets of the matrix are in user units.
                at.push_back(groups.back().Transform.map(QPointF(xy[0].toDouble(), xy[1].toDouble())) * mmPerUnit);
            }
            // A polyline of n points becomes n - 1 separate lines. Counting from 1 also lets an
            // empty list or a single point pass without adding a line.
            for (size_t k = 1; k < at.size(); ++k)
                sheet.Lines.push_back({QLineF(at[k - 1], at[k]), groups.back().Stroke, groups.back().Width});
        } else if (name == QLatin1String("rect")) {
            QRectF rect(attributes.value(QStringLiteral("x")).toDouble(),
                        attributes.value(QStringLiteral("y")).toDouble(),
                        attributes.value(QStringLiteral("width")).toDouble(),
                        attributes.value(QStringLiteral("height")).toDouble());
            // mapRect returns the upright rectangle around the mapped corners, so width and height
            // stay positive even under a mirroring transform.
            QRectF mapped = groups.back().Transform.mapRect(rect);
            sheet.Rects.push_back(QRectF(mapped.topLeft() * mmPerUnit, mapped.size() * mmPerUnit));
        } else if (name == QLatin1String("text")) {
            QPointF at(attributes.value(QStringLiteral("x")).toDouble(),
                       attributes.value(QStringLiteral("y")).toDouble());
            at = groups.back().Transform.map(at) * mmPerUnit;
            // readElementText moves the reader on to the end of the element. The position is
            // therefore worked out before it, and name, a view into the reader's own data, must
            // not be used after it.
            sheet.Texts.push_back({at, xml.readElementText()});
        }
    }
    // A broken file gives a warning and whatever was read before the error. The tests then fail on
    // the shapes they miss.
    if (xml.hasError())
        qWarning("SVG: %s", qPrintable(xml.errorString()));
    return sheet;
}

// A line of mixed scripts (Latin Y, Greek ΠΟΜΝΗΜΑ) comes in pieces, one
// after the other on one baseline.
bool HasText(const SvgSheet &sheet, const QString &text)
{
    const auto &texts = sheet.Texts;
    for (size_t first = 0; first < texts.size(); ++first) {
        QString joined;
        // Each text is tried as the start of a line, and the texts that follow it directly in the
        // file are added while they share its baseline. The joined text must equal the wanted one
        // exactly, leading spaces included, so "1000" is not found inside "21000".
        for (size_t k = first; k < texts.size() && std::abs(texts[k].At.y() - texts[first].At.y()) < 1e-6; ++k) {
            joined += texts[k].Text;
            if (joined == text)
                return true;
        }
    }
    return false;
}

// A paint device that keeps the texts painted on it and nothing else.
class TextRecorder : public QPaintDevice
{
public:
    // Filled by the engine below, which holds a reference to this very list. There is one entry
    // per text item, in painting order.
    QStringList Texts;

    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    // QPainter asks these before it draws. A width of 4000 pixels at 96 dots an inch is about 1058
    // mm, so the 1000 that answers the remaining questions, the size in millimetres among them,
    // roughly agrees with it.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // Qt reads this answer as the pixel ratio multiplied by a fixed scale, so returning the
        // scale itself means a ratio of exactly 1.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 1000;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Claiming every feature leaves QPainter no reason to emulate one, for instance by
        // painting through a picture in between, which would hide the texts from drawTextItem.
        explicit Engine(QStringList &texts) : QPaintEngine(AllFeatures), texts_(texts) {}
        // QPainter does not start on a device whose engine returns false here.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // QPainter hands over a line of mixed scripts as one item per piece, in the way the SVG
        // holds it, so the two lists can be compared without joining.
        void drawTextItem(const QPointF &, const QTextItem &text) override { texts_ << text.text(); }
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        Type type() const override { return User; }

    private:
        QStringList &texts_;
    };
    // Mutable because paintEngine is const in Qt's interface and still has to return a pointer
    // through which painting changes the engine.
    mutable Engine engine_{Texts};
};

// The texts of an SVG sheet, line by line as they stand.
QStringList SvgTexts(const SvgSheet &sheet)
{
    // The pieces are neither joined nor trimmed, so they can be compared with those of
    // TextRecorder, and neighbours in this list are neighbours in the file.
    QStringList texts;
    for (const SvgText &text : sheet.Texts)
        texts << text.Text;
    return texts;
}

// Uses the program's own formatting, so a tick label is compared in the spelling the sheet is
// expected to use.
QString MetresLabel(double metres) { return QString::fromStdString(MetresText(metres)); }

// Accepts the sheet dialog once it is open; should it never show, the
// test fails instead of waiting.
void AcceptWhenOpen(int triesLeft = 200)
{
    // Must be called before the call that opens the dialog, since that call blocks in the dialog's
    // own event loop and the timer fires inside it. The default gives 201 looks 10 ms apart, about
    // two seconds. One call accepts one dialog and then stops.
    QTimer::singleShot(10, [triesLeft] {
        // Another modal window, such as the print preview, fails the cast and is left alone while
        // the polling goes on.
        if (auto *dialog = qobject_cast<SheetDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
        else if (triesLeft > 0)
            AcceptWhenOpen(triesLeft - 1);
    });
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots in the order they are declared,
// once per row where a slot has a _data partner. The database and map are made once and shared.
// The settings are shared too, so choices remembered by a dialog in one slot are met by the slots
// after it.
class SheetTest : public QObject
{
    Q_OBJECT

private:
    // Deleted with everything in it when the test object goes, so the two paths below are good for
    // the whole run.
    QTemporaryDir folder_;
    QTemporaryDir settings_;
    QString database_, map_;

    // Fills in a complete request for the shared survey, from which single tests change what they
    // are about. The date is fixed, so the sheet does not depend on the day of the run. Tests that
    // look only at the size of the page pass 0 as the scale.
    SheetRequest Request(int32_t scale, bool landscape, Paper paper = Paper::A4)
    {
        SheetRequest request;
        request.Database = ToPath(database_);
        request.MapFile = ToPath(map_);
        request.Scale = scale;
        request.Landscape = landscape;
        request.PaperSize = paper;
        request.Title = QString::fromUtf8("Άσκηση 3");
        request.Author = QString::fromUtf8("Μαρία Παπαδοπούλου");
        request.Date = QStringLiteral("24/12/2026");
        return request;
    }

private slots:
    void initTestCase()
    {
        // The dialog's remembered choices go to a folder of this run alone,
        // so that neither a user's choices nor another run's reach it.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settings_.isValid());
        // Has to come before the first QSettings object, because setPath does not affect objects
        // that already exist. Both formats are redirected, so it does not matter which of them the
        // program opens.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        QSettings(QStringLiteral("chartis"), QStringLiteral("chartis")).clear();
        QVERIFY(folder_.isValid());
        const QString list = Write(folder_, QStringLiteral("survey.txt"), List);
        database_ = folder_.filePath(QStringLiteral("survey.raf"));
        map_ = Write(folder_, QStringLiteral("survey.img"), Map);
        Session session;
        // The database comes from the program's own build step. This session ends here, and the
        // tests open their own, so nothing is carried over in memory.
        BuildDatabase(session, ToPath(list), ToPath(database_));
    }

    void svgIsTrueToScale_data()
    {
        // The column names and types must match the QFETCH lines of the test itself, or Qt Test
        // stops there at run time.
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("1:500 upright") << 500 << false;
        QTest::newRow("1:500 landscape") << 500 << true;
        QTest::newRow("1:1000 upright") << 1000 << false;
        QTest::newRow("1:1000 landscape") << 1000 << true;
    }
    void svgIsTrueToScale()
    {
        QFETCH(int, scale);
        QFETCH(bool, landscape);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("sheet.svg"));
        Session session;
        ExportSheet(session, Request(scale, landscape), ToPath(path), SheetFormat::Svg);
        const SvgSheet sheet = ReadSvg(path);
        QCOMPARE(sheet.WidthMm, landscape ? 297.0 : 210.0);
        QCOMPARE(sheet.HeightMm, landscape ? 210.0 : 297.0);
        // Paper millimetres for one metre on the ground: 2 at 1:500 and 1 at 1:1000. The segment
        // of 50 m must therefore measure 100 mm or 50 mm.
        const double mmPerMetre = 1000.0 / scale;

        // The red segment, from point 1 to point 4.
        std::vector<SvgLine> red;
        std::copy_if(sheet.Lines.begin(), sheet.Lines.end(), std::back_inserter(red),
                     [](const SvgLine &line) { return line.Stroke == QLatin1String("#fa0000"); });
        QCOMPARE(red.size(), size_t(1));
        QVERIFY(std::abs(red[0].Line.length() - SegmentMetres * mmPerMetre) <= 0.01);
        // The width is held against the same constant at both scales: the pen is a size on paper
        // and does not shrink with the map.
        QVERIFY(std::abs(red[0].Width - StyledLineWidth) < 1e-6);
        // Known to lie at (1000, 2000), this end is the reference from which the grid ticks are
        // turned back into coordinates below.
        const QPointF point1 = red[0].Line.p1();
        // East is right, north is up.
        QVERIFY(std::abs(red[0].Line.dx() - 30 * mmPerMetre) <= 0.01);
        // The y axis of SVG runs downwards, so 40 m to the north is a negative dy: -80 mm at
        // 1:500, which the added 80 mm brings to zero.
        QVERIFY(std::abs(red[0].Line.dy() + 40 * mmPerMetre) <= 0.01);

        // The scale bar: its segments' rectangles (the only low ones) span
        // the length that its label gives.
        double left = 1e9, right = -1e9;
        int segments = 0;
        for (const QRectF &rect : sheet.Rects) {
            if (rect.height() < 3) {
                left = std::min(left, rect.left());
                right = std::max(right, rect.right());
                ++segments;
            }
        }
        QVERIFY(segments >= 4);
        // Stays negative when no text has the form of a number followed by " m", and the check
        // below then fails rather than comparing with a made-up length.
        double labelled = -1;
        static const QRegularExpression metres(QStringLiteral("^([0-9.]+) m$"));
        for (const SvgText &text : sheet.Texts)
            if (auto match = metres.match(text.Text); match.hasMatch())
                labelled = match.captured(1).toDouble();
        QVERIFY(labelled > 0);
        // A bar labelled 50 m, for example, has to span 100 mm at 1:500. The message gives both
        // values, since either could be the wrong one.
        QVERIFY2(std::abs((right - left) - labelled * mmPerMetre) <= 0.01,
                 qPrintable(QStringLiteral("bar %1 mm, label %2 m").arg(right - left).arg(labelled)));
        QVERIFY(HasText(sheet, QString::fromUtf8("Κλίμακα 1:%1").arg(scale)));

        // Grid ticks: short black lines at the map area's edges, each at a
        // whole multiple of the interval, labelled with its coordinate.
        const double interval = GridInterval(scale);
        int vertical = 0, horizontal = 0;
        for (const SvgLine &line : sheet.Lines) {
            // A tick is known by three things together: black, 0.25 mm wide and 2 mm long.
            // Whatever misses one of them, such as the frame or a map line, is skipped.
            if (line.Stroke != QLatin1String("#000000") || std::abs(line.Width - 0.25) > 1e-6
                || std::abs(line.Line.length() - 2) > 1e-6)
                continue;
            double coordinate = 0;
            if (std::abs(line.Line.dx()) < 1e-9) {
                // Turns the drawing back into an easting. At 1:500 a tick 40 mm to the right of
                // point 1 stands for 1000 + 40 / 2 = 1020 m.
                coordinate = 1000 + (line.Line.x1() - point1.x()) / mmPerMetre;
                ++vertical;
            } else {
                // Subtracts because y grows downwards: a tick 30 mm above point 1 at 1:500 has a
                // difference of -30 and stands for 2000 + 15 = 2015 m.
                coordinate = 2000 - (line.Line.y1() - point1.y()) / mmPerMetre;
                ++horizontal;
            }
            // The nearest multiple is what the tick should mark. The distance from it is turned
            // back into millimetres below, so the tolerance is one on paper and equally strict at
            // both scales.
            const double multiple = std::round(coordinate / interval) * interval;
            QVERIFY2(std::abs(coordinate - multiple) * mmPerMetre <= 0.01,
                     qPrintable(QStringLiteral("tick at %1").arg(coordinate, 0, 'f', 4)));
            QVERIFY2(HasText(sheet, MetresLabel(multiple)), qPrintable(MetresLabel(multiple)));
        }
        // At least two grid lines each way, with a tick at both of their ends. Without these
        // counts a sheet with no ticks would pass the loop above.
        QVERIFY(vertical >= 2 * 2);
        QVERIFY(horizontal >= 2 * 2);

        // The legend's texts and the title block.
        QVERIFY(HasText(sheet, QString::fromUtf8("     YΠΟΜΝΗΜΑ")));
        QVERIFY(HasText(sheet, QString::fromUtf8(" +ο = εκκλησία (5)")));
        QVERIFY(HasText(sheet, QString::fromUtf8("Άσκηση 3")));
        QVERIFY(HasText(sheet, QString::fromUtf8("Σχεδίασε: Μαρία Παπαδοπούλου")));
        QVERIFY(HasText(sheet, QString::fromUtf8("Αρχείο χάρτη: survey.img")));
        // The elevation of point 3, written with the space in front of it, which the comparison
        // takes into account.
        QVERIFY(HasText(sheet, QString::fromUtf8(" 99")));
        QVERIFY(HasText(sheet, QString::fromUtf8("Σ")));
    }

    // A label that reaches past the map area is cut at its edge in every
    // format, also in SVG read back with Qt's SVG renderer, which keeps no
    // clip: the paper's margin beyond the map area stays white.
    void aLabelIsCutAtTheMapAreasEdge()
    {
        QTemporaryDir out;
        // 160 m across at 1:1000 is 160 mm of the 180 mm map area, centred:
        // the right-hand point lies 10 mm inside the edge, and its elevation
        // label is longer than that.
        const QString list = Write(out, QStringLiteral("wide.txt"),
                                   "1, 0, 0, 1\n2, 160, 50, 123456789.125\n0, 0, 0, 0\n");
        const QString map = Write(out, QStringLiteral("wide.img"), "S, 25, 2, 0\nL, 1, 1, 2\nL, 0, 0, 0\n");
        const QString database = out.filePath(QStringLiteral("wide.raf"));
        Session session;
        BuildDatabase(session, ToPath(list), ToPath(database));
        SheetRequest request = Request(1000, false);
        request.Database = ToPath(database);
        request.MapFile = ToPath(map);
        // With the grid off, no tick or coordinate label can add dark pixels near the edge where
        // they are counted.
        request.Grid = false;
        const QString path = out.filePath(QStringLiteral("wide.svg"));
        ExportSheet(session, request, ToPath(path), SheetFormat::Svg);

        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        constexpr int pixelsPerMm = 10;
        // Ten pixels to the millimetre make 2100 by 2970 pixels for the upright A4 page, so
        // positions in the layout turn into pixels by a plain multiplication.
        QImage image(210 * pixelsPerMm, 297 * pixelsPerMm, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            svg.render(&painter, QRectF(0, 0, image.width(), image.height()));
        }
        const SheetLayout layout = LayoutSheet(Paper::A4, false);
        // Counts the dark pixels in an upright strip between two distances from the left edge of
        // the paper, over the full height of the map area. Half of the grey range is the limit, so
        // the pale rims of smoothed letters do not count.
        auto darkIn = [&](double leftMm, double rightMm) {
            int dark = 0;
            for (int y = int(layout.MapArea.Top * pixelsPerMm); y < int(layout.MapArea.Bottom() * pixelsPerMm); ++y)
                for (int x = int(leftMm * pixelsPerMm); x < int(rightMm * pixelsPerMm); ++x)
                    dark += qGray(image.pixel(x, y)) < 128;
            return dark;
        };
        // The label's part inside is there; nothing beyond the frame's line.
        QVERIFY(darkIn(layout.MapArea.Right() - 9, layout.MapArea.Right() - 1) > 0);
        QCOMPARE(darkIn(layout.MapArea.Right() + 1, layout.MapArea.Right() + 9), 0);
    }

    void gridOffDrawsNoTicks()
    {
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("sheet.svg"));
        auto request = Request(500, false);
        request.Grid = false;
        Session session;
        ExportSheet(session, request, ToPath(path), SheetFormat::Svg);
        const SvgSheet sheet = ReadSvg(path);
        // Fails on a black line of 2 mm, the same length and colour by which the scale test knows
        // a tick.
        for (const SvgLine &line : sheet.Lines)
            QVERIFY(std::abs(line.Line.length() - 2) > 1e-6 || line.Stroke != QLatin1String("#000000"));
        QVERIFY(!HasText(sheet, QStringLiteral("1000")));
    }

    void pdfHasThePapersPageSize_data()
    {
        // The paper travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("size");
        // The sizes are millimetres turned into points: 210 / 25.4 * 72 = 595.276, 297 mm gives
        // 841.89 and 420 mm gives 1190.55. The text keeps the form pdfinfo prints, because one
        // expression takes both apart.
        QTest::newRow("A4 upright") << int(Paper::A4) << false << QStringLiteral("595.276 x 841.89 pts (A4)");
        QTest::newRow("A3 landscape") << int(Paper::A3) << true << QStringLiteral("1190.55 x 841.89 pts (A3)");
    }
    void pdfHasThePapersPageSize()
    {
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        QFETCH(QString, size);
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        // A missing tool fails the test instead of skipping it, so the page size cannot go
        // unchecked unnoticed.
        QVERIFY2(!pdfinfo.isEmpty(), "pdfinfo (Debian package poppler-utils) is needed");
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("sheet.pdf"));
        Session session;
        ExportSheet(session, Request(0, landscape, Paper(paper)), ToPath(path), SheetFormat::Pdf);
        QProcess process;
        process.start(pdfinfo, {QStringLiteral("-box"), path});
        QVERIFY(process.waitForFinished());
        const QString info = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(info.contains(QStringLiteral("Pages:           1")), qPrintable(info));
        static const QRegularExpression pageSize(QStringLiteral("Page size: +([^\\n]+)"));
        auto match = pageSize.match(info);
        QVERIFY2(match.hasMatch(), qPrintable(info));
        // pdfinfo rounds; the page is the paper's within a point either way.
        static const QRegularExpression numbers(QStringLiteral("([0-9.]+) x ([0-9.]+) pts \\((A[34])\\)"));
        auto got = numbers.match(match.captured(1));
        auto want = numbers.match(size);
        QVERIFY2(got.hasMatch(), qPrintable(match.captured(1)));
        QVERIFY(std::abs(got.captured(1).toDouble() - want.captured(1).toDouble()) < 1);
        QVERIFY(std::abs(got.captured(2).toDouble() - want.captured(2).toDouble()) < 1);
        QCOMPARE(got.captured(3), want.captured(3));
        // The title of the request also has to reach the document's properties, with its Greek
        // letters intact.
        QVERIFY(info.contains(QString::fromUtf8("Title:           Άσκηση 3")));
    }

    // The printer's path, printing to a PDF file: the whole page is the
    // paper's, the map at the place the other formats give it.
    void aPrinterGetsThePapersPage()
    {
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        QVERIFY2(!pdfinfo.isEmpty(), "pdfinfo (Debian package poppler-utils) is needed");
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("printed.pdf"));
        auto request = Request(1000, true);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // Comes before PrintSheet because the page has to be set up on the printer before painting
        // starts on it.
        PreparePrinter(printer, request);
        Session session;
        PrintSheet(printer, session, request);
        QProcess process;
        process.start(pdfinfo, {path});
        QVERIFY(process.waitForFinished());
        const QString info = QString::fromUtf8(process.readAllStandardOutput());
        // Two spellings are accepted because the page may be given in whole points or in
        // fractions. In both the longer side comes first, which shows that the page itself lies on
        // its side.
        QVERIFY2(info.contains(QStringLiteral("Page size:       842 x 595 pts (A4)"))
                     || info.contains(QStringLiteral("Page size:       841.89 x 595.276 pts (A4)")),
                 qPrintable(info));
    }

    void pngIs300DotsAnInch()
    {
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("sheet.png"));
        Session session;
        ExportSheet(session, Request(0, true, Paper::A3), ToPath(path), SheetFormat::Png);
        QImage image(path, "PNG");
        // 420 / 25.4 * 300 = 4960.6 and 297 / 25.4 * 300 = 3507.9, each rounded to the nearest
        // pixel.
        QCOMPARE(image.size(), QSize(4961, 3508)); // 420 x 297 mm at 300 dpi
        // 300 dots an inch are 300 / 0.0254 = 11811 dots a metre, the unit in which a PNG stores
        // its resolution.
        QCOMPARE(image.dotsPerMeterX(), 11811);
        // White paper, the black frame at 20 mm from the left edge.
        QCOMPARE(image.pixelColor(100, 100), QColor(Qt::white));
        // 20 mm are 236.2 pixels at this resolution, and row 1700 is near the middle of the
        // height, far from the corners. The limit of 80 instead of pure black allows for a
        // smoothed line.
        QVERIFY(qGray(image.pixel(236, 1700)) < 80);
    }

    void aScaleThatDoesNotFitWritesNothing()
    {
        QTemporaryDir out;
        // An earlier sheet stands under the target name, so the test also sees whether a refused
        // export touches it.
        const QString path = Write(out, QStringLiteral("sheet.pdf"), "the old sheet");
        Session session;
        try {
            // The 80 m of the survey would need 800 mm of paper at this scale.
            ExportSheet(session, Request(100, false), ToPath(path), SheetFormat::Pdf);
            QFAIL("the scale was not refused");
        } catch (const Failure &failure) {
            QCOMPARE(QString::fromUtf8(failure.what()),
                     QString::fromUtf8("ο χάρτης δεν χωρά σε φύλλο A4 κατακόρυφο σε κλίμακα 1:100· η μεγαλύτερη "
                                       "κλίμακα του καταλόγου στην οποία χωρά είναι 1:500"));
        }
        QCOMPARE(ReadAll(path), QByteArray("the old sheet"));
        // Nothing else may lie in the folder, hidden files included, so a half-written temporary
        // file would be noticed.
        QCOMPARE(FilesIn(out), QStringList{QStringLiteral("sheet.pdf")});
    }

    void aFailingRunLeavesNoFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << int(SheetFormat::Pdf) << QStringLiteral("sheet.pdf");
        QTest::newRow("svg") << int(SheetFormat::Svg) << QStringLiteral("sheet.svg");
        QTest::newRow("png") << int(SheetFormat::Png) << QStringLiteral("sheet.png");
    }
    void aFailingRunLeavesNoFile()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        QTemporaryDir out;
        // Point 7 is not in the database: the run stops at the second instruction.
        const QString broken = Write(out, QStringLiteral("broken.img"), "L, 3, 1, 4\nL, 1, 1, 7\nL, 0, 0, 0\n");
        auto request = Request(500, false);
        request.MapFile = ToPath(broken);
        Session session;
        // The first round must find no sheet, the second an old one that has to survive, so the
        // order matters: the second round creates the file. The same session serves both, so the
        // second run also starts from one that has already failed.
        for (bool existing : {false, true}) {
            const QString path = out.filePath(name);
            if (existing)
                Write(out, name, "the old sheet");
            try {
                ExportSheet(session, request, ToPath(path), SheetFormat(format));
                QFAIL("the run did not fail");
            } catch (const Failure &failure) {
                QCOMPARE(failure.Kind(), FailureKind::NoRecord);
                QVERIFY2(QString::fromUtf8(failure.what()).contains(QString::fromUtf8("το σημείο 7 δεν υπάρχει")),
                         failure.what());
            }
            if (existing) {
                QCOMPARE(ReadAll(path), QByteArray("the old sheet"));
                QCOMPARE(FilesIn(out), (QStringList{QStringLiteral("broken.img"), name}));
            } else {
                QCOMPARE(FilesIn(out), QStringList{QStringLiteral("broken.img")});
            }
        }
    }

    void theSessionIsUnchangedByASheet()
    {
        test::FakeDialogs dialogs;
        Form1 form(dialogs);
        // The answers are handed out in this order, one per file question: first the database for
        // ff2, then the map for ff3.
        dialogs.Answers = {database_, map_};
        form.findChild<QAction *>(QStringLiteral("ff2"))->trigger();
        form.findChild<QAction *>(QStringLiteral("ff3"))->trigger();
        form.findChild<QAction *>(QStringLiteral("Mp1"))->trigger();
        QVERIFY(dialogs.Messages.isEmpty());
        Form2 &map = *form.MapWindow();
        emit map.MapCanvasPressed(2000, 1500);
        const QString before = map.Readout()->text();
        QVERIFY(!before.isEmpty());
        // A reference to the live session, whereas the three values after it are copies taken
        // before the export. With references there as well, the comparisons below would hold each
        // value against itself.
        const Session &session = form.RunSession();
        const MapFrame frame = session.Frame;
        const PointRecord buffer = session.RecordBuffer;
        const auto index = session.PointIndex;

        QTemporaryDir out;
        ExportSheet(session, Request(500, true), ToPath(out.filePath(QStringLiteral("sheet.pdf"))), SheetFormat::Pdf);

        QCOMPARE(session.Frame.ScaleX, frame.ScaleX);
        QCOMPARE(session.Frame.ScaleY, frame.ScaleY);
        QCOMPARE(session.Frame.MinX, frame.MinX);
        QCOMPARE(session.Frame.MaxY, frame.MaxY);
        QCOMPARE(session.Frame.MapWidth, frame.MapWidth);
        QVERIFY(session.RecordBuffer == buffer);
        QVERIFY(session.PointIndex == index);
        // Emptied first, so that the text left by the first press cannot pass for the answer to
        // the second.
        map.Readout()->clear();
        emit map.MapCanvasPressed(2000, 1500);
        QCOMPARE(map.Readout()->text(), before);
    }

    void theMapWindowOffersPrintAndExportBeforeExit()
    {
        test::FakeDialogs dialogs;
        Form1 form(dialogs);
        QStringList items;
        // Writes each item as name=text shortcut, without the ampersands that mark mnemonics. An
        // item that has no shortcut ends in a space, as the exit item does below.
        for (QAction *item : form.MapWindow()->findChild<QMenu *>(QStringLiteral("Map1"))->actions())
            items << item->objectName() + QLatin1Char('=') + item->text().remove(QLatin1Char('&')) + QLatin1Char(' ')
                         + item->shortcut().toString(QKeySequence::PortableText);
        // The other items of the menu stand between them; the exit item stays last.
        QCOMPARE(items.mid(0, 2), (QStringList{QString::fromUtf8("printAction=Εκτύπωση… Ctrl+P"),
                                               QString::fromUtf8("exportSheetAction=Εξαγωγή φύλλου… Ctrl+E")}));
        QCOMPARE(items.constLast(), QString::fromUtf8("Map2=Έξοδος "));

        // An export says in the map window's status line what it wrote.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("lofos.pdf"));
        // The third answer is the name for the exported file, asked for after the sheet dialog has
        // been accepted.
        dialogs.Answers = {database_, map_, pdf};
        form.findChild<QAction *>(QStringLiteral("ff2"))->trigger();
        form.findChild<QAction *>(QStringLiteral("ff3"))->trigger();
        // Set up before the trigger, which does not return until the dialog is closed.
        AcceptWhenOpen();
        form.MapWindow()->findChild<QAction *>(QStringLiteral("exportSheetAction"))->trigger();
        QVERIFY(QFile::exists(pdf));
        const QString said = form.MapWindow()->statusBar()->currentMessage();
        QVERIFY2(said.startsWith(QString::fromUtf8("Γράφτηκε το lofos.pdf: 1:")), qPrintable(said));
    }

    // The dialog says whether it prints or exports; a remembered title
    // belongs to its map file, and another map starts with its own name.
    void theDialogSaysWhatItLeadsToAndTitlesBelongToTheirMap()
    {
        Session session;
        SheetRequest files;
        files.Database = ToPath(database_);
        files.MapFile = ToPath(map_);
        for (bool printing : {true, false}) {
            SheetDialog dialog(session, files);
            dialog.ForPrinting(printing);
            QCOMPARE(dialog.windowTitle(),
                     QString::fromUtf8(printing ? "Εκτύπωση φύλλου χάρτη" : "Εξαγωγή φύλλου χάρτη"));
            QCOMPARE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->text(),
                     QString::fromUtf8(printing ? "Εκτύπωση…" : "Εξαγωγή…"));
        }
        {
            SheetDialog dialog(session, files);
            dialog.findChild<QLineEdit *>(QStringLiteral("Title"))->setText(QString::fromUtf8("Λόφος"));
            // Accepting stores the choices even though the dialog was never shown. The braces
            // destroy it before the next one is made.
            dialog.accept();
        }
        SheetRequest other = files;
        // No such file is written; a dialog for it can be made all the same.
        other.MapFile = ToPath(folder_.filePath(QStringLiteral("other.img")));
        SheetDialog another(session, other);
        // The request itself keeps an empty title, and SheetTitle puts the map's file name in its
        // place.
        QCOMPARE(another.Request().Title, QString());
        QCOMPARE(SheetTitle(another.Request()), QStringLiteral("other.img"));
        SheetDialog again(session, files);
        QCOMPARE(again.Request().Title, QString::fromUtf8("Λόφος"));
    }

    void theDialogPreviewsRefusesAndRemembers()
    {
        Session session;
        SheetRequest files;
        files.Database = ToPath(database_);
        files.MapFile = ToPath(map_);
        {
            SheetDialog dialog(session, files);
            auto *scale = dialog.findChild<QComboBox *>(QStringLiteral("Scale"));
            QCOMPARE(scale->itemText(0), QString::fromUtf8("Η μεγαλύτερη που χωρά (1:500)"));
            // One entry more than the listed scales, for the automatic choice at the top, whose
            // text names the scale it currently stands for.
            QCOMPARE(scale->count(), int(ListedScales.size()) + 1);
            // Chosen explicitly, because a dialog accepted in an earlier slot may have left
            // another scale remembered.
            scale->setCurrentIndex(0);
            dialog.UpdatePreview();
            QCOMPARE(dialog.Problem(), QString());
            // An upright A4 sheet, drawn: some ink on white paper.
            const QImage &preview = dialog.Preview();
            QVERIFY(preview.height() > preview.width());
            QVERIFY(preview.pixelColor(2, 2) == QColor(Qt::white));
            // The width in millimetres if the height is taken as 297: a picture of 400 by 566
            // pixels gives 209.9. The margin of 2 absorbs the rounding to whole pixels.
            QVERIFY(std::abs(preview.width() * 297.0 / preview.height() - 210) < 2);

            // The entries carry the scale's number as their data, so the test does not depend on
            // their order.
            scale->setCurrentIndex(scale->findData(100));
            dialog.UpdatePreview();
            QVERIFY2(dialog.Problem().contains(QString::fromUtf8("είναι 1:500")), qPrintable(dialog.Problem()));
            QVERIFY(!dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
            // A sentence with its capital, and said on the paper, not a blank sheet.
            QVERIFY2(dialog.Problem().at(0).isUpper(), qPrintable(dialog.Problem()));
            // Counts clearly red pixels, the colour of the message on the paper. More than 50 are
            // asked for, so that a few stray ones do not pass for text.
            int red = 0;
            for (int y = 0; y < dialog.Preview().height(); ++y)
                for (int x = 0; x < dialog.Preview().width(); ++x)
                    red += dialog.Preview().pixelColor(x, y).red() > 150
                           && dialog.Preview().pixelColor(x, y).green() < 100;
            QVERIFY(red > 50);

            // A scale that fits follows the refused one, so this also shows that the dialog
            // recovers before it is accepted.
            scale->setCurrentIndex(scale->findData(1000));
            dialog.findChild<QComboBox *>(QStringLiteral("Orientation"))->setCurrentIndex(1);
            dialog.findChild<QLineEdit *>(QStringLiteral("Author"))->setText(QString::fromUtf8("Νίκος"));
            dialog.findChild<QCheckBox *>(QStringLiteral("Grid"))->setChecked(false);
            dialog.UpdatePreview();
            QVERIFY(dialog.Preview().width() > dialog.Preview().height());
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        SheetDialog again(session, files);
        const SheetRequest remembered = again.Request();
        QCOMPARE(remembered.Scale, 1000);
        QVERIFY(remembered.Landscape);
        QCOMPARE(remembered.Author, QString::fromUtf8("Νίκος"));
        QVERIFY(!remembered.Grid);
        // The date is not among the remembered choices: a new dialog starts with today.
        QCOMPARE(remembered.Date, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(remembered.Database, files.Database);
    }

    // What the print preview shows is what is printed and exported: the
    // preview's pages, painted again onto a device that keeps their texts,
    // hold the texts of the exported sheet, and the title that needs more
    // than its two lines (the preview lost it) is on the page as the
    // screen shows it.
    void thePreviewDrawsTheTextsOfTheExport()
    {
        Session session;
        SheetRequest files;
        files.Database = ToPath(database_);
        files.MapFile = ToPath(map_);
        const QString title = QString::fromUtf8(
            "Λόφος Φιλοπάππου, τοπογραφικό διάγραμμα της άσκησης πεδίου του τρίτου εξαμήνου");
        {
            // Accepting stores the long title, and both the export and the print command below
            // begin with a dialog that takes it up.
            SheetDialog dialog(session, files);
            dialog.findChild<QLineEdit *>(QStringLiteral("Title"))->setText(title);
            dialog.accept();
        }
        QTemporaryDir out;
        const QString svg = out.filePath(QStringLiteral("sheet.svg"));
        {
            SheetDialog dialog(session, files);
            // Uses the request of a fresh dialog as it stands, the same remembered choices that
            // the print command's dialog will open with.
            ExportSheet(session, dialog.Request(), ToPath(svg), SheetFormat::Svg);
        }
        QStringList exported = SvgTexts(ReadSvg(svg));
        // Two lines of the title, the second cut with "…".
        const qsizetype first = exported.indexOf(QString::fromUtf8("Λόφος Φιλοπάππου,"));
        QVERIFY2(first >= 0, qPrintable(exported.join(u'|')));
        QVERIFY2(exported.at(first + 1).endsWith(QString::fromUtf8("…")), qPrintable(exported.at(first + 1)));
        // The last word of the title must be missing, which shows that the text was really cut and
        // not merely followed by dots.
        QVERIFY(!exported.join(u' ').contains(QString::fromUtf8("εξαμήνου")));

        TextRecorder previewed;
        QImage page;
        bool seen = false;
        AcceptWhenOpen();
        // A named function object, because a lambda cannot call itself by name. The timer's lambda
        // refers to it and to the locals here, which is valid as long as PrintSheetCommand blocks
        // in this frame. The counter is copied instead, since the parameter is gone when the timer
        // fires.
        std::function<void(int)> whenPreview = [&](int triesLeft) {
            QTimer::singleShot(20, [&, triesLeft] {
                auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
                auto *view = preview ? preview->findChild<QGraphicsView *>() : nullptr;
                // Waits until the scene holds its single page, since the window can be active
                // before the page has been made.
                if (view && view->scene() && view->scene()->items().size() == 1) {
                    seen = true;
                    QGraphicsItem *item = view->scene()->items().constFirst();
                    // As the screen shows it, from the page's picture of itself.
                    const QRectF paper = item->sceneBoundingRect();
                    // The height follows the proportions of the paper: an upright A4 page becomes
                    // 840 by 1188 pixels.
                    page = QImage(QSize(840, int(840 * paper.height() / paper.width())), QImage::Format_RGB32);
                    // Parts that the page does not cover stay grey, at about 160 too light to be
                    // counted as dark below.
                    page.fill(Qt::gray);
                    QPainter onScreen(&page);
                    view->scene()->render(&onScreen, QRectF(), paper);
                    onScreen.end();
                    // Painted anew, it plays what the sheet painted.
                    item->setCacheMode(QGraphicsItem::NoCache);
                    QPainter painter(&previewed);
                    view->scene()->render(&painter);
                    painter.end();
                    // Closing the preview ends its event loop and lets PrintSheetCommand return.
                    preview->reject();
                } else if (triesLeft > 0) {
                    whenPreview(triesLeft - 1);
                } else if (preview) {
                    // After the last try the window is closed all the same, so the run does not
                    // hang; seen stays false and the test fails on it.
                    preview->reject();
                }
            });
        };
        whenPreview(200);
        // Blocks through both dialogs, so the two timers have to be waiting already. Each looks
        // for its own kind of window, and neither disturbs the other.
        PrintSheetCommand(nullptr, session, files);
        QVERIFY(seen);
        // Sorted because only the texts and how often each occurs are compared, not the order in
        // which they were painted.
        exported.sort();
        previewed.Texts.sort();
        QCOMPARE(previewed.Texts, exported);

        // The title's lines: dark pixels in the top of the title block.
        const SheetLayout layout = LayoutSheet(Paper::A4, false);
        const double perMm = page.width() / layout.PaperWidth;
        const QRect titleLines(int((layout.TitleBlock.Left + 3) * perMm), int((layout.TitleBlock.Top + 2) * perMm),
                               int((layout.TitleBlock.Width - 6) * perMm), int(9 * perMm));
        int dark = 0;
        for (int y = titleLines.top(); y <= titleLines.bottom(); ++y)
            for (int x = titleLines.left(); x <= titleLines.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        QVERIFY2(dark > 200, qPrintable(QStringLiteral("%1 dark pixels").arg(dark)));
    }

    void exportTakesTheTypeFromTheNameOrTheLastOne()
    {
        Session session;
        SheetRequest files;
        files.Database = ToPath(database_);
        files.MapFile = ToPath(map_);
        QTemporaryDir out;
        test::FakeDialogs dialogs;
        // A name without one of the three endings gets that of the last export.
        dialogs.Answers = {out.filePath(QStringLiteral("a.svg")), out.filePath(QStringLiteral("b")),
                           out.filePath(QStringLiteral("c.PNG"))};
        QStringList said;
        for (int k = 0; k < 3; ++k) {
            AcceptWhenOpen();
            // The first name chooses SVG by its ending, the second has none and follows the first,
            // and the third is taken as PNG although its ending is in capitals, which are kept in
            // the name.
            said << ExportSheetCommand(nullptr, session, files, dialogs);
        }
        // What was written, for the map window's status line.
        static const QRegularExpression written(
            QString::fromUtf8("^Γράφτηκε το (a\\.svg|b\\.svg|c\\.PNG): 1:[0-9]+, A[34] (κατακόρυφο|οριζόντιο)$"));
        for (const QString &line : said)
            QVERIFY2(written.match(line).hasMatch(), qPrintable(line));
        QCOMPARE(dialogs.Filters, QStringList(3, QStringLiteral("PDF|*.pdf|SVG|*.svg|PNG 300 dpi|*.png")));
        QCOMPARE(ReadAll(out.filePath(QStringLiteral("a.svg"))).left(5), QByteArray("<?xml"));
        QCOMPARE(ReadAll(out.filePath(QStringLiteral("b.svg"))).left(5), QByteArray("<?xml"));
        // A PNG file begins with one byte that is not a letter, followed by these three.
        QCOMPARE(ReadAll(out.filePath(QStringLiteral("c.PNG"))).mid(1, 3), QByteArray("PNG"));
        QCOMPARE(FilesIn(out).size(), 3);
        // Cancelled: nothing, and nothing said.
        AcceptWhenOpen();
        // The three answers are used up by now, so no file name comes back, which the command
        // takes as a cancelled question.
        QCOMPARE(ExportSheetCommand(nullptr, session, files, dialogs), QString());
        QCOMPARE(FilesIn(out).size(), 3);
    }

    void commandLine()
    {
        QTemporaryDir out;
        const CommandLineCommand more[] = {SheetCommand()};
        // Runs the command line inside the test, with string streams in place of the terminal. The
        // arguments start at the command's name, without a program name in front, and both output
        // texts are overwritten by each call.
        auto run = [&](std::vector<std::string> arguments, std::string &said, std::string &errors) {
            std::ostringstream o, e;
            int status = RunCommandLine(arguments, more, o, e);
            said = o.str();
            errors = e.str();
            return status;
        };
        std::string said, errors;
        const std::string db = database_.toStdString(), map = map_.toStdString();
        const std::string pdf = out.filePath(QStringLiteral("a.pdf")).toStdString();

        // The paper is given in small letters and no scale is named: the command has to accept the
        // first and find the largest fitting scale itself, 1:500 in the line it prints.
        QCOMPARE(run({"sheet", db, map, "-o", pdf, "--paper", "a3", "--landscape", "--title", "T", "--grid", "20"},
                     said, errors),
                 ExitDone);
        QCOMPARE(QString::fromStdString(said),
                 QString::fromUtf8("%1: Κλίμακα 1:500, A3 οριζόντιο\n").arg(QString::fromStdString(pdf)));
        QVERIFY(QFile::exists(QString::fromStdString(pdf)));

        const std::string svg = out.filePath(QStringLiteral("b.svg")).toStdString();
        // A scale that does not fit is a failed run, with a status different from the one for
        // wrong arguments tested below.
        QCOMPARE(run({"sheet", db, map, "-o", svg, "--scale", "100"}, said, errors), ExitFailed);
        QVERIFY2(QString::fromStdString(errors).contains(QString::fromUtf8("είναι 1:500")), errors.c_str());
        QVERIFY(!QFile::exists(QString::fromStdString(svg)));

        // The coordinate list, when given, is named in the title block.
        const std::string named = out.filePath(QStringLiteral("named.svg")).toStdString();
        // Only the last part of this path appears on the sheet, and the run succeeds without a
        // list having been made there.
        QCOMPARE(run({"sheet", db, map, "-o", named, "--list", "/some/where/survey.txt"}, said, errors), ExitDone);
        QVERIFY(HasText(ReadSvg(QString::fromStdString(named)), QString::fromUtf8("Συντεταγμένες: survey.txt")));

        struct Usage
        {
            std::vector<std::string> arguments;
            const char *said;
        };
        // Each row holds arguments that must be refused and a piece of the message that has to
        // name the reason. The rows with a complete output name reuse that of the refused scale
        // above, so one check after the loop covers them all.
        const Usage usages[] = {
            {{"sheet", db, map}, "λείπει το αρχείο εξόδου"},
            {{"sheet", db, map, "-o", "x.jpg"}, "πρέπει να τελειώνει σε .pdf, .svg ή .png"},
            {{"sheet", db, map, "-o", svg, "--scale", "0"}, "η κλίμακα «0»"},
            {{"sheet", db, map, "-o", svg, "--scale", "1:500"}, "η κλίμακα «1:500»"},
            {{"sheet", db, map, "-o", svg, "--paper", "A5"}, "το χαρτί «A5»"},
            {{"sheet", db, map, "-o", svg, "--grid", "-5"}, "«-5»"},
            {{"sheet", db, "-o", svg}, "λείπουν ορίσματα"},
        };
        for (const auto &usage : usages) {
            QCOMPARE(run(usage.arguments, said, errors), ExitUsage);
            QVERIFY2(QString::fromStdString(errors).contains(QString::fromUtf8(usage.said)), errors.c_str());
            QVERIFY(QString::fromStdString(errors).contains(QStringLiteral("Usage: chartis sheet DATABASE MAPFILE")));
        }
        QVERIFY(!QFile::exists(QString::fromStdString(svg)));

        // Help asked for is a success and goes to the ordinary output. It must also list the
        // command that was passed in from outside.
        QCOMPARE(run({"--help"}, said, errors), ExitDone);
        QVERIFY(QString::fromStdString(said).contains(QStringLiteral("chartis sheet DATABASE MAPFILE -o")));
    }

    // The program as a teacher runs it, with no display to open.
    void theProgramMakesASheetWithoutADisplay()
    {
        QTemporaryDir out;
        const QString png = out.filePath(QStringLiteral("c.png"));
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform chosen for the test run would otherwise be inherited, and the program would
        // not have to manage without a display by itself.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        // CHARTIS_PROGRAM is a string literal defined by the build, as QStringLiteral needs one at
        // compile time.
        process.start(QStringLiteral(CHARTIS_PROGRAM), {QStringLiteral("sheet"), database_, map_, QStringLiteral("-o"),
                                                        png, QStringLiteral("--date"), QStringLiteral("1/2/2027")});
        QVERIFY(process.waitForFinished(60000));
        // Comes before the exit code, which means something only after a normal exit.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Warnings count too: a line that Qt itself writes to the error output makes this fail.
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
        // Without options the sheet is an upright A4 page: 210 / 25.4 * 300 = 2480.3 and 297 /
        // 25.4 * 300 = 3507.9 pixels.
        QCOMPARE(QImage(png, "PNG").size(), QSize(2480, 3508));
    }
};

// Supplies main with an application object, which the widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(SheetTest)
#include "sheet_test.moc"
