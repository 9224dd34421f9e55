// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
// The sheet's fast lines and dots on an image, against Qt's own round-capped
// polylines and points: the same pixels inside and outside, a shade at
// most on the antialiased edges; and the same drawing, pixel for pixel,
// where they cannot go the fast way. The sheet's PNG writer, read back by
// Qt's image reader.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <QPicture>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ui/pngwriter.h"
#include "ui/rasterlines.h"

using chartis::RoundPens;

namespace {

const QColor Ink(180, 30, 60);
constexpr int Side = 160;

QImage Paper(int side = Side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// As the sheet drew its lines before: one round-capped, round-joined
// polyline each, or round points.
// The sheet clips its map to the map area, whose edges fall between pixels.
QRectF ClipOf(int side) { return QRectF(10.4, 12.6, side - 23.1, side - 20.9); }

QImage QtDrawn(const std::vector<QPolygonF> &lines, double width, bool dots, int side = Side)
{
    QImage image = Paper(side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (side != Side)
        painter.setClipRect(ClipOf(side));
    painter.setPen(QPen(Ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF &line : lines) {
        if (dots)
            painter.drawPoints(line);
        else
            painter.drawPolyline(line);
    }
    return image;
}

QImage FastDrawn(const std::vector<QPolygonF> &lines, double width, bool dots, int side = Side)
{
    QImage image = Paper(side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (side != Side)
        painter.setClipRect(ClipOf(side));
    RoundPens pens;
    if (dots)
        for (const QPolygonF &at : lines)
            pens.DrawDots(painter, Ink, width, at);
    else
        pens.DrawPolylines(painter, Ink, width, lines);
    return image;
}

int Difference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool AllAround(const QImage &image, int x, int y, QRgb value)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && image.pixel(px, py) != value)
                return false;
        }
    return true;
}

// A zigzag through rows of points, as a chain through a survey's records.
QPolygonF Zigzag(int rows = 6, int columns = 12)
{
    QPolygonF line;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            line << QPointF(12.3 + column * 11.7 + (column * 7 % 5) * 0.6, 15.2 + row * 22.1 + (column * 3 % 4) * 1.3);
    return line;
}

} // namespace

class RasterLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatQtDraws_data()
    {
        QTest::addColumn<std::vector<QPolygonF>>("lines");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<int>("side");
        const std::vector<QPolygonF> straight{{{10.5, 20.25}, {150.2, 20.25}}, {{20.3, 40.1}, {140.7, 130.9}}};
        const std::vector<QPolygonF> hairpin{{{20.4, 60.3}, {140.6, 70.1}, {25.2, 80.7}}};
        const std::vector<QPolygonF> square{{{30.5, 30.5}, {130.5, 30.5}, {130.5, 130.5}, {30.5, 130.5}, {30.5, 30.5}}};
        const std::vector<QPolygonF> repeated{{{40.2, 40.7}, {40.2, 40.7}},
                                              {{60.1, 80.3}, {100.9, 80.3}, {100.9, 80.3}}};
        const std::vector<QPolygonF> zigzag{Zigzag()};
        const std::vector<QPolygonF> dots{
            {{10.5, 10.5}, {30.13, 30.77}, {50.99, 70.01}, {100.5, 20.37}, {140.25, 140.6}}};
        // Thousands of lines and dots are drawn in bands of rows side by
        // side, clipped as the map is.
        const std::vector<QPolygonF> long_{Zigzag(30, 50), Zigzag(25, 40)};
        QPolygonF many;
        for (int k = 0; k < 3000; ++k)
            many << QPointF(15 + (k * 37 % 600) + (k % 7) * 0.13, 14 + (k * 53 % 630) + (k % 11) * 0.21);
        for (double width : {2.1, 4.13, 7.5}) {
            const QByteArray w = QByteArray::number(width);
            QTest::addRow("straight segments, %s wide", w.constData()) << straight << width << false << Side;
            QTest::addRow("a hairpin turn, %s wide", w.constData()) << hairpin << width << false << Side;
            QTest::addRow("a closed square, %s wide", w.constData()) << square << width << false << Side;
            QTest::addRow("points repeated, %s wide", w.constData()) << repeated << width << false << Side;
            QTest::addRow("a zigzag chain, %s wide", w.constData()) << zigzag << width << false << Side;
            QTest::addRow("dots, %s across", w.constData()) << dots << width << true << Side;
            QTest::addRow("long chains in bands, %s wide", w.constData()) << long_ << width << false << 660;
            QTest::addRow("many dots in bands, %s across", w.constData())
                << std::vector<QPolygonF>{many} << width << true << 660;
        }
    }
    void drawsWhatQtDraws()
    {
        QFETCH(std::vector<QPolygonF>, lines);
        QFETCH(double, width);
        QFETCH(bool, dots);
        QFETCH(int, side);
        const QImage expected = QtDrawn(lines, width, dots, side);
        const QImage drawn = FastDrawn(lines, width, dots, side);
        const QRgb ink = Ink.rgb(), white = QColor(Qt::white).rgb();
        int covered = 0, shaded = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb want = expected.pixel(x, y), got = drawn.pixel(x, y);
                // Inside a line: a shade off at most, where the edges of two
                // segments meet inside it (each blended over the other);
                // well away from every line: the same.
                if (AllAround(expected, x, y, ink))
                    QVERIFY2(Difference(got, ink) <= 64, qPrintable(QStringLiteral("inside at %1, %2").arg(x).arg(y)));
                if (AllAround(expected, x, y, white))
                    QVERIFY2(got == white, qPrintable(QStringLiteral("outside at %1, %2").arg(x).arg(y)));
                if (want != white)
                    ++covered;
                // On an edge: a shade of the same ink.
                const int difference = Difference(want, got);
                QVERIFY2(difference <= 100, qPrintable(QStringLiteral("%1 at %2, %3").arg(difference).arg(x).arg(y)));
                if (difference > 25)
                    ++shaded;
            }
        }
        QVERIFY(covered > 0);
        // Few edge pixels differ by more than a tenth of the scale.
        QVERIFY2(shaded * 20 <= covered, qPrintable(QStringLiteral("%1 of %2").arg(shaded).arg(covered)));
    }

    // Where the dots could not be copied pixel for pixel, or a pen is a
    // pixel or thinner (Qt's cosmetic stroker), the drawing is Qt's own.
    void elsewhereDrawsAsQtDraws_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<bool>("antialiased");
        QTest::addRow("a pixel wide") << 1.0 << false << true;
        QTest::addRow("thinner") << 0.6 << false << true;
        QTest::addRow("scaled") << 3.0 << true << true;
        QTest::addRow("not antialiased") << 3.0 << false << false;
    }
    void elsewhereDrawsAsQtDraws()
    {
        QFETCH(double, width);
        QFETCH(bool, scaled);
        QFETCH(bool, antialiased);
        const std::vector<QPolygonF> lines{Zigzag()};
        auto draw = [&](bool fast) {
            QImage image = Paper();
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, antialiased);
            if (scaled)
                painter.scale(0.5, 0.5);
            if (fast) {
                RoundPens pens;
                pens.DrawPolylines(painter, Ink, width, lines);
                pens.DrawDots(painter, Ink, width, lines.front());
            } else {
                painter.setPen(QPen(Ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.drawPolyline(lines.front());
                painter.drawPoints(lines.front());
            }
            painter.end();
            return image;
        };
        QCOMPARE(draw(true), draw(false));
    }

    // On a device that is no image (a recording, as a printer's preview
    // plays), the polylines and points go to it as they are.
    void aRecordingGetsThePolylines()
    {
        const std::vector<QPolygonF> lines{Zigzag()};
        QPicture recording;
        {
            QPainter painter(&recording);
            painter.setRenderHint(QPainter::Antialiasing, true);
            RoundPens pens;
            pens.DrawPolylines(painter, Ink, 4.5, lines);
        }
        QImage played = Paper();
        {
            QPainter painter(&played);
            painter.setRenderHint(QPainter::Antialiasing, true);
            recording.play(&painter);
        }
        QCOMPARE(played, QtDrawn(lines, 4.5, false));
    }

    // The rows are compressed in strips of 128 side by side: one strip,
    // one and a row, several.
    void pngReadsBackAsWritten_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addRow("Latin-1") << QStringLiteral("Plan, 1:500 - no") << QSize(253, 97);
        QTest::addRow("Greek") << QString::fromUtf8("Λόφος, τοπογραφικό") << QSize(253, 129);
        QTest::addRow("Latin-1 letters") << QString::fromUtf8("Café") << QSize(301, 700);
        QTest::addRow("a pixel") << QStringLiteral("dot") << QSize(1, 1);
    }
    void pngReadsBackAsWritten()
    {
        QFETCH(QString, title);
        QFETCH(QSize, size);
        // Every channel through all its values, in rows of odd length.
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x, (x * 7 + y * 13) % 256, (y * 5 + x / 3) % 256));
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(chartis::WritePng(buffer, image,
                                  {{QStringLiteral("Software"), QStringLiteral("chartis")},
                                   {QStringLiteral("Title"), title}}));
        buffer.close();
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        QBuffer in(&bytes);
        QImageReader reader(&in, "png");
        const QImage read = reader.read();
        QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(read.size(), image.size());
        QCOMPARE(read.convertToFormat(QImage::Format_RGB32), image);
        QCOMPARE(read.dotsPerMeterX(), 11811);
        QCOMPARE(read.dotsPerMeterY(), 11811);
        QCOMPARE(read.text(QStringLiteral("Title")), title);
        QCOMPARE(read.text(QStringLiteral("Software")), QStringLiteral("chartis"));
        QVERIFY(!read.hasAlphaChannel());
    }

    void aDeviceThatRefusesWritesFails()
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
        QVERIFY(!chartis::WritePng(buffer, image, {}));
        QVERIFY(bytes.isEmpty());
    }
};

QTEST_MAIN(RasterLinesTest)
#include "rasterlines_test.moc"
