// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "core/map/mapcanvas.h"
#include "core/map/mapframe.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "tests/ui/fakedialogs.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/qtwindowsystem.h"
#include "ui/twips.h"

using chartis::Form2;
using chartis::TwipsRect;

namespace {

// At 20 twips per pixel the canvas margin, 400 twips, is a whole pixel.
constexpr double TwipsPerPixel = 20;

// A pixel of the map canvas's drawing area, as a widget position (the
// border is 1 pixel).
QPoint InCanvas(int twipsX, int twipsY)
{
    // The border shifts the drawing area, so 1 is added after the conversion: 800, 1200 twips give
    // pixel 41, 61 at 20 twips per pixel.
    return {1 + chartis::TwipsToPixels(twipsX), 1 + chartis::TwipsToPixels(twipsY)};
}

// The map window as the program has it: made, owned and served by the
// main window.
struct Program
{
    // The order of the members matters. The main window keeps company with `dialogs` through a
    // reference, so `dialogs` is built first and destroyed last, and `session` and `form` are
    // taken from a finished `main`. The tests also unpack the struct by position.
    chartis::test::FakeDialogs dialogs;
    chartis::Form1 main{dialogs};
    chartis::Session &session = main.RunSession();
    Form2 &form = *main.MapWindow();
};

// Stands in for a drawing run by setting the frame that a press is converted with. The map area is
// 500 wide and 300 high: minX 1000 and maxY 2300 give X from 1000 to 1500 and Y from 2000 to 2300.
// The scale is in twips per map unit, the same on both axes.
void SetFrame(chartis::Session &session, double minX, double maxY, double scale)
{
    session.Frame.MinX = minX;
    session.Frame.MaxX = minX + 500;
    session.Frame.MaxY = maxY;
    session.Frame.MinY = maxY - 300;
    session.Frame.ScaleX = scale;
    session.Frame.ScaleY = scale;
}

} // namespace

// Checks the map window's layout, menu, coordinate readout and two ways of closing. Qt Test runs
// the private slots in order, and a slot ending in _data supplies the rows for the test of the
// same name. Each test makes its own windows; what the tests share is the twips scale and the
// application's pointer.
class Form2Test : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The scale has to be set before any window is made or any
    // expected rectangle is computed, since both go through the twips conversion.
    void initTestCase() { chartis::SetTwipsPerPixel(TwipsPerPixel); }
    void cleanup()
    {
        // Override cursors form a stack and each restore pops one, hence the loop. This runs after
        // a failed test too, so a crosshair left behind cannot reach the next one.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void firstPlacesAndTexts()
    {
        // The window is made on its own here: its places and texts do not depend on a main window.
        Form2 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(form.windowTitle(), QString::fromUtf8("Σχεδίαση ψηφιακού χάρτη"));
        // The size is that of the area below the menu bar. 8070 twips are 403.5 pixels, so the
        // expected value goes through TwipsRect as well, to be rounded in the same way.
        QCOMPARE(form.centralWidget()->size(), TwipsRect(0, 0, 8070, 6075).size());
        QCOMPARE(form.LegendCanvas()->geometry(), TwipsRect(4200, 600, 3255, 5295));
        QCOMPARE(form.MapCanvas()->geometry(), TwipsRect(360, 600, 3615, 1695));
        QCOMPARE(form.Readout()->geometry(), TwipsRect(1080, 0, 3855, 375));
        QCOMPARE(form.LegendCanvas()->objectName(), QStringLiteral("Picture2"));
        QCOMPARE(form.MapCanvas()->objectName(), QStringLiteral("Picture1"));
        QCOMPARE(form.Readout()->objectName(), QStringLiteral("Label1"));
        QCOMPARE(form.Readout()->text(), QString());
        QCOMPARE(form.Readout()->frameShape(), QFrame::NoFrame);

        const QList<QAction *> menus = form.menuBar()->actions();
        // A failed QCOMPARE leaves the test function, so the indexing below is reached only when
        // there is exactly one menu.
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus[0]->menu()->objectName(), QStringLiteral("Map1"));
        // The ampersand only marks the keyboard shortcut, so the text is compared without it.
        QCOMPARE(menus[0]->text().remove(QLatin1Char('&')), QString::fromUtf8("Χάρτης"));
        const QList<QAction *> items = menus[0]->menu()->actions();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0]->objectName(), QStringLiteral("Map2"));
        QCOMPARE(items[0]->text().remove(QLatin1Char('&')), QString::fromUtf8("Έξοδος"));
    }

    // Each new item goes directly above the exit item, so items keep the order in which they were
    // added and Map2 stays last.
    void newMapItemsComeAboveTheExitItem()
    {
        Form2 form;
        QAction *first = form.AddMapItem("MapFirst", QString::fromUtf8("Πρώτο…"));
        QAction *second = form.AddMapItem("MapSecond", QString::fromUtf8("Δεύτερο"));
        QStringList names;
        for (QAction *item : form.findChild<QMenu *>(QStringLiteral("Map1"))->actions())
            names << item->objectName() + QLatin1Char('=') + item->text().remove(QLatin1Char('&'));
        QCOMPARE(names, (QStringList{QString::fromUtf8("MapFirst=Πρώτο…"), QString::fromUtf8("MapSecond=Δεύτερο"),
                                     QString::fromUtf8("Map2=Έξοδος")}));
        QCOMPARE(first->objectName(), QStringLiteral("MapFirst"));
        // The menu is the item's parent, so it owns the item and deletes it; the caller must not.
        QCOMPARE(second->parent(), form.findChild<QMenu *>(QStringLiteral("Map1")));
    }

    void readoutStaysAboveTheMapCanvas()
    {
        Form2 form;
        // As a drawing run places it: the canvas reaches up into the label.
        form.MapCanvas()->setGeometry(TwipsRect(259, 130, 19959, 12720));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The point lies in both widgets: the label spans 1080 to 4935 twips across and 0 to 375
        // down, and the canvas starts at 259, 130. childAt gives the topmost child there, which
        // would be the canvas if it covered the label.
        const QPoint overlap = TwipsRect(2000, 300, 1, 1).topLeft();
        QCOMPARE(form.centralWidget()->childAt(overlap), form.Readout());
    }

    void pressShowsTheMapCoordinates_data()
    {
        QTest::addColumn<double>("minX");
        QTest::addColumn<double>("maxY");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("twipsX");
        QTest::addColumn<int>("twipsY");
        QTest::addColumn<QString>("text");
        // At 400, 400 twips the press is on the margin's corner, where the map coordinates are
        // MinX and MaxY themselves. The digits after the second are dropped, not rounded: 2300.999
        // shows as 2300.99.
        QTest::newRow("margin corner, cut to hundredths")
            << 1000.257 << 2300.999 << 2.0 << 400 << 400 << QStringLiteral("    X =   1000.25    Y =   2300.99");
        // A negative value is cut downwards, so -12.345 becomes -12.35 and not -12.34. The minus
        // sign takes the place of one leading space, and a whole number has no decimals.
        QTest::newRow("negative X") << -12.345 << 10.0 << 2.0 << 400 << 400
                                    << QStringLiteral("    X =  -12.35    Y =   10");
        // X is 1000 + (800 - 400) / 4 = 1100. Y grows upwards on the map, so it is 2300 - (1200 -
        // 400) / 4 = 2100.
        QTest::newRow("inside the map") << 1000.0 << 2300.0 << 4.0 << 800 << 1200
                                        << QStringLiteral("    X =   1100    Y =   2100");
    }
    void pressShowsTheMapCoordinates()
    {
        QFETCH(double, minX);
        QFETCH(double, maxY);
        QFETCH(double, scale);
        QFETCH(int, twipsX);
        QFETCH(int, twipsY);
        QFETCH(QString, text);
        Program program;
        // Bound by reference and by position: the names are the four members of Program in the
        // order they are declared.
        auto &[dialogs, main, session, form] = program;
        SetFrame(session, minX, maxY, scale);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A known text beforehand shows whether the press wrote to the label at all.
        form.Readout()->setText(QStringLiteral("before"));

        QTest::mouseClick(form.MapCanvas(), Qt::LeftButton, {}, InCanvas(twipsX, twipsY));
        QCOMPARE(form.Readout()->text(), text);
        QCOMPARE(dialogs.Messages, QStringList());
    }

    void anyButtonAndKeysGiveTheSameReadout_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const QList<std::pair<const char *, Qt::MouseButton>> buttons{
            {"left", Qt::LeftButton}, {"right", Qt::RightButton}, {"middle", Qt::MiddleButton}};
        const QList<std::pair<const char *, Qt::KeyboardModifiers>> keys{
            {"no keys", {}},
            {"shift", Qt::ShiftModifier},
            {"ctrl", Qt::ControlModifier},
            {"alt", Qt::AltModifier},
            {"shift ctrl alt", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier}};
        // Three buttons times five key combinations give fifteen rows, named like "left, shift".
        for (const auto &[buttonName, button] : buttons)
            for (const auto &[keyName, key] : keys)
                QTest::addRow("%s, %s", buttonName, keyName) << button << key;
    }
    void anyButtonAndKeysGiveTheSameReadout()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Program program;
        auto &[dialogs, main, session, form] = program;
        SetFrame(session, 1000, 2300, 4);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Only the press is sent before the check, which shows that the readout is written when
        // the button goes down and does not wait for the release.
        QTest::mousePress(form.MapCanvas(), button, modifiers, InCanvas(800, 1200));
        QCOMPARE(form.Readout()->text(), QStringLiteral("    X =   1100    Y =   2100"));
        QTest::mouseRelease(form.MapCanvas(), button, modifiers, InCanvas(800, 1200));
    }

    void pressesElsewhereDoNothing()
    {
        Program program;
        auto &[dialogs, main, session, form] = program;
        SetFrame(session, 1000, 2300, 4);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Readout()->setText(QStringLiteral("before"));

        // Three clicks go to the legend, the label and the bare background; pixel 5, 100 is left
        // of the map canvas, which starts at 360 twips, or 18 pixels.
        QTest::mouseClick(form.LegendCanvas(), Qt::LeftButton, {}, QPoint(30, 30));
        QTest::mouseClick(form.Readout(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(form.centralWidget(), Qt::LeftButton, {}, QPoint(5, 100));
        // On the map canvas itself, neither a move nor a release without a press may change the
        // readout.
        QTest::mouseMove(form.MapCanvas(), InCanvas(800, 1200));
        QTest::mouseRelease(form.MapCanvas(), Qt::LeftButton, {}, InCanvas(800, 1200));
        QCOMPARE(form.Readout()->text(), QStringLiteral("before"));
        QCOMPARE(dialogs.Messages, QStringList());
    }

    // The failure raised by the conversion has to end as a message inside the press handler,
    // because Qt does not support exceptions passing through its event loop.
    void pressBeforeAnyDrawingShowsTheDivisionByZero()
    {
        Program program; // no drawing run: both scales are zero
        auto &[dialogs, main, session, form] = program;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Readout()->setText(QStringLiteral("before"));

        QString expected;
        try {
            // The same conversion is called directly to get the expected text, so the test does
            // not repeat the wording. Returning without a throw is a failure in itself.
            chartis::CanvasToMap(session, 400, 400);
            QFAIL("CanvasToMap divided by a zero scale");
        } catch (const chartis::Failure &failure) {
            QCOMPARE(failure.Kind(), chartis::FailureKind::DivisionByZero);
            expected = QString::fromUtf8(failure.what());
        }
        QTest::mouseClick(form.MapCanvas(), Qt::LeftButton, {}, InCanvas(400, 400));
        QCOMPARE(dialogs.Messages, QStringList{expected});
        QCOMPARE(dialogs.Owners, QList<QWidget *>{&form}); // over the window pressed
        // An empty text would match an empty message above, so the comparison counts only if there
        // is some text.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(form.Readout()->text(), QStringLiteral("before"));

        // The window goes on: after a drawing run's scales, presses work.
        SetFrame(session, 1000, 2300, 4);
        QTest::mouseClick(form.MapCanvas(), Qt::RightButton, {}, InCanvas(800, 1200));
        QCOMPARE(form.Readout()->text(), QStringLiteral("    X =   1100    Y =   2100"));
        // Still the one message from the first press: the second press added none.
        QCOMPARE(dialogs.Messages.size(), 1);
    }

    void exitItemHidesAndRestoresTheDefaultPointer()
    {
        Program program;
        auto &[dialogs, main, session, form] = program;
        SetFrame(session, 1000, 2300, 4);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The crosshair is an override cursor of the whole application, not of this window, so
        // hiding the window would not remove it by itself.
        main.Windows().SetMousePointer(chartis::Pointer::Crosshair);
        form.MapCanvas()->SetPoint(300, 300, QColor(250, 0, 0));
        form.LegendCanvas()->PrintLine(QString::fromUtf8("     YΠΟΜΝΗΜΑ"));
        // The copy holds the legend's pixels as they are now, to compare with after the window has
        // been hidden and shown again.
        const QImage legend = form.LegendCanvas()->Image().copy();
        QTest::mouseClick(form.MapCanvas(), Qt::LeftButton, {}, InCanvas(800, 1200));

        // The exit item hides the window without destroying it. The drawing, the legend and the
        // readout must therefore still be there when it is shown again.
        form.findChild<QAction *>(QStringLiteral("Map2"))->trigger();
        QVERIFY(!form.isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // grab() renders the whole widget with its border, so the point is looked up at pixel 16,
        // 16 and not at 15, 15.
        QCOMPARE(form.MapCanvas()->grab().toImage().pixelColor(InCanvas(300, 300)), QColor(250, 0, 0));
        QCOMPARE(form.LegendCanvas()->Image(), legend);
        QCOMPARE(form.Readout()->text(), QStringLiteral("    X =   1100    Y =   2100"));
    }

    // Unlike the exit item, closing by the frame leaves the pointer as it was. The window is
    // hidden here too and keeps its drawing.
    void closingThroughTheFrameHidesAndLeavesThePointer()
    {
        Program program;
        auto &[dialogs, main, session, form] = program;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        main.Windows().SetMousePointer(chartis::Pointer::Crosshair);
        form.MapCanvas()->SetPoint(300, 300, QColor(0, 0, 250));

        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        // The pointer is checked for null before its shape is read on the next line.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        // Image() is the drawing area without the border, so 300 twips are pixel 15 with no offset
        // added.
        QCOMPARE(form.MapCanvas()->Image().pixelColor(chartis::TwipsToPixels(300), chartis::TwipsToPixels(300)),
                 QColor(0, 0, 250));
    }
};

// Makes the main function that creates the application and runs the slots. The class is declared
// in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(Form2Test)
#include "form2_test.moc"
