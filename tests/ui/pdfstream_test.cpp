// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
//
// The PDF written as it is painted, against Qt's own PDF writer: the same
// drawing painted on both, rendered by poppler's pdftoppm at one
// resolution, differs only where the edges' antialiasing does (counted by
// ImageMagick's compare); pdftotext reads the same texts back from both,
// the Greek ones included, from fonts embedded as subsets; the page is the
// paper's to a hundredth of a point; a device that refuses a write makes
// the painting fail; hostile titles come back as themselves.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/build/databasebuild.h"
#include "core/export/sheet.h"
#include "core/map/session.h"
#include "ui/pdfstream.h"
#include "ui/sheetrender.h"

using namespace chartis;

namespace {

constexpr int DotsPerInch = 2540;
constexpr double DotsPerMm = DotsPerInch / 25.4;
// pdftoppm's resolution for the comparisons: a pixel is 0.17 mm.
constexpr int RenderDpi = 150;

std::filesystem::path ToPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

struct Run
{
    int Status = -1;
    QString Out, Err;
};

Run Start(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The first page at `RenderDpi`, `width` x `height` pixels from its top-left
// corner (Qt's writer rounds the page to whole points; the drawing starts
// at the same corner in both).
QImage Render(const QString &pdf, QSize pixels)
{
    const QString stem = pdf + QStringLiteral("-page");
    const Run run = Start(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(RenderDpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
         QString::number(pixels.width()), QStringLiteral("-H"), QString::number(pixels.height()), pdf, stem});
    if (run.Status != 0)
        return {};
    return QImage(stem + QStringLiteral(".png"));
}

// ImageMagick's count of pixels that differ by more than `fuzz`.
long DifferentPixels(const QString &one, const QString &other, const QString &fuzz)
{
    const Run run = Start(QStringLiteral("compare"),
                          {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"), fuzz, one, other,
                           QStringLiteral("null:")});
    // 0: alike, 1: different; the count goes to the standard error.
    if (run.Status != 0 && run.Status != 1)
        return -1;
    bool read = false;
    const long count = run.Err.trimmed().toLong(&read);
    return read ? count : -1;
}

long InkedPixels(const QImage &image)
{
    long inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 200 ? 1 : 0;
    return inked;
}

QStringList SortedLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    lines.sort();
    return lines;
}

// A device that takes `accepted` bytes and refuses the rest.
class RefusingDevice : public QIODevice
{
public:
    explicit RefusingDevice(qint64 accepted) : accepted_(accepted) { open(QIODevice::WriteOnly); }
    qint64 Taken() const { return taken_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (taken_ + size > accepted_)
            return -1;
        taken_ += size;
        return size;
    }

private:
    qint64 accepted_, taken_ = 0;
};

// Everything a sheet draws, and what it might: pens of every cap, join and
// dash, polylines, lines, points, paths with curves filled by both rules,
// rectangles, ellipses, a clip, texts upright, bold and turned (as along
// a contour), an image with alpha, a half-transparent fill.
void PaintScene(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(200, 30, 30), 60, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF({{500, 500}, {3000, 900}, {1500, 2000}}));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setColor(QColor(20, 120, 20));
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF({{500, 2500}, {3000, 2900}, {1500, 4000}}));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    pen.setStyle(Qt::DashLine);
    pen.setColor(QColor(20, 20, 200));
    painter.setPen(pen);
    painter.drawLine(QLineF(4000, 500, 9500, 500));
    pen.setStyle(Qt::DashDotLine);
    pen.setWidthF(30);
    painter.setPen(pen);
    painter.drawLine(QLineF(4000, 900, 9500, 1300));
    painter.setPen(QPen(Qt::black, 80, Qt::SolidLine, Qt::RoundCap));
    painter.drawPoints(QPolygonF({{4200, 1800}, {4600, 1800}, {5000, 1800}}));

    // A star crossing itself: even-odd leaves its middle empty, winding fills it.
    QPainterPath star;
    star.moveTo(1000, 5000);
    star.lineTo(2000, 8000);
    star.lineTo(3000, 5000);
    star.lineTo(500, 7000);
    star.lineTo(3500, 7000);
    star.closeSubpath();
    painter.setPen(QPen(Qt::black, 20));
    painter.setBrush(QColor(240, 180, 40));
    painter.drawPath(star);
    star.setFillRule(Qt::WindingFill);
    painter.drawPath(star.translated(3500, 0));
    QPainterPath curve;
    curve.moveTo(7500, 5000);
    curve.cubicTo(9500, 5000, 7500, 8000, 9500, 8000);
    curve.lineTo(7500, 8000);
    curve.closeSubpath();
    painter.drawPath(curve);

    painter.setBrush(QColor(30, 160, 200));
    painter.drawRect(QRectF(500, 8500, 2000, 1000));
    painter.drawEllipse(QRectF(3000, 8500, 2500, 1000));
    painter.setBrush(QColor(0, 0, 0, 100));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(6000, 8500, 1500, 1000));

    // Clipped: only the part inside the rectangle shows.
    painter.save();
    painter.setClipRect(QRectF(4000, 2500, 2000, 1500));
    painter.setPen(QPen(QColor(120, 0, 120), 100));
    painter.drawLine(QLineF(3500, 2000, 7000, 4500));
    painter.restore();

    QImage image(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 6, y * 12, 150, x < 10 ? 0 : 255));
    painter.drawImage(QRectF(6500, 2500, 3000, 1500), image);

    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(300);
    painter.setFont(font);
    painter.drawText(QPointF(500, 10500), QString::fromUtf8("Ισοδιάσταση 5 m, AVAWAY"));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QPointF(500, 11100), QString::fromUtf8("Τίτλος: Λόφος «Άγιος Ιωάννης»"));
    painter.save();
    painter.translate(8500, 10000);
    painter.rotate(-30);
    font.setBold(false);
    font.setPixelSize(200);
    painter.setFont(font);
    painter.setPen(QColor(160, 80, 20));
    painter.drawText(QRectF(-800, -150, 1600, 300), Qt::AlignCenter, QStringLiteral("345"));
    painter.restore();
}

} // namespace

class PdfStreamTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString database_, map_;

    // Both writers' PDFs of the same painting, and their renderings.
    struct Pair
    {
        QString Qt, Ours;
    };

    static void WriteQtPdf(const QString &path, const QPageSize &paper, QPageLayout::Orientation orientation,
                           const std::function<void(QPainter &)> &paint)
    {
        QPdfWriter pdf(path);
        pdf.setPageLayout(QPageLayout(paper, orientation, QMarginsF(0, 0, 0, 0)));
        pdf.setResolution(DotsPerInch);
        QPainter painter(&pdf);
        paint(painter);
    }

    static bool WriteOurPdf(const QString &path, QSize size, const QString &title,
                            const std::function<void(QPainter &)> &paint)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        PdfStream pdf(file, size, DotsPerInch, title, QString(), QStringLiteral("chartis"));
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        paint(painter);
        return painter.end();
    }

    // Renders both and says how many pixels differ beyond antialiasing.
    static void CompareRenderings(const Pair &pair, QSize pixels, long mostDifferent)
    {
        const QImage qtImage = Render(pair.Qt, pixels), ourImage = Render(pair.Ours, pixels);
        QCOMPARE(qtImage.size(), pixels);
        QCOMPARE(ourImage.size(), pixels);
        // Something is drawn: a comparison of two empty pages says nothing.
        QVERIFY2(InkedPixels(qtImage) > 2000, qPrintable(QString::number(InkedPixels(qtImage))));
        const QString qtPng = pair.Qt + QStringLiteral("-page.png"), ourPng = pair.Ours + QStringLiteral("-page.png");
        const long beyond = DifferentPixels(qtPng, ourPng, QStringLiteral("25%"));
        const long seen = DifferentPixels(qtPng, ourPng, QStringLiteral("3%"));
        const long any = DifferentPixels(qtPng, ourPng, QStringLiteral("0"));
        qInfo("of %d pixels %ld differ, %ld by more than 3%%, %ld by more than 25%%", pixels.width() * pixels.height(),
              any, seen, beyond);
        QVERIFY2(beyond >= 0 && seen >= 0 && any >= 0, "ImageMagick's compare did not run");
        QVERIFY2(beyond <= mostDifferent, qPrintable(QString::number(beyond)));
        // Antialiasing touches the edges only: a small part of the pixels.
        QVERIFY2(seen < pixels.width() * pixels.height() / 200, qPrintable(QString::number(seen)));
    }

    SheetRequest LofosRequest() const
    {
        SheetRequest request;
        request.Database = ToPath(database_);
        request.MapFile = ToPath(map_);
        request.Title = QString::fromUtf8("Λόφος «Άγιος Ιωάννης»");
        request.Author = QString::fromUtf8("Μαρία Παπαδοπούλου");
        request.Date = QStringLiteral("24/12/2026");
        request.Terrain.Contours = true;
        request.Terrain.Triangles = true;
        return request;
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"pdftoppm", "pdftotext", "pdfinfo", "pdffonts", "compare"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     "poppler-utils and ImageMagick are needed");
        QVERIFY(folder_.isValid());
        folder_.setAutoRemove(qEnvironmentVariableIsEmpty("KEEPTMP"));
        const QString examples = QStringLiteral(CHARTIS_EXAMPLES);
        database_ = folder_.filePath(QStringLiteral("lofos.raf"));
        map_ = examples + QStringLiteral("/lofos.img");
        Session session;
        BuildDatabase(session, ToPath(examples + QStringLiteral("/lofos.txt")), ToPath(database_));
    }

    // The lofos sheet, with its contours and triangles.
    void theSheetLooksAsQtsPdfOfIt()
    {
        const Pair pair{folder_.filePath(QStringLiteral("sheet-qt.pdf")),
                        folder_.filePath(QStringLiteral("sheet-ours.pdf"))};
        const SheetRequest request = LofosRequest();
        Session session;
        const SheetPlacement placement = ExportSheet(session, request, ToPath(pair.Ours), SheetFormat::Pdf);
        WriteQtPdf(pair.Qt, QPageSize(QPageSize::A4), QPageLayout::Portrait, [&](QPainter &painter) {
            Session copy;
            PaintSheet(painter, DotsPerMm, copy, request, placement, true);
        });
        // A4 at 150 dpi: 1240 x 1754 pixels, less the last row Qt's rounding
        // of the page to whole points leaves out.
        CompareRenderings(pair, QSize(1240, 1753), 20);

        // The same texts read back from both, the Greek ones as themselves.
        const Run qtText = Start(QStringLiteral("pdftotext"), {pair.Qt, QStringLiteral("-")});
        const Run ourText = Start(QStringLiteral("pdftotext"), {pair.Ours, QStringLiteral("-")});
        QCOMPARE(ourText.Status, 0);
        QCOMPARE(SortedLines(ourText.Out), SortedLines(qtText.Out));
        // (The title block breaks the title in two lines.)
        QVERIFY2(ourText.Out.contains(QString::fromUtf8("Λόφος «Άγιος")), qPrintable(ourText.Out));
        QVERIFY2(ourText.Out.contains(QString::fromUtf8("Ισοδιάσταση")), qPrintable(ourText.Out));

        // Every font embedded, as a subset, with the characters it stands for.
        const Run fonts = Start(QStringLiteral("pdffonts"), {pair.Ours});
        QCOMPARE(fonts.Status, 0);
        const QStringList rows = fonts.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!rows.isEmpty());
        static const QRegularExpression subset(QStringLiteral("^[A-Z]{6}\\+DejaVuSans\\S* .* yes yes yes "));
        for (const QString &row : rows)
            QVERIFY2(subset.match(row).hasMatch(), qPrintable(fonts.Out));

        // The document's information: title, author, creator.
        const Run info = Start(QStringLiteral("pdfinfo"), {pair.Ours});
        QCOMPARE(info.Status, 0);
        QVERIFY2(info.Out.contains(QString::fromUtf8("Title:           Λόφος «Άγιος Ιωάννης»\n")),
                 qPrintable(info.Out));
        QVERIFY2(info.Out.contains(QString::fromUtf8("Author:          Μαρία Παπαδοπούλου\n")), qPrintable(info.Out));
        QVERIFY2(info.Out.contains(QStringLiteral("Creator:         chartis\n")), qPrintable(info.Out));
        QVERIFY2(!info.Err.contains(QStringLiteral("rror")), qPrintable(info.Err));
    }

    // What a printer gets, the sheet painted whole and then played onto
    // it, is the sheet painted straight onto it (both on Qt's PDF printer,
    // which is what a print system's printer is on Linux).
    void aPrintersSheetIsTheSheetPaintedStraightOntoIt()
    {
        const Pair pair{folder_.filePath(QStringLiteral("printed-straight.pdf")),
                        folder_.filePath(QStringLiteral("printed-whole.pdf"))};
        const SheetRequest request = LofosRequest();
        const auto printer = [&request](const QString &path) {
            auto made = std::make_unique<QPrinter>(QPrinter::HighResolution);
            PreparePrinter(*made, request);
            made->setOutputFormat(QPrinter::PdfFormat);
            made->setOutputFileName(path);
            return made;
        };
        Session session;
        const SheetPlacement placement = PlanSheet(request);
        {
            const auto straight = printer(pair.Qt);
            QPainter painter(straight.get());
            PaintSheet(painter, straight->resolution() / MmPerInch, session, request, placement);
        }
        PrintWholeSheet(*printer(pair.Ours), session, request, placement);
        // A played picture places some texts and dots up to a printer's dot
        // (0.02 mm) away: a pixel of the rendering here and there.
        CompareRenderings(pair, QSize(1240, 1753), 1000);
        const Run straightText = Start(QStringLiteral("pdftotext"), {pair.Qt, QStringLiteral("-")});
        const Run wholeText = Start(QStringLiteral("pdftotext"), {pair.Ours, QStringLiteral("-")});
        QCOMPARE(wholeText.Status, 0);
        QCOMPARE(SortedLines(wholeText.Out), SortedLines(straightText.Out));
        QVERIFY2(wholeText.Out.contains(QString::fromUtf8("Ισοδιάσταση")), qPrintable(wholeText.Out));
    }

    // Every kind of thing the painter may be asked to draw.
    void everyPrimitiveLooksAsQtsPdfOfIt()
    {
        const Pair pair{folder_.filePath(QStringLiteral("scene-qt.pdf")),
                        folder_.filePath(QStringLiteral("scene-ours.pdf"))};
        // 100 x 120 mm: 10000 x 12000 device units.
        WriteQtPdf(pair.Qt, QPageSize(QSizeF(100, 120), QPageSize::Millimeter), QPageLayout::Portrait, PaintScene);
        QVERIFY(WriteOurPdf(pair.Ours, QSize(10000, 12000), QString(), PaintScene));
        CompareRenderings(pair, QSize(590, 708), 20);
        const Run qtText = Start(QStringLiteral("pdftotext"), {pair.Qt, QStringLiteral("-")});
        const Run ourText = Start(QStringLiteral("pdftotext"), {pair.Ours, QStringLiteral("-")});
        QCOMPARE(SortedLines(ourText.Out), SortedLines(qtText.Out));
        QVERIFY2(ourText.Out.contains(QString::fromUtf8("Τίτλος: Λόφος «Άγιος Ιωάννης»")), qPrintable(ourText.Out));
    }

    // The page is the paper's, to pdfinfo's hundredth of a point: a sheet
    // at 1:N measures true on paper.
    void thePageIsThePapersExactly_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("box");
        QTest::newRow("A4 upright") << int(Paper::A4) << false << QStringLiteral("0.00     0.00   595.28   841.89");
        QTest::newRow("A3 landscape") << int(Paper::A3) << true << QStringLiteral("0.00     0.00  1190.55   841.89");
    }
    void thePageIsThePapersExactly()
    {
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        QFETCH(QString, box);
        const QString path = folder_.filePath(QStringLiteral("paper.pdf"));
        SheetRequest request = LofosRequest();
        request.PaperSize = Paper(paper);
        request.Landscape = landscape;
        Session session;
        ExportSheet(session, request, ToPath(path), SheetFormat::Pdf);
        const Run info = Start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), path});
        QCOMPARE(info.Status, 0);
        static const QRegularExpression mediaBox(QStringLiteral("MediaBox: +([^\\n]+)"));
        const auto match = mediaBox.match(info.Out);
        QVERIFY2(match.hasMatch(), qPrintable(info.Out));
        QCOMPARE(match.captured(1).simplified(), box.simplified());
        QVERIFY2(info.Out.contains(QStringLiteral("Pages:           1\n")), qPrintable(info.Out));
    }

    // However few bytes the device takes, the painting fails, and never
    // says it worked; a device that takes them all gets a whole file.
    void aRefusedWriteFailsThePainting_data()
    {
        QTest::addColumn<qint64>("accepted");
        QTest::newRow("nothing") << qint64(0);
        QTest::newRow("the header") << qint64(10);
        QTest::newRow("part of the page") << qint64(3000);
        QTest::newRow("all but the end") << qint64(-100);
    }
    void aRefusedWriteFailsThePainting()
    {
        QFETCH(qint64, accepted);
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        {
            PdfStream pdf(whole, QSize(10000, 12000), DotsPerInch, QStringLiteral("T"), QString(), QString());
            QPainter painter(&pdf);
            PaintScene(painter);
            QVERIFY(painter.end());
        }
        QVERIFY(whole.size() > 3000);
        RefusingDevice device(accepted >= 0 ? accepted : whole.size() + accepted);
        PdfStream pdf(device, QSize(10000, 12000), DotsPerInch, QStringLiteral("T"), QString(), QString());
        QPainter painter;
        QVERIFY(painter.begin(&pdf) || accepted < 100);
        if (painter.isActive()) {
            PaintScene(painter);
            QVERIFY(!painter.end());
        }
        QVERIFY(device.Taken() < whole.size());
    }

    // Titles and authors that would break a PDF's strings, or a terminal
    // that shows pdfinfo's lines, come back as themselves, controls left out.
    void hostileTitlesComeBackAsThemselves_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("brackets") << QStringLiteral("a) (b \\ c)") << QStringLiteral("a) (b \\ c)");
        QTest::newRow("unbalanced") << QStringLiteral("((((") << QStringLiteral("((((");
        QTest::newRow("markup") << QStringLiteral("</title><script>x</script>")
                                << QStringLiteral("</title><script>x</script>");
        QTest::newRow("pdf words") << QStringLiteral(">> endobj trailer << /Root 1 0 R >>")
                                   << QStringLiteral(">> endobj trailer << /Root 1 0 R >>");
        QTest::newRow("terminal") << QStringLiteral("a\x1b]0;owned\x07"
                                                    "b\x1b[2J")
                                  << QStringLiteral("a]0;ownedb[2J");
        QTest::newRow("Greek and quotes")
            << QString::fromUtf8("«Λόφος» \"1\" 'α'") << QString::fromUtf8("«Λόφος» \"1\" 'α'");
        QTest::newRow("line ends") << QStringLiteral("one\ntwo\rthree") << QStringLiteral("one two three");
        QTest::newRow("beyond the plane")
            << QString::fromUtf8("χάρτης 🗺 ok") << QString::fromUtf8("χάρτης 🗺 ok");
    }
    void hostileTitlesComeBackAsThemselves()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        const QString path = folder_.filePath(QStringLiteral("titled.pdf"));
        SheetRequest request = LofosRequest();
        request.Terrain = {};
        request.Title = title;
        request.Author = title;
        Session session;
        ExportSheet(session, request, ToPath(path), SheetFormat::Pdf);
        const Run info = Start(QStringLiteral("pdfinfo"), {path});
        QCOMPARE(info.Status, 0);
        QVERIFY2(!info.Err.contains(QStringLiteral("rror")), qPrintable(info.Err));
        QVERIFY2(info.Out.contains(QStringLiteral("Title:           ") + shown + QLatin1Char('\n')),
                 qPrintable(info.Out));
        QVERIFY2(info.Out.contains(QStringLiteral("Author:          ") + shown + QLatin1Char('\n')),
                 qPrintable(info.Out));
        QVERIFY2(info.Out.contains(QStringLiteral("Pages:           1\n")), qPrintable(info.Out));
    }
};

QTEST_MAIN(PdfStreamTest)
#include "pdfstream_test.moc"
