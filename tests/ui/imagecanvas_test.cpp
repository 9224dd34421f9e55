// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QFontMetricsF>
#include <QPainter>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <initializer_list>
#include <limits>

#include "ui/imagecanvas.h"
#include "ui/twips.h"

using chartis::ImageCanvas;

namespace {

// Twips of a pixel's top-left corner at 15 twips per pixel.
constexpr int32_t Px(int pixels) { return pixels * 15; }

// Decodes each literal as UTF-8, so the data rows below can hold Greek and other non-Latin text as
// it is typed.
QStringList Texts(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

QColor PixelAt(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

// The pixels of the image that are not `background`.
QList<QPoint> Marked(const QImage &image, const QColor &background)
{
    // Points are collected row by row from the top, and from left to right in a row. The tests
    // compare the result with a whole list, so an extra mark fails them as surely as a missing
    // one. An empty list means that the image is all background.
    QList<QPoint> marked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                marked << QPoint(x, y);
    return marked;
}

} // namespace

// Each test draws on a canvas of its own and reads the pixels back from Image(). What the tests
// share is the twips factor, which is global: it is 15 from initTestCase() on, and the tests that
// change it put 15 back at their end, because Px() and the expected values elsewhere are written
// for 15.
class ImageCanvasTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once, before the first test. Px() multiplies by a fixed 15, so the
    // canvas has to convert with the same factor.
    void initTestCase() { chartis::SetTwipsPerPixel(15); }

    void twipsToPixels_data()
    {
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("one pixel") << 15.0 << 15.0 << 1;
        QTest::newRow("under half a pixel") << 15.0 << 7.0 << 0;
        QTest::newRow("over half a pixel") << 15.0 << 8.0 << 1;
        // -8 / 15 is -0.53 and must give -1: negative values go to the nearest pixel too, where a
        // plain cast to int would cut them to 0.
        QTest::newRow("negative") << 15.0 << -8.0 << -1;
        // 400 / 15 is 26.67 and rounds up to 27. The same 400 twips at 12 a pixel are 33.33, which
        // rounds down to 33.
        QTest::newRow("canvas margin") << 15.0 << 400.0 << 27;
        QTest::newRow("full hd width") << 15.0 << 28800.0 << 1920;
        QTest::newRow("120 dpi") << 12.0 << 400.0 << 33;
        QTest::newRow("72 dpi") << 20.0 << 400.0 << 20;
    }
    void twipsToPixels()
    {
        QFETCH(double, twipsPerPixel);
        QFETCH(double, twips);
        QFETCH(int, pixels);
        chartis::SetTwipsPerPixel(twipsPerPixel);
        QCOMPARE(chartis::TwipsToPixels(twips), pixels);
        // The way back starts from the rounded pixel, so it does not return the twips of the row:
        // 400 twips become 27 pixels, and those are 405 twips.
        QCOMPARE(chartis::PixelsToTwips(pixels), pixels * twipsPerPixel);
        chartis::SetTwipsPerPixel(15);
    }

    // Whole twips land on the pixel that TwipsToPixels gives, at the
    // common 15 twips a pixel and at another factor.
    void wholeTwipsLandWhereTwipsToPixelsSays()
    {
        for (double factor : {15.0, 12.0}) {
            chartis::SetTwipsPerPixel(factor);
            ImageCanvas canvas;
            canvas.resize(80, 80);
            // x climbs while y falls, so a mix-up of the two axes would show. The largest
            // coordinate, 899 twips, is pixel 60 at 15 twips a pixel and pixel 75 at 12, both
            // inside the 78 pixels that an 80-pixel canvas has within its border.
            for (int32_t twips = 0; twips < 900; ++twips) {
                // Without this the points of earlier rounds would still be marked, and the
                // comparison with a single expected pixel would fail.
                canvas.ClearCanvas();
                canvas.SetPoint(twips, 899 - twips, QColor(250, 0, 0));
                const QList<QPoint> marked = Marked(canvas.Image(), canvas.BackgroundColour());
                const QPoint expected(chartis::TwipsToPixels(twips), chartis::TwipsToPixels(899 - twips));
                QVERIFY2(marked == QList<QPoint>{expected},
                         qPrintable(QStringLiteral("%1 twips at %2 a pixel").arg(twips).arg(factor)));
            }
        }
        chartis::SetTwipsPerPixel(15);
    }

    // The conversion of whole twips without a division is the general one
    // over the whole 32-bit range: a stride prime to 30 meets every place
    // a twip can have within its pixel, and the ends and zero are tried
    // with their neighbours.
    void wholeTwipsConvertAsTheGeneralConversionDoes()
    {
        chartis::SetTwipsPerPixel(15);
        // Compares the two conversions for one value. Both loops below go through it, and on a
        // failure they print the twips that differ.
        auto same = [](int32_t twips) { return chartis::WholeTwipsToPixels(twips) == chartis::TwipsToPixels(twips); };
        constexpr int64_t stride = 4099;
        int64_t tried = 0;
        // The counter has 64 bits because the last step goes past the largest 32-bit value. In an
        // int32_t that step would overflow, and the condition would hold for every value.
        for (int64_t twips = std::numeric_limits<int32_t>::min(); twips <= std::numeric_limits<int32_t>::max();
             twips += stride, ++tried)
            QVERIFY2(same(static_cast<int32_t>(twips)), qPrintable(QString::number(twips)));
        // Around the two ends about half of the 121 neighbours lie outside the 32-bit range. The
        // check inside the loop drops them before the cast, which would otherwise change them to
        // other numbers.
        for (int64_t centre :
             {int64_t{std::numeric_limits<int32_t>::min()}, int64_t{0}, int64_t{std::numeric_limits<int32_t>::max()}})
            for (int64_t twips = centre - 60; twips <= centre + 60; ++twips)
                if (twips >= std::numeric_limits<int32_t>::min() && twips <= std::numeric_limits<int32_t>::max())
                    QVERIFY2(same(static_cast<int32_t>(twips)), qPrintable(QString::number(twips)));
        // Shows that the sweep really ran through the range: 2^32 values in strides of 4099 make
        // about 1,047,800 tries.
        QVERIFY(tried > 1000000);
        // 2147483647 / 15 is 143165576.47, which rounds down. The other end, -2147483648 / 15, is
        // -143165576.53 and rounds away from zero, so the two results differ by one in size.
        QCOMPARE(chartis::WholeTwipsToPixels(std::numeric_limits<int32_t>::max()), 143165576);
        QCOMPARE(chartis::WholeTwipsToPixels(std::numeric_limits<int32_t>::min()), -143165577);
    }

    void clearErasesToThePaletteHighlightedTextColour()
    {
        ImageCanvas canvas;
        QPalette palette = canvas.palette();
        // The colour is set before anything is drawn, and it is unlike the usual white, so a
        // background fixed in the canvas instead of taken from the palette would be noticed.
        palette.setColor(QPalette::HighlightedText, QColor(10, 20, 30));
        canvas.setPalette(palette);
        canvas.resize(60, 40);
        canvas.SetPenWidth(2);
        canvas.DrawLine(Px(0), Px(0), Px(50), Px(30), QColor(250, 0, 0));
        canvas.SetPoint(Px(40), Px(5));
        canvas.PrintLine(QString::fromUtf8("Κ"));
        // Makes sure that the line and the letter left marks. Otherwise the empty list expected
        // after ClearCanvas() would prove nothing.
        QVERIFY(!Marked(canvas.Image(), QColor(10, 20, 30)).isEmpty());

        canvas.ClearCanvas();
        QCOMPARE(canvas.Image().size(), QSize(58, 38)); // inside the 1-pixel border
        QCOMPARE(Marked(canvas.Image(), QColor(10, 20, 30)), QList<QPoint>());
        // PrintLine() had left the position one line lower, so the origin found here comes from
        // the clearing.
        QCOMPARE(canvas.CurrentPosition(), QPointF(0, 0));
        QCOMPARE(canvas.BackgroundColour(), QColor(10, 20, 30));
        QCOMPARE(canvas.PenWidth(), 2); // clearing keeps the pen
    }

    void pointIsOnePixelAndBecomesTheCurrentPosition()
    {
        ImageCanvas canvas;
        canvas.resize(40, 40);
        canvas.ClearCanvas();
        // No colour is given here, and the pixel is expected black.
        canvas.SetPoint(Px(10), Px(20));
        QCOMPARE(Marked(canvas.Image(), canvas.BackgroundColour()), QList<QPoint>{QPoint(10, 20)});
        QCOMPARE(PixelAt(canvas.Image(), 10, 20), QColor(Qt::black));
        QCOMPARE(canvas.CurrentPosition(), QPointF(Px(10), Px(20)));

        canvas.SetPoint(Px(3), Px(4), QColor(0, 200, 0));
        QCOMPARE(PixelAt(canvas.Image(), 3, 4), QColor(0, 200, 0));
        // Two marks are left: the second SetPoint() added its pixel and kept the first one.
        QCOMPARE(Marked(canvas.Image(), canvas.BackgroundColour()).size(), 2);
    }

    void lineHasThePenWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("1 pixel, across") << 1 << true;
        QTest::newRow("1 pixel, down") << 1 << false;
        QTest::newRow("2 pixels, across") << 2 << true;
        QTest::newRow("2 pixels, down") << 2 << false;
    }
    void lineHasThePenWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, horizontal);
        ImageCanvas canvas;
        // 102 pixels less the border on both sides leave an image of 100 by 100, which the loop
        // below crosses from edge to edge.
        canvas.resize(102, 102);
        canvas.ClearCanvas();
        canvas.SetPenWidth(width);
        if (horizontal)
            canvas.DrawLine(Px(10), Px(50), Px(90), Px(50), QColor(250, 0, 0));
        else
            canvas.DrawLine(Px(50), Px(10), Px(50), Px(90), QColor(250, 0, 0));
        const QImage &image = canvas.Image();
        // Across the middle of the line: exactly `width` red pixels, no shades.
        int red = 0;
        // The scan runs at right angles to the line: down column 40 for a horizontal one, along
        // row 40 for a vertical one. 40 lies well between the ends at 10 and 90, so the shape of
        // the line's ends has no part in the count.
        for (int i = 0; i < 100; ++i) {
            const QColor colour = horizontal ? image.pixelColor(40, i) : image.pixelColor(i, 40);
            if (colour == QColor(250, 0, 0))
                ++red;
            else
                QCOMPARE(colour, canvas.BackgroundColour());
        }
        // Counts the pixels but leaves open on which side of the coordinate the second pixel of a
        // 2-pixel line falls.
        QCOMPARE(red, width);
        QCOMPARE(canvas.CurrentPosition(), horizontal ? QPointF(Px(90), Px(50)) : QPointF(Px(50), Px(90)));
    }

    void lineWithoutColourUsesTheForeground()
    {
        ImageCanvas canvas;
        canvas.resize(40, 40);
        canvas.ClearCanvas();
        // With no colour in the optional, the line has to take ForegroundColour(), which the test
        // also pins to black.
        canvas.DrawLine(Px(2), Px(5), Px(30), Px(5), std::nullopt);
        QCOMPARE(PixelAt(canvas.Image(), 15, 5), canvas.ForegroundColour());
        QCOMPARE(canvas.ForegroundColour(), QColor(Qt::black));
    }

    void lineToStartsAtTheCurrentPositionAndMovesIt()
    {
        ImageCanvas canvas;
        canvas.resize(60, 60);
        canvas.ClearCanvas();
        canvas.SetPoint(Px(5), Px(5));
        // The first call starts at the point set above, the second at the end of the first, so the
        // two lines form a corner at pixel (40, 5).
        canvas.DrawLineTo(Px(40), Px(5), QColor(0, 0, 250));
        canvas.DrawLineTo(Px(40), Px(40), QColor(0, 200, 200));
        QCOMPARE(canvas.CurrentPosition(), QPointF(Px(40), Px(40)));
        const QImage &image = canvas.Image();
        QCOMPARE(PixelAt(image, 20, 5), QColor(0, 0, 250));
        QCOMPARE(PixelAt(image, 40, 20), QColor(0, 200, 200));
        // Pixel (20, 20) is on the diagonal from (5, 5) to (40, 40). It would be coloured if the
        // second line had started at the first point because the position had not moved.
        QCOMPARE(PixelAt(image, 20, 20), canvas.BackgroundColour());
    }

    void printLineGoesToTheLeftEdgeOneLineLower()
    {
        ImageCanvas canvas;
        canvas.resize(200, 100);
        canvas.ClearCanvas();
        const double line = canvas.TextLineHeight();
        // The height is in twips, as the positions are, so it can be added to Px(10) below. This
        // bound asks for at least 8 pixels.
        QVERIFY(line >= Px(8));

        canvas.SetPoint(Px(50), Px(10));
        canvas.PrintLine(QString::fromUtf8("ΥΠΟΜΝΗΜΑ"));
        QCOMPARE(canvas.CurrentPosition(), QPointF(0, Px(10) + line));
        // The text lies right of and below the point, within one line.
        const QList<QPoint> marked = Marked(canvas.Image(), canvas.BackgroundColour());
        // The loop below would pass on an empty list, and the point set above is itself one mark.
        // More than 20 pixels show that text was drawn.
        QVERIFY(marked.size() > 20);
        for (const QPoint &pixel : marked) {
            QVERIFY2(pixel.x() >= 50 && pixel.y() >= 10 && pixel.y() < 10 + line / 15,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(pixel.x()).arg(pixel.y())));
        }

        // A copy, so that the print that follows cannot change what it is compared with.
        const QImage before = canvas.Image().copy();
        // An empty text draws nothing but still moves the position down by one line, like a blank
        // line.
        canvas.PrintLine(QString());
        QCOMPARE(canvas.CurrentPosition(), QPointF(0, Px(10) + 2 * line));
        QCOMPARE(canvas.Image(), before);
    }

    // PrintLine keeps the glyphs of the texts it has drawn; what it draws
    // stays what drawText draws at the same baseline, the first time and
    // the next, past the texts it keeps, and for a text that needs a
    // second font.
    void printedTextIsWhatDrawTextDraws_data()
    {
        QTest::addColumn<QStringList>("texts");
        // "K" and "+ο" come twice in the list, so their second printing can use the glyphs that
        // were kept from the first.
        QTest::newRow("symbols") << Texts({"K", "Π", "+ο", "Σ", "K", "+ο"});
        QTest::newRow("elevations") << Texts({"1234.5", "-12.25", "0", "1234.5"});
        QTest::newRow("legend lines") << Texts({"     YΠΟΜΝΗΜΑ", "  Λ = καλύβα (3)", " +ο = εκκλησία (5)"});
        QTest::newRow("another font's glyphs") << Texts({"K \u6c34 \u2603", "K \u6c34 \u2603"});
        // Texts past the kept ones are drawn as they come, new ones and
        // those seen before alike.
        QStringList many;
        // Each i gives a different text, 0.5, 7.5, 14.5 and so on, so the list outgrows the number
        // of texts kept by 200, whatever that limit is. The texts added after the loop include an
        // early one again: 7.5 is what i = 1 gave.
        for (qsizetype i = 0; i < ImageCanvas::MostLaidOutTexts + 200; ++i)
            many << QString::number(double(i) * 7 + 0.5);
        many << Texts({"7.5", "14693.5", "Κ", "21700.5", "Κ 水"});
        QTest::newRow("more texts than are kept") << many;
    }
    void printedTextIsWhatDrawTextDraws()
    {
        QFETCH(QStringList, texts);
        ImageCanvas canvas;
        canvas.resize(400, 300);
        canvas.ClearCanvas();
        // The reference starts as a copy of the cleared canvas, so both images have the same size,
        // format and background, and the final comparison can ask for equality in every pixel.
        QImage expected = canvas.Image().copy();
        QPainter painter(&expected);
        painter.setFont(canvas.TextFont());
        painter.setPen(canvas.ForegroundColour());
        // SetPoint() gives the top of the text, while drawText() wants the baseline, which is one
        // ascent lower. The metrics are taken for the image itself, because font sizes depend on
        // the resolution of the device.
        const double ascent = QFontMetricsF(canvas.TextFont(), &expected).ascent();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Spreads the texts over the image, with the same places in each run: i = 9 gives x =
            // 333 % 300 = 33 and y = 477 % 250 = 227. Texts may overlap, so both images must be
            // drawn in the same order.
            const int x = int(i * 37 % 300), y = int(i * 53 % 250);
            // Used to move the current position. The point is in the background colour, but it can
            // still wipe a pixel of an earlier text, so the fillRect() below does the same to the
            // reference.
            canvas.SetPoint(Px(x), Px(y), canvas.BackgroundColour());
            canvas.PrintLine(texts[i]);
            painter.fillRect(QRect(x, y, 1, 1), canvas.BackgroundColour());
            painter.drawText(QPointF(x, y + ascent), texts[i]);
        }
        painter.end();
        QCOMPARE(canvas.Image(), expected);
    }

    void keepsItsDrawingThroughHideAndShow()
    {
        QWidget window;
        // The window is the parent and deletes the canvas, so the test does not.
        auto *canvas = new ImageCanvas(&window);
        canvas->setGeometry(0, 0, 80, 60);
        window.resize(100, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        canvas->ClearCanvas();
        canvas->SetPenWidth(2);
        canvas->DrawLine(Px(10), Px(20), Px(60), Px(20), QColor(250, 0, 0));

        window.hide();
        canvas->SetPenWidth(1);
        canvas->SetPoint(Px(30), Px(40), QColor(0, 200, 0)); // drawn while hidden
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // On screen: the drawing area starts inside the 1-pixel border.
        const QImage shown = canvas->grab().toImage();
        QCOMPARE(shown.pixelColor(1 + 35, 1 + 20), QColor(250, 0, 0));
        QCOMPARE(shown.pixelColor(1 + 30, 1 + 40), QColor(0, 200, 0));
        QCOMPARE(shown.pixelColor(1 + 35, 1 + 30), canvas->BackgroundColour());
        // Image() has no border, so the pixel that was at 1 + 35, 1 + 20 in the grabbed widget is
        // at 35, 20 here.
        QCOMPARE(canvas->Image().pixelColor(35, 20), QColor(250, 0, 0));
    }

    void resizeKeepsWhatIsDrawn()
    {
        ImageCanvas canvas;
        canvas.resize(42, 42);
        canvas.ClearCanvas();
        canvas.SetPoint(Px(10), Px(10), QColor(200, 0, 200));
        canvas.SetPoint(Px(35), Px(35), QColor(200, 0, 200));

        canvas.resize(82, 62); // hidden: the image follows at the next use
        const QImage &grown = canvas.Image();
        QCOMPARE(grown.size(), QSize(80, 60));
        QCOMPARE(grown.pixelColor(10, 10), QColor(200, 0, 200));
        QCOMPARE(grown.pixelColor(35, 35), QColor(200, 0, 200));
        QCOMPARE(grown.pixelColor(70, 50), canvas.BackgroundColour());

        // Shrinking cuts at the right and the bottom: the point at (10, 10) stays in place, while
        // the one at (35, 35) lies outside the new 20 by 20 image.
        canvas.resize(22, 22);
        QCOMPARE(canvas.Image().size(), QSize(20, 20));
        QCOMPARE(canvas.Image().pixelColor(10, 10), QColor(200, 0, 200));
    }

    void pressGivesTwipsOfTheDrawingArea_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
        QTest::newRow("right with shift") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("middle with ctrl and alt")
            << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier);
    }
    void pressGivesTwipsOfTheDrawingArea()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ImageCanvas canvas;
        canvas.resize(100, 100);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QSignalSpy pressed(&canvas, &ImageCanvas::CanvasPressed);
        // The press is given in widget coordinates. Less the 1-pixel border, (11, 21) is pixel
        // (10, 20) of the drawing area, and at 15 twips a pixel the signal must carry 150 and 300.
        QTest::mousePress(&canvas, button, modifiers, QPoint(11, 21));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed[0][0].value<Qt::MouseButton>(), button);
        QCOMPARE(pressed[0][1].value<Qt::KeyboardModifiers>(), modifiers);
        QCOMPARE(pressed[0][2].toFloat(), 150.0f);
        QCOMPARE(pressed[0][3].toFloat(), 300.0f);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ImageCanvasTest)
#include "imagecanvas_test.moc"
