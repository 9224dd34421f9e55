// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
//
// The SVG written as it is painted, read back by readers that did not
// write it: librsvg's rsvg-convert draws it, beside the same painting
// through Qt's own SVG writer, and Qt's XML reader parses it.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "core/build/databasebuild.h"
#include "core/export/sheet.h"
#include "core/map/session.h"
#include "ui/sheetrender.h"
#include "ui/svgstream.h"

using namespace chartis;

namespace {

// 200 mm x 140 mm at ten units to the millimetre.
constexpr int DotsPerInch = 254;
// At 254 dots per inch a millimetre is 254 / 25.4 = 10 units. Rendered to this same size, an SVG
// has one pixel for each unit and can be laid over what ThroughRaster gives.
const QSize Size(2000, 1400);

using Painting = std::function<void(QPainter &)>;

// begin and end are called outright because their results are the only word of a failure that the
// painter gives; the destructor would drop the one from end. The bytes are complete only after
// end.
QByteArray ThroughStream(const Painting &paint, QSize size = Size, int dotsPerInch = DotsPerInch)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SvgStream svg(buffer, size, dotsPerInch, QStringLiteral("stream"), QStringLiteral("chartis"));
    QPainter painter;
    if (!painter.begin(&svg))
        qFatal("the SVG stream does not start");
    paint(painter);
    if (!painter.end())
        qFatal("the SVG stream did not end well");
    return bytes;
}

// The same painting, size and resolution as ThroughStream. The view box equals the size, so a unit
// of the painting is a unit of the SVG in both files.
QByteArray ThroughQt(const Painting &paint, QSize size = Size, int dotsPerInch = DotsPerInch)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(dotsPerInch);
    QPainter painter(&svg);
    paint(painter);
    // Ended before the return, so that the document is closed by the time the bytes are handed
    // back.
    painter.end();
    return bytes;
}

// The painting as Qt's own raster painter paints it, one pixel a unit.
QImage ThroughRaster(const Painting &paint, QSize size = Size)
{
    // White ground and 32-bit pixels, as Rendered gives them. A new QImage holds no set colour
    // until it is filled.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // librsvg smooths edges and scaled images; without these hints the edges alone would count as
    // differences.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paint(painter);
    return image;
}

// The SVG as librsvg draws it, on white.
QImage Rendered(const QByteArray &svg, QSize pixels)
{
    // Goes through files in a folder that lasts only for this call. On failure it warns and gives
    // a null image, so a caller has to check isNull before comparing.
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("in.svg")), out = folder.filePath(QStringLiteral("out.png"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        qFatal("cannot write a test file");
    // Closed before the other program starts, so that it does not read a file still partly in a
    // buffer.
    file.close();
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-w"), QString::number(pixels.width()), QStringLiteral("-h"),
                QString::number(pixels.height()), QStringLiteral("-b"), QStringLiteral("white"), in,
                QStringLiteral("-o"), out});
    if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0) {
        qWarning("rsvg-convert (Debian package librsvg2-bin): %s %s", qPrintable(rsvg.errorString()),
                 rsvg.readAllStandardError().constData());
        return {};
    }
    // Differing reads the rows as 32-bit QRgb values, so the PNG is brought to that format
    // whatever it was loaded as.
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

// Pixels whose colour differs by more than a quarter in any channel.
int64_t Differing(const QImage &a, const QImage &b)
{
    // Walks the size of the first image, so the second must be at least as large and both must
    // have 32-bit pixels.
    int64_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The largest of the three channel differences decides. Red 200 against 130 differs by
            // 70 and counts; a difference of exactly 64 does not.
            const int most = std::max({std::abs(qRed(left[x]) - qRed(right[x])),
                                       std::abs(qGreen(left[x]) - qGreen(right[x])),
                                       std::abs(qBlue(left[x]) - qBlue(right[x]))});
            differing += most > 64;
        }
    }
    return differing;
}

// Tells a drawing from an empty page, since two blank images would agree perfectly. A pixel counts
// below grey 192, which takes in even the yellow of Shapes: (250, 200, 0) has a grey of 185.
int64_t Inked(const QImage &image)
{
    int64_t inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 192;
    return inked;
}

// Each of the five dash styles with its own width, from 4 to 16 units, and with caps and joins
// taken in turn. The straight line shows the dashes and caps, the zigzag the joins.
void Pens(QPainter &painter)
{
    const std::array<Qt::PenStyle, 5> styles{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                             Qt::DashDotDotLine};
    const std::array<Qt::PenCapStyle, 3> caps{Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
    const std::array<Qt::PenJoinStyle, 3> joins{Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin};
    for (size_t k = 0; k < styles.size(); ++k) {
        QPen pen(QColor(static_cast<int>(40 * k), 0, 200), 4 + 3 * static_cast<double>(k), styles[k], caps[k % 3],
                 joins[k % 3]);
        painter.setPen(pen);
        const double y = 100 + 120 * static_cast<double>(k);
        painter.drawLine(QLineF(100, y, 900, y));
        painter.drawPolyline(QPolygonF({{1000, y + 80}, {1200, y}, {1400, y + 80}, {1600, y}}));
    }
    QPen custom(QColor(0, 120, 0), 6);
    // Qt measures dashes in pen widths. At width 6 the pattern is 24 on, 12 off, 6 on, 12 off, and
    // the offset of 3 is 18 units, so the line starts with the last 6 units of the first dash.
    custom.setDashPattern({4, 2, 1, 2});
    custom.setDashOffset(3);
    painter.setPen(custom);
    painter.drawLine(QLineF(100, 800, 1800, 900));
    // A pen half seen through.
    painter.setPen(QPen(QColor(200, 0, 0, 128), 40));
    painter.drawLine(QLineF(100, 1100, 1800, 1000));
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QLineF(100, 1300, 1800, 1300));
}

void Shapes(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 5));
    painter.setBrush(QColor(250, 200, 0));
    painter.drawRect(QRectF(100, 100, 300, 200));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(500, 100, 300, 200));
    painter.setBrush(QColor(0, 100, 250, 100));
    painter.drawEllipse(QRectF(900, 100, 400, 200));
    painter.drawEllipse(QPointF(1600, 200), 120, 120);
    QPolygonF star;
    // Steps of 144 degrees visit every second corner, so the edges cross and go round the middle
    // twice. Even-odd filling leaves that middle open and winding fills it, which makes the two
    // stars below differ.
    for (int k = 0; k < 5; ++k) {
        const double angle = k * 4 * M_PI / 5;
        star << QPointF(400 + 250 * std::sin(angle), 700 - 250 * std::cos(angle));
    }
    painter.setBrush(QColor(200, 0, 100));
    painter.drawPolygon(star, Qt::OddEvenFill);
    painter.translate(600, 0);
    painter.drawPolygon(star, Qt::WindingFill);
    // Back to the origin, or the path would be drawn 600 units too far right.
    painter.resetTransform();
    QPainterPath path;
    path.moveTo(1300, 500);
    path.cubicTo(1500, 300, 1700, 900, 1900, 500);
    path.lineTo(1900, 900);
    path.closeSubpath();
    // The ellipse cuts across the closing edge of the shape before it. A QPainterPath fills
    // even-odd unless told otherwise, so the part they share stays open.
    path.addEllipse(QRectF(1400, 600, 200, 150));
    painter.setBrush(QColor(0, 160, 80));
    painter.drawPath(path);
    // Dots, as the sheet draws them: points of a round pen, and of a square one.
    painter.setPen(QPen(Qt::black, 30, Qt::SolidLine, Qt::RoundCap));
    painter.drawPoints(QPolygonF({{200, 1200}, {300, 1250}, {400, 1200}}));
    painter.setPen(QPen(QColor(120, 0, 0), 30, Qt::SolidLine, Qt::SquareCap));
    painter.drawPoints(QPolygonF({{600, 1200}, {700, 1250}}));
    // Half the painting seen through.
    painter.setOpacity(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRect(QRectF(1000, 1100, 800, 200));
}

// Sizes are set in pixels, which are units here, so the text does not depend on the resolution of
// the device.
void Texts(QPainter &painter)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(80);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(100, 150), QStringLiteral("Plain text, Ελληνικά & <more>"));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 180));
    painter.drawText(QPointF(100, 300), QString::fromUtf8("Έντονα «λόφος»"));
    font.setBold(false);
    font.setItalic(true);
    font.setPixelSize(60);
    painter.setFont(font);
    // SVG readers run several blanks together unless told to keep them; if that happened, "with"
    // would move left and the pictures would differ.
    painter.drawText(QPointF(100, 420), QStringLiteral("Italic   with blanks"));
    // Along a line, as a contour's label: turned and centred in a box.
    font.setItalic(false);
    font.setPixelSize(50);
    painter.setFont(font);
    painter.setPen(QColor(168, 84, 0));
    // The box is centred on the origin, so each label turns about its own middle. The shift of 8
    // units a degree sets them apart, at x = 760, 1120 and 1600; save and restore keep one turn
    // from adding to the next.
    for (const double angle : {-30.0, 15.0, 75.0}) {
        painter.save();
        painter.translate(1000 + 8 * angle, 900);
        painter.rotate(angle);
        painter.drawText(QRectF(-150, -40, 300, 80), Qt::AlignCenter, QStringLiteral("350"));
        painter.restore();
    }
    // Scaled.
    painter.save();
    painter.translate(100, 1200);
    // Twice as wide and no taller, which no font size can express, so the scale itself has to
    // reach the SVG.
    painter.scale(2, 1);
    painter.drawText(QPointF(0, 0), QStringLiteral("Wide"));
    painter.restore();
}

void Image(QPainter &painter)
{
    QImage image(40, 30, QImage::Format_RGB32);
    // Red grows to the right, green downwards, and blue changes from pixel to pixel, so a flip, a
    // shift or a wrong cut shows. The largest values are 39 * 6 = 234 and 29 * 8 = 232, both
    // within a byte.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 255 : 0));
    painter.drawImage(QRectF(200, 200, 800, 600), image);
    // Only the middle 20 x 15 pixels, enlarged 20 times as the whole image is above. Were the
    // whole image drawn into this box, it would be enlarged 10 times only and look different.
    painter.drawPixmap(QRectF(1100, 200, 400, 300), QPixmap::fromImage(image), QRectF(10, 5, 20, 15));
}

// A device that takes the first `room` bytes and refuses the rest.
class ShortDevice : public QIODevice
{
public:
    explicit ShortDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }
    qint64 Taken = 0;
    int WritesAfterRefusal = 0;

protected:
    // QIODevice asks for it; the device is opened for writing only.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (refused_)
            ++WritesAfterRefusal;
        // A write that does not fit is refused whole. With room for 10 bytes and 8 taken, a write
        // of 4 gives -1 and leaves Taken at 8.
        if (Taken + size > room_) {
            // Kept for the count only: a later, smaller write that fits would still be accepted.
            // That nothing follows a refusal is therefore up to the writer, and WritesAfterRefusal
            // shows whether it holds.
            refused_ = true;
            return -1;
        }
        Taken += size;
        return size;
    }

private:
    qint64 room_;
    bool refused_ = false;
};

} // namespace

// The tests that compare or probe pictures need rsvg-convert on the path; the others read the
// bytes with Qt alone.
class SvgStreamTest : public QObject
{
    Q_OBJECT

private slots:
    // Drawn by librsvg, what this writer writes looks as the same painting
    // does through Qt's SVG writer, or, where that writer is wrong (it
    // fills every polygon even-odd, and draws the whole image where a part
    // of it was asked for), through Qt's raster painter.
    void looksAsQtPaints_data()
    {
        QTest::addColumn<Painting>("paint");
        // True where the expected picture comes from ThroughRaster: Shapes has a star filled by
        // winding, and Image draws a part of an image.
        QTest::addColumn<bool>("raster");
        QTest::newRow("pens") << Painting(Pens) << false;
        QTest::newRow("shapes") << Painting(Shapes) << true;
        QTest::newRow("texts") << Painting(Texts) << false;
        QTest::newRow("images") << Painting(Image) << true;
    }
    void looksAsQtPaints()
    {
        QFETCH(Painting, paint);
        QFETCH(bool, raster);
        const QImage ours = Rendered(ThroughStream(paint), Size);
        const QImage expected = raster ? ThroughRaster(paint) : Rendered(ThroughQt(paint), Size);
        // A null image means that rsvg-convert failed or gave no readable PNG.
        QVERIFY(!ours.isNull() && !expected.isNull());
        QCOMPARE(ours.size(), expected.size());
        // Without this, two empty pictures would pass the comparison.
        QVERIFY(Inked(ours) > 10000);
        // Antialiasing apart: a dot of the smallest kind drawn here is 700 pixels.
        const int64_t differing = Differing(ours, expected);
        // The limit is 2000 * 1400 / 10000 = 280 pixels, well under the 700 of the smallest dot,
        // so a single dot left out is enough to fail.
        QVERIFY2(differing <= ours.width() * ours.height() / 10000,
                 qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    // A whole sheet: the map of the hill with its lines, symbols, labels,
    // the legend, the grid, the title block, and the ground under it
    // (triangles, contours with their labels along them).
    void aSheetLooksAsQtsWriter()
    {
        QTemporaryDir folder;
        const std::filesystem::path examples(CHARTIS_EXAMPLES);
        const std::filesystem::path database = std::filesystem::path(folder.path().toStdString()) / "lofos.raf";
        Session session;
        BuildDatabase(session, examples / "lofos.txt", database);
        SheetRequest request;
        request.Database = database;
        request.MapFile = examples / "lofos.img";
        request.PaperSize = Paper::A3;
        request.Landscape = true;
        request.Title = QString::fromUtf8("Λόφος & <ρέμα>");
        request.Author = QStringLiteral("A. B.");
        request.Date = QStringLiteral("31/12/2026");
        request.Terrain.Contours = true;
        request.Terrain.Triangles = true;
        // Planned after the request is filled in; both paintings below then use the same
        // placement.
        const SheetPlacement placement = PlanSheet(request);
        const SheetLayout layout = LayoutSheet(request.PaperSize, request.Landscape);
        // A hundred units to the millimetre. A3 lying is 420 mm x 297 mm, so the 4200 x 2970
        // pixels asked for below are ten to the millimetre, each ten units wide.
        constexpr int SheetDotsPerInch = 2540;
        const double dotsPerMm = SheetDotsPerInch / 25.4;
        const QSize paper = PaperPixels(layout, dotsPerMm);
        // Holds references to the locals above, so it must not outlive this test. It is run twice
        // over the same session and request, once for each writer.
        const Painting sheet = [&](QPainter &painter) { PaintSheet(painter, dotsPerMm, session, request, placement); };
        const QByteArray streamed = ThroughStream(sheet, paper, SheetDotsPerInch);
        // The pictures could agree with the labels drawn as outlines, so the file itself is asked
        // for text elements and for the matrix of a turned one.
        QVERIFY(streamed.count("<text") > 100);
        QVERIFY(streamed.contains("transform=\"matrix("));
        const QImage ours = Rendered(streamed, QSize(4200, 2970));
        const QImage qts = Rendered(ThroughQt(sheet, paper, SheetDotsPerInch), QSize(4200, 2970));
        QVERIFY(!ours.isNull() && !qts.isNull());
        QVERIFY(Inked(ours) > 100000);
        const int64_t differing = Differing(ours, qts);
        // 4200 * 2970 / 50000 allows 249 pixels out of some twelve million, a stricter share than
        // for the single paintings.
        QVERIFY2(differing <= ours.width() * ours.height() / 50000,
                 qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    // Qt's writer keeps no clip; this one does, also under a turn.
    void aClipKeepsWhatLiesOutside()
    {
        // Three steps on one page: a black sheet cut to a box, a black square with clipping off,
        // and a white sheet cut to a turned square in the middle of the box.
        const QImage image = Rendered(ThroughStream([](QPainter &painter) {
                                          painter.setPen(Qt::NoPen);
                                          painter.setBrush(Qt::black);
                                          painter.setClipRect(QRectF(500, 400, 1000, 600));
                                          painter.drawRect(QRectF(0, 0, 2000, 1400));
                                          // The square in the lower left corner lies outside the
                                          // box, so it appears only if the clip is really let go.
                                          painter.setClipping(false);
                                          painter.drawRect(QRectF(0, 1300, 100, 100));
                                          painter.translate(1000, 700);
                                          painter.rotate(45);
                                          painter.setClipRect(QRectF(-50, -50, 100, 100));
                                          // A clip stays where the transform put it when it was
                                          // set. Resetting now lets the white rectangle cover the
                                          // whole page while the clip stays turned about (1000,
                                          // 700).
                                          painter.resetTransform();
                                          painter.setBrush(Qt::white);
                                          painter.drawRect(QRectF(0, 0, 2000, 1400));
                                      }),
                                      Size);
        QVERIFY(!image.isNull());
        auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)); };
        // Two points inside the box, two outside it, and one in the square drawn with clipping
        // off.
        QCOMPARE(grey(700, 500), 0);
        QCOMPARE(grey(1400, 900), 0);
        QCOMPARE(grey(400, 500), 255);
        QCOMPARE(grey(1600, 1100), 255);
        QCOMPARE(grey(50, 1350), 0);
        // The turned clip: its corners lie on the axes, 70 units out.
        QCOMPARE(grey(1000, 700), 255);
        // Half the diagonal is 50 * 1.414, about 70.7. This point is 60 out along an axis, inside
        // the turned square but outside an unturned one. The next is 50 out along both axes, which
        // makes 100 and lies outside.
        QCOMPARE(grey(1060, 700), 255);
        QCOMPARE(grey(1050, 650), 0);
    }

    // Each element goes to the device as it is painted: before the end,
    // all but the last buffer's worth is there.
    void writesAsItPaints()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        SvgStream svg(buffer, Size, DotsPerInch, QString(), QString());
        QPainter painter(&svg);
        painter.setPen(QPen(Qt::black, 2));
        qint64 before = 0;
        for (int k = 0; k < 100000; ++k) {
            // The end points repeat every 2000 lines. 50000 is 25 rounds of that, so both halves
            // of the loop paint the same lines.
            painter.drawLine(QLineF(k % 2000, 0, 2000 - k % 2000, 1400));
            if (k == 49999)
                before = bytes.size();
        }
        // More than 20 bytes for each of the 50000 lines painted so far, so they cannot all be
        // waiting in memory for the end.
        QVERIFY2(before > 1000000, qPrintable(QString::number(before)));
        const qint64 painted = bytes.size();
        QVERIFY(painter.end());
        // What end adds is at most one buffer of 64 KiB and a few closing tags.
        QVERIFY(bytes.size() - painted < 64 * 1024 + 100);
        // The second half weighs as much as the first, so the file comes to about twice what was
        // there at half time. The allowance covers the head of the file, which doubling counts
        // twice.
        QVERIFY(bytes.size() > 2 * before - 64 * 1024 - 100);
        QXmlStreamReader xml(bytes);
        int lines = 0;
        // The comparison adds 1 for each polyline that starts. The total must equal the number of
        // drawLine calls, so no line may be dropped or joined to another.
        while (!xml.atEnd())
            lines += xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("polyline");
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(lines, 100000);
    }

    // A write that fails ends the painting false, and nothing is written
    // after it.
    void aFailedWriteFailsTheEnd()
    {
        // At more than 20 bytes a line, as writesAsItPaints finds, 20000 lines need over 400000
        // bytes, so the 204800 here run out well before the last one.
        ShortDevice device(200 * 1024);
        SvgStream svg(device, Size, DotsPerInch, QString(), QString());
        QPainter painter(&svg);
        for (int k = 0; k < 20000; ++k)
            painter.drawLine(QLineF(k % 2000, 0, 2000 - k % 2000, 1400));
        // drawLine returns nothing, so the result of end is where the caller learns of the
        // failure.
        QVERIFY(!painter.end());
        QVERIFY(device.Taken <= 200 * 1024);
        QCOMPARE(device.WritesAfterRefusal, 0);
    }

    void aNumberNoSvgHoldsFailsTheEnd()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        SvgStream svg(buffer, Size, DotsPerInch, QString(), QString());
        QPainter painter(&svg);
        painter.drawLine(QLineF(0, 0, std::numeric_limits<double>::infinity(), 10));
        QVERIFY(!painter.end());
        // Looks through the whole file, so a title or a fixed text with these three letters in it
        // would fail this as well.
        QVERIFY(!bytes.contains("inf"));
    }

    // Any text, as a text, the title and the font's family: the file is
    // XML, and each holds what XML can hold of it.
    void anyTextIsXml_data()
    {
        // The text handed over, and what an XML reader must give back. Markup comes back
        // unchanged, as it is escaped and not removed.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("held");
        QTest::newRow("markup") << QStringLiteral("</text><script>x</script>")
                                << QStringLiteral("</text><script>x</script>");
        QTest::newRow("entities") << QStringLiteral("&amp; & &#0; <![CDATA[ ]]>")
                                  << QStringLiteral("&amp; & &#0; <![CDATA[ ]]>");
        QTest::newRow("quotes") << QStringLiteral("\"a\" 'b'") << QStringLiteral("\"a\" 'b'");
        // The controls that XML 1.0 cannot hold are dropped; \x7F and the C1 control after it are
        // allowed there and stay.
        QTest::newRow("controls") << QString::fromUtf8("a\x1B[2J\x07\x01\x7F\xC2\x85z")
                                  << QString::fromUtf8("a[2J\x7F\xC2\x85z");
        // Half a surrogate pair is no character and is dropped, while the whole pair of the row
        // "beyond the plane" is kept.
        QTest::newRow("lone surrogates") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00))
                                         << QStringLiteral("ab");
        QTest::newRow("non-characters") << QString::fromUtf8("x\xEF\xBF\xBE\xEF\xBF\xBFy") << QStringLiteral("xy");
        QTest::newRow("beyond the plane")
            << QString::fromUtf8("\xF0\x9F\x97\xBA map") << QString::fromUtf8("\xF0\x9F\x97\xBA map");
    }
    void anyTextIsXml()
    {
        QFETCH(QString, text);
        QFETCH(QString, held);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            // The block ends the painter and the stream before the bytes are read. The one text
            // goes in as title, description, font family and drawn text.
            SvgStream svg(buffer, Size, DotsPerInch, text, text);
            QPainter painter(&svg);
            QFont font(text);
            font.setPixelSize(40);
            painter.setFont(font);
            painter.drawText(QPointF(10, 100), text);
            QVERIFY(painter.end());
        }
        QXmlStreamReader xml(bytes);
        QString title, desc, shown, family;
        QStringList elements;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            elements << xml.name().toString();
            if (xml.name() == QLatin1String("text")) {
                // Read before readElementText, which moves the reader to the end tag, where the
                // attributes are gone.
                family = xml.attributes().value(QStringLiteral("font-family")).toString();
                shown += xml.readElementText();
            } else if (xml.name() == QLatin1String("title")) {
                title = xml.readElementText();
            } else if (xml.name() == QLatin1String("desc")) {
                desc = xml.readElementText();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Escaped markup reads back as text; an element of this name would mean that the text had
        // become part of the document.
        QVERIFY(!elements.contains(QStringLiteral("script")));
        QCOMPARE(title, held);
        QCOMPARE(desc, held);
        QCOMPARE(family, held);
        // The texts that the painter hands over in pieces, joined.
        QCOMPARE(shown, held);
    }
};

QTEST_MAIN(SvgStreamTest)
#include "svgstream_test.moc"
