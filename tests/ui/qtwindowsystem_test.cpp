// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "core/map/windowsystem.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/qtwindowsystem.h"
#include "ui/twips.h"

using chartis::Colour;
using chartis::Target;
using chartis::TwipsRect;

// Drives the window system through calls that name a target and give places in twips, then reads
// the outcome back in pixels from the widgets of a real form. Every test builds its own form and
// scale label first and the window system over them, so nothing drawn or set on one form carries
// into the next test. Two things are shared by the whole process: the twips-per-pixel ratio, set
// once before the first test, and Qt's stack of override cursors, emptied after each one.
class QtWindowSystemTest : public QObject
{
    Q_OBJECT

private slots:
    // The expected pixel figures written out below rest on this ratio: 9000 twips are 600 pixels.
    void initTestCase() { chartis::SetTwipsPerPixel(15); }
    void cleanup()
    {
        // Each restore takes only one cursor off Qt's stack, hence the loop. A failed check
        // returns from its test at once, and a crosshair left behind would spoil the tests after
        // it.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void canvasPlacesAreOuterSizesInTwips_data()
    {
        QTest::addColumn<Target>("target");
        QTest::newRow("map canvas") << Target::MapCanvas;
        QTest::newRow("legend canvas") << Target::LegendCanvas;
    }
    void canvasPlacesAreOuterSizesInTwips()
    {
        QFETCH(Target, target);
        chartis::Form2 form;
        QLabel scale;
        chartis::QtWindowSystem windows(form, scale);
        // None of the four values is a multiple of 15 (5184 twips are 345.6 pixels), so the canvas
        // must round just as TwipsRect does.
        windows.SetWidth(target, 5184);
        windows.SetHeight(target, 12700);
        windows.SetTop(target, 130);
        windows.SetLeft(target, 20477);
        chartis::ImageCanvas *canvas = target == Target::MapCanvas ? form.MapCanvas() : form.LegendCanvas();
        QCOMPARE(canvas->geometry(), TwipsRect(20477, 130, 5184, 12700));
        // The drawing area lies inside the 1-pixel border.
        QCOMPARE(canvas->Image().size(), TwipsRect(20477, 130, 5184, 12700).size() - QSize(2, 2));
    }

    void mapWindowSizeIsItsOuterSize()
    {
        chartis::Form2 form;
        form.show();
        // Qt counts the window's frame in frameGeometry only once the window is shown, so the
        // sizes are set after that.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLabel scale;
        chartis::QtWindowSystem windows(form, scale);
        windows.SetWidth(Target::MapWindow, 9000);
        windows.SetHeight(Target::MapWindow, 6000);
        // 9000 / 15 = 600 and 6000 / 15 = 400, with the frame included.
        QCOMPARE(form.frameGeometry().size(), QSize(600, 400));
    }

    void screenSizeIsTheMapWindowsScreenInTwips()
    {
        chartis::Form2 form;
        QLabel scale;
        chartis::QtWindowSystem windows(form, scale);
        const QSize screen = form.screen()->geometry().size();
        const chartis::ScreenSize size = windows.GetScreenSize();
        // The factor is a double to match the type of the fields, as QCOMPARE needs; a screen 1920
        // pixels wide gives 28800.
        QCOMPARE(size.Width, screen.width() * 15.0);
        QCOMPARE(size.Height, screen.height() * 15.0);
    }

    void drawingGoesToTheNamedCanvas()
    {
        chartis::Form2 form;
        QLabel scale;
        chartis::QtWindowSystem windows(form, scale);
        windows.ClearCanvas(Target::MapCanvas);
        windows.ClearCanvas(Target::LegendCanvas);
        // Only the map's pen is widened; the legend's must still be 1 below, as each canvas keeps
        // its own.
        windows.SetPenWidth(Target::MapCanvas, 2);
        // In pixels, from (10, 20) to (100, 20): the pixel checked at (50, 20) is on the line, the
        // one at (50, 30) is clear of it.
        windows.DrawLine(Target::MapCanvas, 150, 300, 1500, 300, Colour{250, 0, 0});
        windows.SetPoint(Target::LegendCanvas, 300, 450, Colour{200, 120, 0});
        windows.SetPoint(Target::LegendCanvas, 600, 450, std::nullopt);
        // From the point just set, pixel (40, 30), to (100, 30). It crosses (50, 30) and, given no
        // colour, draws in black, leaving the first point at (20, 30) as it was.
        windows.DrawLineTo(Target::LegendCanvas, 1500, 450, std::nullopt);

        QCOMPARE(form.MapCanvas()->PenWidth(), 2);
        QCOMPARE(form.LegendCanvas()->PenWidth(), 1);
        QCOMPARE(form.MapCanvas()->Image().pixelColor(50, 20), QColor(250, 0, 0));
        QCOMPARE(form.MapCanvas()->Image().pixelColor(50, 30), form.MapCanvas()->BackgroundColour());
        QCOMPARE(form.LegendCanvas()->Image().pixelColor(20, 30), QColor(200, 120, 0));
        QCOMPARE(form.LegendCanvas()->Image().pixelColor(50, 30), QColor(Qt::black));
        // The map has its line at this same pixel, so a line sent to the wrong canvas would show
        // here.
        QCOMPARE(form.LegendCanvas()->Image().pixelColor(50, 20), form.LegendCanvas()->BackgroundColour());
    }

    void printedTextIsReadAsUtf8()
    {
        chartis::Form2 form;
        QLabel scale;
        chartis::QtWindowSystem windows(form, scale);
        windows.ClearCanvas(Target::LegendCanvas);
        windows.PrintLine(Target::LegendCanvas, "  Λ = καλύβα (3)");

        // A second canvas, given the text already decoded, serves as the expected picture, so the
        // check doesn't depend on the font. It needs the same size and the same clearing, or the
        // images would differ for other reasons.
        chartis::ImageCanvas same;
        same.resize(form.LegendCanvas()->size());
        same.ClearCanvas();
        same.PrintLine(QString::fromUtf8("  Λ = καλύβα (3)"));
        QCOMPARE(form.LegendCanvas()->Image(), same.Image());
        QCOMPARE(form.LegendCanvas()->CurrentPosition(), same.CurrentPosition());
    }

    void labelsGetTheirTexts()
    {
        chartis::Form2 form;
        QLabel scale;
        chartis::QtWindowSystem windows(form, scale);
        // The readout is a label of the form, while the scale is the one handed to the
        // constructor. Leading spaces must survive.
        windows.SetLabelText(chartis::Label::Readout, "    X =   990    Y =   2080.5");
        windows.SetLabelText(chartis::Label::Scale, "Διαφορετική κλίμακα σε Χ, Υ");
        QCOMPARE(form.Readout()->text(), QStringLiteral("    X =   990    Y =   2080.5"));
        QCOMPARE(scale.text(), QString::fromUtf8("Διαφορετική κλίμακα σε Χ, Υ"));

        // A new text replaces the old one; the other label keeps its own.
        windows.SetLabelText(chartis::Label::Scale, "Ομοιόμορφη κλίμακα");
        QCOMPARE(scale.text(), QString::fromUtf8("Ομοιόμορφη κλίμακα"));
        QCOMPARE(form.Readout()->text(), QStringLiteral("    X =   990    Y =   2080.5"));
    }

    void pointerIsOneOverrideNeverStacked()
    {
        chartis::Form2 form;
        QLabel scale;
        chartis::QtWindowSystem windows(form, scale);
        // With no crosshair set before it, the default pointer must leave the stack empty.
        windows.SetMousePointer(chartis::Pointer::Default);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        windows.SetMousePointer(chartis::Pointer::Crosshair);
        windows.SetMousePointer(chartis::Pointer::Crosshair);
        // Stops the test on a null cursor before the next line reads its shape.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);

        // One default takes it away, whatever number of crosshairs came before.
        windows.SetMousePointer(chartis::Pointer::Default);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        windows.SetMousePointer(chartis::Pointer::Default);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

// Creates the application object before any test runs; widgets cannot be built without one.
QTEST_MAIN(QtWindowSystemTest)
#include "qtwindowsystem_test.moc"
