// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
// The index contours' labels: where they stand on the line, which way up,
// and the gap they leave in the line beneath them.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTest>

#include <cmath>

#include "ui/contourlabel.h"

class ContourLabelTest : public QObject
{
    Q_OBJECT

private slots:
    // The label stands on the longest segment, centred, along it, and
    // never upside down (y down: a segment drawn from right to left or
    // upwards-left turns the text round).
    void standsOnTheLongestSegmentUpright_data()
    {
        QTest::addColumn<QPolygonF>("line");
        QTest::addColumn<int>("segment");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("angle");
        QTest::addRow("rightwards") << QPolygonF{{0, 0}, {10, 0}, {110, 0}} << 1 << QPointF(60, 0) << 0.0;
        QTest::addRow("leftwards") << QPolygonF{{200, 50}, {100, 50}} << 0 << QPointF(150, 50) << 0.0;
        QTest::addRow("down the screen") << QPolygonF{{0, 0}, {0, 100}} << 0 << QPointF(0, 50) << 90.0;
        QTest::addRow("up the screen") << QPolygonF{{0, 100}, {0, 0}} << 0 << QPointF(0, 50) << 90.0;
        QTest::addRow("up to the left") << QPolygonF{{100, 100}, {0, 0}} << 0 << QPointF(50, 50) << -45.0;
        QTest::addRow("up to the right, second longest first")
            << QPolygonF{{0, 0}, {0, 80}, {100, -20}} << 1 << QPointF(50, 30) << 45.0;
    }
    void standsOnTheLongestSegmentUpright()
    {
        QFETCH(QPolygonF, line);
        QFETCH(int, segment);
        QFETCH(QPointF, centre);
        QFETCH(double, angle);
        const auto place = chartis::PlaceContourLabel(line, 40);
        QVERIFY(place.has_value());
        QCOMPARE(place->Segment, qsizetype{segment});
        QVERIFY(std::hypot(place->Centre.x() - centre.x(), place->Centre.y() - centre.y()) < 1e-9);
        // The same direction, whichever of the two ways it is written.
        const double a = place->Angle * M_PI / 180, b = angle * M_PI / 180;
        QVERIFY2(std::fabs(std::sin(a - b)) < 1e-9 && std::cos(a - b) > 0, qPrintable(QString::number(place->Angle)));
        // Upright: the text's baseline runs left to right on the screen.
        QVERIFY(std::cos(a) >= -1e-12);
        QVERIFY(std::cos(a) > 1e-12 || std::sin(a) > 0);
        // The gap is the label's width, about its centre, on the segment.
        QVERIFY(std::fabs(QLineF(place->GapFrom, place->GapTo).length() - 40) < 1e-9);
        const QPointF middle = (place->GapFrom + place->GapTo) / 2;
        QVERIFY(std::hypot(middle.x() - centre.x(), middle.y() - centre.y()) < 1e-9);
    }

    void noLabelWhereNoSegmentHoldsIt()
    {
        QVERIFY(!chartis::PlaceContourLabel(QPolygonF{{0, 0}, {30, 0}, {30, 30}, {0, 30}}, 40).has_value());
        QVERIFY(!chartis::PlaceContourLabel(QPolygonF{{0, 0}}, 1).has_value());
        QVERIFY(!chartis::PlaceContourLabel(QPolygonF{}, 1).has_value());
    }

    // Drawn: the line on both sides, its level's digits in the middle,
    // and nothing of the line between the text and the gap's ends.
    void theTextInterruptsTheLine()
    {
        QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        const QFontMetricsF metrics(font, &image);
        const QColor brown(168, 84, 0);
        const QPolygonF line{{10, 20}, {290, 20}};
        {
            QPainter painter(&image);
            QPen pen(brown, 2);
            pen.setCapStyle(Qt::FlatCap);
            chartis::DrawLabelledContour(painter, line, QStringLiteral("120"), font, metrics, pen, brown);
        }
        auto inked = [&](int x0, int x1, int y0, int y1) {
            int count = 0;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            return count;
        };
        const double width = metrics.horizontalAdvance(QStringLiteral("120")) + metrics.height() * 0.4;
        const int gapFrom = static_cast<int>(std::ceil(150 - width / 2)), gapTo = static_cast<int>(150 + width / 2);
        QVERIFY(inked(12, gapFrom - 2, 19, 20) > 0);
        QCOMPARE(inked(12, gapFrom - 2, 19, 20), 2 * (gapFrom - 2 - 12 + 1)); // the line, unbroken
        QVERIFY(inked(gapTo + 2, 288, 19, 20) == 2 * (288 - gapTo - 2 + 1));
        // The padding between the gap's end and the text: blank.
        const int padding = static_cast<int>(metrics.height() * 0.2);
        QCOMPARE(inked(gapFrom + 1, gapFrom + padding - 1, 0, 39), 0);
        QCOMPARE(inked(gapTo - padding + 1, gapTo - 1, 0, 39), 0);
        // The digits, between.
        QVERIFY(inked(gapFrom + padding, gapTo - padding, 10, 30) > 20);
    }
};

QTEST_MAIN(ContourLabelTest)
#include "contourlabel_test.moc"
