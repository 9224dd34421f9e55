// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/build/databasebuild.h"
#include "core/map/maplayout.h"
#include "core/map/mapscene.h"
#include "core/map/mapview.h"
#include "core/map/recordedrun.h"
#include "core/map/session.h"
#include "core/survey/measure.h"
#include "tests/support/recordingwindowsystem.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/instructionhover.h"
#include "ui/instructionwindow.h"
#include "ui/mapoverlay.h"
#include "ui/mapstudy.h"
#include "ui/mapviewport.h"
#include "ui/measuretools.h"
#include "ui/pointlabels.h"
#include "ui/qtwindowsystem.h"
#include "ui/twips.h"

using chartis::CanvasPlace;
using chartis::MapView;

namespace {

// At 1440 twips to the inch, 15 twips to a pixel is a 96 dpi screen. initTestCase hands the same
// figure to the library, so the tests' own conversions and the program's agree whatever screen the
// run has.
constexpr double TwipsPerPixel = 15;

// CHARTIS_EXAMPLES is a macro the build must define as the folder of the example files; without it
// this does not compile.
std::filesystem::path Example(const char *name) { return std::filesystem::path(CHARTIS_EXAMPLES) / name; }

// One window with its own session. Each test makes its own, so no zoom, tool or checked item
// carries over to the next. The order of the members matters: windows takes form and scale by
// reference in its initialiser, and study is built from form, windows and session, so those have
// to be declared above it; destruction then runs the other way.
struct Study
{
    chartis::Session session;
    chartis::Form2 form;
    QLabel scale;
    chartis::QtWindowSystem windows{form, scale};
    chartis::MapStudy study{form, windows, session};
    Study()
    {
        // The window has to be shown before events are sent to it and visibility is checked. The
        // result of the wait is dropped, so a platform that never reports the window as exposed
        // does not fail the test at this point.
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
    }
    chartis::ImageCanvas &Map() { return *form.MapCanvas(); }
    chartis::MapViewport &Viewport() { return form.Viewport(); }
    // Turns a pixel of the drawing area into a position in the widget by adding the corner of the
    // contents, so that a frame round the canvas does not shift the place. With a frame of 2
    // pixels, (50, 50) becomes (52, 52). Fractions are rounded to the nearest whole pixel.
    QPoint Widget(QPointF pixel) { return Map().contentsRect().topLeft() + pixel.toPoint(); }
    // Positive notches zoom in, negative ones out. Qt counts 120 units for one notch of an
    // ordinary wheel, so 3 notches arrive as one event of 360.
    void Wheel(QPointF pixel, int notches)
    {
        const QPointF at = Widget(pixel);
        QWheelEvent wheel(at, Map().mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers at once instead of queueing, so the view can be checked on the next
        // line without running the event loop.
        QCoreApplication::sendEvent(&Map(), &wheel);
    }
    // Finds an action by its object name. findChild gives null when nothing bears the name, and
    // the callers use the result directly, so a renamed action has to be renamed here too.
    QAction *Item(const char *name) { return form.findChild<QAction *>(QString::fromLatin1(name)); }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before them
// all. Only the folder and the database are shared between tests; what a test changes on screen
// lives in its own Study.
class MapViewTest : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object goes. It holds the database and the small
    // files that the closed chain test writes.
    QTemporaryDir folder_;
    // Set once in initTestCase. The tests only read it.
    std::filesystem::path database_;

    void Draw(Study &study) { study.study.Draw(database_, Example("lofos.img")); }

private slots:
    void initTestCase()
    {
        // Set before the first Study exists, because windows are laid out in twips and placed in
        // pixels.
        chartis::SetTwipsPerPixel(TwipsPerPixel);
        QVERIFY(folder_.isValid());
        // Going through UTF-16 keeps characters outside ASCII in the temporary folder's path
        // intact, whatever the system's narrow encoding is.
        database_ = std::filesystem::path(folder_.filePath(QStringLiteral("lofos.raf")).toStdU16String());
        chartis::Session session;
        // Built with a session of its own, so each Study starts from a fresh one and not from what
        // the build left behind.
        chartis::BuildDatabase(session, Example("lofos.txt"), database_);
    }

    void nothingToZoomBeforeADrawing()
    {
        Study study;
        // Draw has not been called, so there is no map to zoom and the two notches must leave the
        // view as it is.
        study.Wheel({50, 50}, 2);
        QVERIFY(study.Viewport().View().IsIdentity());
    }

    void ctrlZeroGivesTheSpecifiedDrawingPixelForPixel()
    {
        Study study;
        Draw(study);
        // A deep copy, so that later painting on the canvas cannot touch the picture kept for
        // comparison.
        const QImage specified = study.Map().Image().copy();
        study.Wheel({300, 200}, 3);
        QVERIFY(!study.Viewport().View().IsIdentity());
        // Makes sure the wheel did change the picture; otherwise the comparison after Ctrl+0 would
        // prove nothing.
        QVERIFY(study.Map().Image() != specified);
        // The key goes to the form and not to the canvas: the shortcut has to work for the window
        // as a whole.
        QTest::keyClick(&study.form, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(study.Viewport().View().IsIdentity());
        QCOMPARE(study.Map().Image(), specified);
        // The keys' zoom too, about the centre, and back.
        QTest::keyClick(&study.form, Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(study.Viewport().View().ScaleX > 1);
        // The menu action must end in the same picture as Ctrl+0, so both are held against the
        // same copy.
        study.Item("wholeMapAction")->trigger();
        QCOMPARE(study.Map().Image(), specified);
    }

    void wheelZoomsAboutThePointer()
    {
        Study study;
        Draw(study);
        const QPointF pointer(412, 233);
        // BaseAt takes a place on the canvas in twips and gives the place of the unzoomed drawing
        // that lies there. Zooming about the pointer means that this answer is the same before and
        // after.
        const CanvasPlace before = study.Viewport().BaseAt(pointer.x() * TwipsPerPixel, pointer.y() * TwipsPerPixel);
        study.Wheel(pointer, 2);
        const MapView view = study.Viewport().View();
        // Notches multiply: with a step of 1.25, two of them give 1.5625. QCOMPARE allows doubles
        // a small relative difference, so the order of the multiplications does not matter.
        QCOMPARE(view.ScaleX, chartis::MapViewport::WheelStep * chartis::MapViewport::WheelStep);
        const CanvasPlace after = study.Viewport().BaseAt(pointer.x() * TwipsPerPixel, pointer.y() * TwipsPerPixel);
        QVERIFY(std::abs(after.X - before.X) < 1e-6 && std::abs(after.Y - before.Y) < 1e-6);
        // Zooming out past the whole map stops at the whole map.
        study.Wheel(pointer, -5);
        // Two notches in and five out would come to 1.25 to the power of -3, or 0.512. The view
        // has to stop at 1 with no offset left over, hence the check for identity and not just for
        // the scale.
        QVERIFY(study.Viewport().View().IsIdentity());
    }

    void middleDragAndSpaceDragMove()
    {
        Study study;
        Draw(study);
        study.Wheel({300, 200}, 4);
        const MapView zoomed = study.Viewport().View();
        QTest::mousePress(&study.Map(), Qt::MiddleButton, {}, study.Widget({300, 200}));
        QTest::mouseMove(&study.Map(), study.Widget({340, 170}));
        QTest::mouseRelease(&study.Map(), Qt::MiddleButton, {}, study.Widget({340, 170}));
        // From (300, 200) to (340, 170) is 40 pixels right and 30 up, so the offsets change by
        // +600 and -450 twips. The zoom does not enter into it: the drawing follows the pointer
        // one to one at any scale.
        QCOMPARE(study.Viewport().View().OffsetX, zoomed.OffsetX + 40 * TwipsPerPixel);
        QCOMPARE(study.Viewport().View().OffsetY, zoomed.OffsetY - 30 * TwipsPerPixel);

        // The second drag is measured from where the first one left the view.
        const MapView moved = study.Viewport().View();
        // Space has to be down before the button is pressed, and is released only after it, so the
        // whole drag counts as a move.
        QTest::keyPress(&study.Map(), Qt::Key_Space);
        QTest::mousePress(&study.Map(), Qt::LeftButton, {}, study.Widget({300, 200}));
        QTest::mouseMove(&study.Map(), study.Widget({290, 220}));
        QTest::mouseRelease(&study.Map(), Qt::LeftButton, {}, study.Widget({290, 220}));
        QTest::keyRelease(&study.Map(), Qt::Key_Space);
        QCOMPARE(study.Viewport().View().OffsetX, moved.OffsetX - 10 * TwipsPerPixel);
        QCOMPARE(study.Viewport().View().OffsetY, moved.OffsetY + 20 * TwipsPerPixel);
        // A plain left drag moves nothing.
        QTest::mousePress(&study.Map(), Qt::LeftButton, {}, study.Widget({300, 200}));
        QTest::mouseMove(&study.Map(), study.Widget({250, 250}));
        QTest::mouseRelease(&study.Map(), Qt::LeftButton, {}, study.Widget({250, 250}));
        // Still the offset left by the drag with the space bar: the 50 pixels of this drag must
        // not show in it.
        QCOMPARE(study.Viewport().View().OffsetX, moved.OffsetX - 10 * TwipsPerPixel);
    }

    void shiftDragZoomsToTheBox()
    {
        Study study;
        Draw(study);
        // Both are in twips, hence the division by TwipsPerPixel below.
        const double width = study.Viewport().Width(), height = study.Viewport().Height();
        // A box a quarter of the canvas wide, of its proportions: four times.
        const QPointF from(100, 80);
        // Mouse positions are whole pixels, so the box is rounded. On a canvas 601 pixels wide a
        // quarter is 150.25, the box gets 150, and the zoom comes to about 4.007 and not 4. The
        // tolerance on the scale below is there for this.
        const QPointF to(from.x() + std::round(width / TwipsPerPixel / 4),
                         from.y() + std::round(height / TwipsPerPixel / 4));
        // Taken before the drag, while the view is still the whole map. Afterwards the same place
        // of the drawing must lie at the centre of the canvas.
        const CanvasPlace centre = study.Viewport().BaseAt((from.x() + to.x()) / 2 * TwipsPerPixel,
                                                           (from.y() + to.y()) / 2 * TwipsPerPixel);
        QTest::mousePress(&study.Map(), Qt::LeftButton, Qt::ShiftModifier, study.Widget(from));
        QTest::mouseMove(&study.Map(), study.Widget(to));
        QTest::mouseRelease(&study.Map(), Qt::LeftButton, Qt::ShiftModifier, study.Widget(to));
        const MapView view = study.Viewport().View();
        QVERIFY(std::abs(view.ScaleX - 4) < 0.05);
        const CanvasPlace middle = study.Viewport().BaseAt(width / 2, height / 2);
        QVERIFY(std::abs(middle.X - centre.X) < 1e-6 && std::abs(middle.Y - centre.Y) < 1e-6);
    }

    void aPressGivesThePlaceOnTheDrawing()
    {
        Study study;
        Draw(study);
        // The spy has to be connected before the press, as it records only what is emitted from
        // then on.
        QSignalSpy pressed(&study.form, &chartis::Form2::MapCanvasPressed);
        study.Wheel({0, 0}, 3); // about the corner: view = 1.953125 base
        QTest::mousePress(&study.Map(), Qt::LeftButton, {}, study.Widget({250, 125}));
        QCOMPARE(pressed.size(), 1);
        const double zoom = std::pow(chartis::MapViewport::WheelStep, 3);
        // The signal must carry the place on the unzoomed drawing. 250 pixels are 3750 twips on
        // the canvas, and divided by 1.953125 that is 1920; the 125 pixels below give 960. The
        // zoom was about (0, 0), so there is no offset to take away. The comparison is made in
        // float.
        QCOMPARE(pressed[0][0].toFloat(), static_cast<float>(250 * TwipsPerPixel / zoom));
        QCOMPARE(pressed[0][1].toFloat(), static_cast<float>(125 * TwipsPerPixel / zoom));
    }

    void labelsAndStepsFollowTheView()
    {
        Study study;
        Draw(study);
        study.study.Labels().Item()->setChecked(true);
        const auto &points = study.study.Labels().Points();
        QVERIFY(!points.empty());
        study.Wheel({400, 300}, 4);
        const MapView view = study.Viewport().View();
        // A label is drawn beside each point where the view puts it.
        const QImage overlay = study.study.Overlay().Rendered();
        int shown = 0;
        for (const auto &point : points) {
            // Its exact place in the view, to the pixel.
            const QPoint at =
                chartis::ViewPixelF(view, chartis::BasePlace(study.study.DrawnFrame(), point.Map)).toPoint();
            // Points outside the view are passed over. The margin of 2 pixels also keeps the 3 by
            // 3 square read below inside the image.
            if (!overlay.rect().adjusted(2, 2, -2, -2).contains(at))
                continue;
            ++shown;
            // Counts the pixels painted on the transparent overlay in the 3 by 3 square round the
            // point. One is enough, which leaves room for a rounding difference of a pixel.
            int marked = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    marked += qAlpha(overlay.pixel(at + QPoint(dx, dy))) > 0 ? 1 : 0;
            QVERIFY2(marked > 0, qPrintable(QString::number(point.Number)));
        }
        // At least one point must have been in view, or the loop above would have passed without
        // checking anything.
        QVERIFY(shown > 0);
        // Stepping back while zoomed draws the view of that step; the whole
        // map afterwards is that step as the drawing left it.
        const QImage zoomedAll = study.Map().Image().copy();
        study.study.ShowStep(1);
        QVERIFY(study.Map().Image() != zoomedAll);
        QTest::keyClick(&study.form, Qt::Key_0, Qt::ControlModifier);
        // Step 1 as it looks after being drawn zoomed and then brought back to the whole map.
        const QImage stepOne = study.Map().Image().copy();
        // Going to the last step and back forces step 1 to be drawn afresh at the whole map. It
        // must equal the picture reached by way of the zoom, so the zoom leaves no trace in the
        // steps.
        study.study.ShowStep(study.study.Run()->StepCount());
        study.study.ShowStep(1);
        QCOMPARE(study.Map().Image(), stepOne);
    }

    void thePointsAloneZoomAndComeBack()
    {
        Study study;
        study.study.DrawPoints(database_);
        const QImage specified = study.Map().Image().copy();
        QVERIFY(specified != QImage(specified.size(), specified.format()));
        study.Wheel({300, 200}, 3);
        const QImage zoomed = study.Map().Image().copy();
        QVERIFY(zoomed != specified);
        // Something is drawn zoomed too: not a cleared canvas.
        const QColor background = study.Map().BackgroundColour();
        // Every second pixel of every second row is looked at, a quarter of the picture, which is
        // enough to tell a drawing from a bare background.
        int drawn = 0;
        for (int y = 0; y < zoomed.height(); y += 2)
            for (int x = 0; x < zoomed.width(); x += 2)
                drawn += QColor(zoomed.pixel(x, y)) != background ? 1 : 0;
        QVERIFY(drawn > 0);
        QTest::keyClick(&study.form, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(study.Map().Image(), specified);
    }

    void theHighlightLiesOnTheZoomedDrawing()
    {
        Study study;
        Draw(study);
        study.study.InstructionsItem()->trigger();
        // The first segment of the map, far in about the middle of it.
        const chartis::RecordedRun &run = *study.study.Run();
        // Instructions are counted from 1. The loop ends at the first code that starts with L, so
        // the example drawing has to contain one.
        size_t segment = 1;
        while (!run.Code(segment).starts_with('L'))
            ++segment;
        study.study.Instructions().Select(segment);
        const auto placed = run.Placed(segment);
        QCOMPARE(placed.size(), size_t{2});
        // Uses the exact map coordinates of the end and the frame of the drawing, so the place is
        // that of the unzoomed drawing, in twips.
        const auto base = [&](size_t i) { return chartis::BasePlace(study.study.DrawnFrame(), placed[i].Map); };
        const CanvasPlace middle{(base(0).X + base(1).X) / 2, (base(0).Y + base(1).Y) / 2};
        // Zooming about the middle of the segment keeps that middle where it was on the canvas, so
        // it is still in view however far in the zoom goes.
        study.Wheel(chartis::ViewPixelF(study.Viewport().View(), middle), 20);
        const QPoint at = chartis::ViewPixelF(study.Viewport().View(), middle).toPoint();
        const QImage overlay = study.study.Overlay().Rendered();
        // Has to hold before the pixel is read, as QImage::pixel needs a position inside the
        // image.
        QVERIFY(overlay.rect().contains(at));
        QVERIFY(qAlpha(overlay.pixel(at)) > 0);
        // The segment itself is drawn there, under the halo.
        QVERIFY(QColor(study.Map().Image().pixel(at)) != study.Map().BackgroundColour());
    }

    void aResizedWindowIsLaidOutAgainByTheSameRules()
    {
        Study study;
        Draw(study);
        const QImage specified = study.Map().Image().copy();
        const QRect specifiedPlace = study.Map().geometry();
        const QSize asked = study.form.frameGeometry().size();
        // The two sides shrink by different shares, so the new window also has other proportions.
        // A window of 800 by 600 would become 600 by 400.
        const QSize smaller(asked.width() * 3 / 4, asked.height() * 2 / 3);
        // resize sets the size without the window's frame, while the figures came from the outer
        // size. The outer size is therefore measured again below and not assumed to equal this
        // one.
        study.form.resize(smaller);
        study.study.Relayout().Relayout();

        // The rules, for a screen of the window's new outer size.
        const QSize outer = study.form.frameGeometry().size();
        QVERIFY(outer != asked);
        // A copy, so the expected layout is worked out from the same settings without disturbing
        // the session the window is using.
        chartis::Session rules = study.session;
        // Stands in for a screen as large as the resized window, so the ordinary layout rules can
        // be run for it and their result compared with what the window did.
        chartis::test::RecordingWindowSystem screen(
            {chartis::PixelsToTwips(outer.width()), chartis::PixelsToTwips(outer.height())});
        chartis::LayoutMapWindow(rules, screen);
        chartis::ComputeScales(rules);
        const auto &f = rules.Frame;
        QCOMPARE(study.Map().geometry(), chartis::TwipsRect(f.MarginX, f.MarginY, f.MapWidth, f.MapHeight + 20));
        // The legend begins after the left margin, the map and one more margin. With a margin of
        // 100 and a map 6000 wide, that is at 6200 twips.
        QCOMPARE(study.form.LegendCanvas()->geometry(),
                 chartis::TwipsRect(f.MapWidth + 2 * f.MarginX, f.MarginY, f.LegendWidth, f.MapHeight));
        // The whole map on it, as the new scales place it; the readout and
        // the drawing's frame are the drawing's own.
        const MapView home = study.Viewport().View();
        QCOMPARE(home, study.Viewport().Home());
        // The corner goes through the drawing's old frame and the home view, and must land where
        // the new frame puts it directly. This ties the home view to the newly computed scales.
        const CanvasPlace corner = chartis::MapToView(study.session.Frame, home, {f.MaxX, f.MinY});
        QVERIFY(std::abs(corner.X - chartis::BasePlace(f, {f.MaxX, f.MinY}).X) < 1e-6);
        QVERIFY(std::abs(corner.Y - chartis::BasePlace(f, {f.MaxX, f.MinY}).Y) < 1e-6);
        // At the home view the readout for a canvas place is what the drawing's own frame gives
        // for that same place, with no change for the new window size.
        QCOMPARE(chartis::ReadoutAt(study.session.Frame, home, 400, 400),
                 chartis::CanvasToMap(study.session.Frame, 400, 400));

        // Back at its own size: the drawing as laid out, pixel for pixel.
        study.form.resize(asked - (study.form.frameGeometry().size() - study.form.size()));
        study.study.Relayout().Relayout();
        QVERIFY(study.Viewport().View().IsIdentity());
        QCOMPARE(study.Map().geometry(), specifiedPlace);
        QCOMPARE(study.Map().Image(), specified);
    }

    void aResizeKeepsTheScaleOptionOfTheDrawing()
    {
        Study study;
        Draw(study);
        const QSize asked = study.form.frameGeometry().size();
        const QSize border = study.form.frameGeometry().size() - study.form.size();
        const QSize smaller(asked.width() * 3 / 4, asked.height() * 2 / 3);
        study.form.resize(smaller);
        study.study.Relayout().Relayout();
        const MapView kept = study.Viewport().Home();
        // The smaller window must really have a home view of its own; otherwise the comparison at
        // the end would hold for any scale option.
        QVERIFY(!kept.IsIdentity());
        study.form.resize(asked - border);
        study.study.Relayout().Relayout();
        // «Κλίμακα» pressed: it is for the next drawing, not for a resize.
        study.session.UniformScale = !study.session.UniformScale;
        study.form.resize(smaller);
        study.study.Relayout().Relayout();
        // Same window size as the first time but the opposite option in the session, so an equal
        // home view shows that the resize did not read the changed option.
        QCOMPARE(study.Viewport().Home(), kept);
    }

    // Where a surveyed point shows now, in drawing-area pixels.
    static QPointF Shown(Study &study, const chartis::SurveyPoint &point)
    {
        // The answer holds only for the view of the moment, so it has to be asked again after each
        // zoom. Qt Test runs only slots without parameters, so it does not take this helper for a
        // test.
        return chartis::ViewPixelF(study.Viewport().View(), chartis::BasePlace(study.study.DrawnFrame(), point.Map));
    }

    void distanceAndAzimuthSnapToThePointsInAnyView()
    {
        Study study;
        Draw(study);
        const auto &points = study.study.Labels().Points();
        // The indices 3 and 10 below need at least eleven points.
        QVERIFY(points.size() > 10);
        const chartis::SurveyPoint &a = points[3];
        const chartis::SurveyPoint &b = points[10];
        study.Wheel(Shown(study, a), 2);
        // With the numbers shown, a pick shows no point popup over the tool's lines.
        study.study.Labels().Item()->trigger();
        study.Item("distanceAction")->trigger();
        QCOMPARE(study.study.Tools().Active(), chartis::MeasureTools::Tool::DistanceAzimuth);
        // A few pixels off each point still takes it.
        QTest::mouseClick(&study.Map(), Qt::LeftButton, {}, study.Widget(Shown(study, a) + QPointF(3, -2)));
        QVERIFY(study.study.Tools().PanelText().contains(QString::fromUtf8("Πάρθηκε το σημείο %1.").arg(a.Number)));
        QVERIFY(study.study.Labels().PointInfo().isEmpty());
        QVERIFY(study.study.Labels().Popup()->isHidden());
        QTest::mouseClick(&study.Map(), Qt::LeftButton, {}, study.Widget(Shown(study, b) + QPointF(-2, 4)));
        const QString text = study.study.Tools().PanelText();
        // The expected figures come from the surveyed coordinates, not from the pixels clicked. If
        // the snap failed, the distance would be off by the few pixels of the click and the text
        // would not match.
        const double dx = b.Map.X - a.Map.X, dy = b.Map.Y - a.Map.Y;
        const QString distance = QString::fromUtf8("S = √(ΔX² + ΔY²) = %1 m")
                                     .arg(QString::fromStdString(chartis::FixedText(std::hypot(dx, dy), 3)));
        QVERIFY2(text.contains(distance), qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8("από σημείο %1 σε σημείο %2").arg(a.Number).arg(b.Number)));
        // Second point less first, so the sign depends on the order of the clicks.
        QVERIFY(text.contains(QString::fromUtf8("ΔH = H2 − H1 = %1 m")
                                  .arg(QString::fromStdString(chartis::FixedText(b.Elevation - a.Elevation, 3)))));
        // The panel's text is what is copied.
        study.study.Tools().Panel().findChild<QPushButton *>(QStringLiteral("copyButton"))->click();
        QCOMPARE(QApplication::clipboard()->text(), text);
        // Esc ends the tool: a press is only the readout again.
        QTest::keyClick(&study.form, Qt::Key_Escape);
        QCOMPARE(study.study.Tools().Active(), chartis::MeasureTools::Tool::None);
        QVERIFY(!study.Item("distanceAction")->isChecked());
        QTest::mouseClick(&study.Map(), Qt::LeftButton, {}, study.Widget(Shown(study, a)));
        // The panel keeps its last result after the tool has ended; the new press must neither
        // clear it nor start another measurement.
        QCOMPARE(study.study.Tools().PanelText(), text);
        QVERIFY(study.study.Labels().PointInfo().contains(QString::fromUtf8("Σημείο %1:").arg(a.Number)));
    }

    void aPickAwayFromThePointsIsAPlaceOnTheMap()
    {
        Study study;
        Draw(study);
        study.Item("distanceAction")->trigger();
        // Zoomed far in between two points, nothing is within reach.
        const auto &points = study.study.Labels().Points();
        // Both places are read in the view before the zoom, and their middle is the point the
        // wheel then turns about.
        const QPointF a = Shown(study, points[0]), b = Shown(study, points[1]);
        study.Wheel((a + b) / 2, 12);
        // Width and Height are twips, and dividing by TwipsPerPixel gives the centre of the canvas
        // in pixels, which is what Widget expects.
        const QPointF middle(study.Viewport().Width() / 2 / TwipsPerPixel,
                             study.Viewport().Height() / 2 / TwipsPerPixel);
        QTest::mouseClick(&study.Map(), Qt::LeftButton, {}, study.Widget(middle));
        QVERIFY(study.study.Tools().PanelText().contains(QString::fromUtf8("Πάρθηκε σημείο του χάρτη")));
    }

    void anAreaClosesOnItsFirstVertex()
    {
        Study study;
        Draw(study);
        study.Item("areaAction")->trigger();
        const auto &points = study.study.Labels().Points();
        std::vector<chartis::SurveyEnd> ends;
        // Three corners and then the first again: the fourth click is what closes the polygon.
        for (size_t i : {size_t{0}, size_t{5}, size_t{9}, size_t{0}}) {
            QTest::mouseClick(&study.Map(), Qt::LeftButton, {}, study.Widget(Shown(study, points[i])));
            ends.push_back({points[i].Map, points[i].Number, points[i].Elevation});
        }
        // The repeated first point is dropped, since the expected area is measured from the three
        // different corners, the number the panel must name too.
        ends.pop_back();
        const QString text = study.study.Tools().PanelText();
        QVERIFY2(text.contains(QString::fromStdString(chartis::AreaText(chartis::MeasureArea(ends)))),
                 qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8("Εμβαδόν πολυγώνου 3 κορυφών")));
    }

    void pointNumbersWithoutRoomAppearAsYouZoomIn()
    {
        Study study;
        Draw(study);
        study.study.Labels().Item()->setChecked(true);
        const auto &points = study.study.Labels().Points();
        QVERIFY(!points.empty());
        (void)study.study.Overlay().Rendered();
        // The overlay is rendered before each count is read, for that effect alone; the image is
        // not used.
        const size_t leftOut = study.study.Overlay().LabelsLeftOut();
        QVERIFY(leftOut > 0);
        // How many, in the status line, below the canvases.
        QLabel *said = nullptr;
        // The label appears only once the event loop has run, so the check is tried again until it
        // does or the time runs out. The assignment inside the condition keeps the pointer for the
        // checks that follow.
        QTRY_VERIFY((said = study.form.findChild<QLabel *>(QStringLiteral("labelsLeftOut"))) != nullptr);
        QTRY_COMPARE(said->text(), chartis::PointLabels::LeftOutText(leftOut));
        QVERIFY(said->isVisible() && study.form.statusBar()->isVisible());
        // The status bar's geometry is in the form's coordinates, so the canvas is mapped to the
        // form before the two are compared.
        QVERIFY(!study.form.statusBar()->geometry().intersects(
            QRect(study.Map().mapTo(&study.form, QPoint(0, 0)), study.Map().size())));
        // Far in, the points move apart: fewer numbers lack room, and the line says so.
        study.Wheel(Shown(study, points[0]), 8);
        (void)study.study.Overlay().Rendered();
        const size_t fewer = study.study.Overlay().LabelsLeftOut();
        QVERIFY(fewer < leftOut);
        // The count may already have reached zero at this zoom, and then the line must be empty
        // and not say that 0 are left out.
        QTRY_COMPARE(said->text(), fewer == 0 ? QString() : chartis::PointLabels::LeftOutText(fewer));
        // Farther in, all of them fit: nothing is said.
        study.Wheel(Shown(study, points[0]), 40);
        (void)study.study.Overlay().Rendered();
        QCOMPARE(study.study.Overlay().LabelsLeftOut(), size_t(0));
        QTRY_VERIFY(said->isHidden());
        QVERIFY(!study.form.statusBar()->isVisible());
        // Back out, then the item off: the count goes with the numbers.
        study.Item("wholeMapAction")->trigger();
        (void)study.study.Overlay().Rendered();
        QTRY_VERIFY(!said->isHidden());
        study.study.Labels().Item()->setChecked(false);
        // Checked without waiting: switching the numbers off must clear the line at once, unlike
        // the changes that follow a zoom.
        QVERIFY(said->isHidden());
        QVERIFY(!study.form.statusBar()->isVisible());
    }

    // At 64 times, the tip names a line wherever the view drew it: by its
    // exact place, not by the whole twips the run rounded it to, which lie
    // pixels away there.
    void hoverNamesTheLineWhereTheZoomedViewDrewIt()
    {
        Study study;
        Draw(study);
        // The same run and frame as the drawing on the window, but with the places unrounded, so
        // the test has exact coordinates to compare the tips with.
        const chartis::MapScene scene(*study.study.Run(), study.study.DrawnFrame());
        constexpr double zoom = 64;
        // Distance from p to the segment from a to b. t is the foot of the perpendicular as a
        // share of the length, clamped so that beyond an end the end itself counts: for a (0, 0),
        // b (10, 0) and p (13, 4), t is 1.3, cut to 1, and the distance is 5. A segment of no
        // length gives t = 0 instead of a division by zero.
        auto distance = [](QPointF p, QPointF a, QPointF b) {
            const QPointF ab = b - a;
            const double length = QPointF::dotProduct(ab, ab);
            const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0;
            const QPointF d = p - (a + t * ab);
            return std::hypot(d.x(), d.y());
        };
        // The line farthest from its rounded place, alone in its part of the map.
        const chartis::ScenePrimitive *chosen = nullptr;
        double farthest = 0;
        for (const chartis::ScenePrimitive &line : scene.Primitives()) {
            if (line.What != chartis::ScenePrimitive::Kind::Line)
                continue;
            const QPointF a(line.X1, line.Y1), b(line.X2, line.Y2);
            // Lines shorter than 100 twips are passed over, so that the pixels tried round the
            // middle stay well away from the ends.
            if (std::hypot(b.x() - a.x(), b.y() - a.y()) < 100)
                continue;
            const QPointF middle = (a + b) / 2;
            bool alone = true;
            // A line counts as alone when nothing from another instruction comes within 20 twips
            // of its middle. At 64 times that is about 85 pixels, far beyond the 6 pixels tried
            // each way, so no other line can claim the tip. Anything that is not a line is
            // measured as a single point.
            for (const chartis::ScenePrimitive &other : scene.Primitives())
                alone = alone
                        && (&other == &line || other.Instruction == line.Instruction
                            || distance(middle, QPointF(other.X1, other.Y1),
                                        other.What == chartis::ScenePrimitive::Kind::Line ? QPointF(other.X2, other.Y2)
                                                                                          : QPointF(other.X1, other.Y1))
                                   > 20);
            // The ends as whole twips, which is where a hover test on rounded places would look
            // for the line.
            const QPointF ra(std::nearbyint(a.x()), std::nearbyint(a.y())),
                rb(std::nearbyint(b.x()), std::nearbyint(b.y()));
            // One twip of the drawing is 64 / 15, or about 4.3 pixels, at this zoom, so a line
            // half a twip off its rounded place shows about 2 pixels away from it.
            const double off = distance(middle, ra, rb) * zoom / TwipsPerPixel; // pixels at 64 times
            if (alone && off > farthest) {
                farthest = off;
                chosen = &line;
            }
        }
        QVERIFY(chosen);
        // Without a visible gap between the exact and the rounded line the test could not tell the
        // two apart, so it fails here rather than pass for nothing.
        QVERIFY2(farthest > 0.5, qPrintable(QString::number(farthest)));
        // Zoomed about its middle, which comes to the canvas's centre.
        const CanvasPlace middle{(chosen->X1 + chosen->X2) / 2.0, (chosen->Y1 + chosen->Y2) / 2.0};
        const CanvasPlace centre{study.Viewport().Width() / 2, study.Viewport().Height() / 2};
        // A view maps x to ScaleX * x + OffsetX, so this offset sends the middle to the centre.
        // With the centre at 4500 and the middle at 3000 the offset is 4500 - 192000 = -187500,
        // and 64 * 3000 - 187500 is 4500 again.
        const MapView view{zoom, zoom, centre.X - zoom * middle.X, centre.Y - zoom * middle.Y};
        study.Viewport().SetView(view);
        // The view must be taken as given. Had it been limited in scale or offset, the places
        // worked out below would not be those on the canvas.
        QCOMPARE(study.Viewport().View(), view);
        const QPointF a = chartis::ViewPixelF(view, {chosen->X1, chosen->Y1});
        const QPointF b = chartis::ViewPixelF(view, {chosen->X2, chosen->Y2});
        // The space after the number matters: without it, instruction 1 would also match the tip
        // of instruction 12.
        const QString name = QString::fromUtf8("Εντολή %1 ").arg(chosen->Instruction);
        // Within half its pen and two pixels of the line.
        const double reach = chosen->PenWidth / 2.0 + 2;
        const QPoint at = chartis::ViewPixelF(view, middle).toPoint();
        int hits = 0;
        for (int dx = -6; dx <= 6; ++dx)
            for (int dy = -6; dy <= 6; ++dy) {
                const QPoint pixel = at + QPoint(dx, dy);
                const double d = distance(pixel, a, b);
                // Pixels that lie almost exactly on the limit are skipped, as the last digits of
                // the arithmetic could decide them either way.
                if (std::abs(d - reach) < 0.05)
                    continue;
                const QString tip = study.study.Hover().InstructionAt(pixel);
                // Checked in both directions: the tip must name the line within reach and must not
                // name it beyond.
                QVERIFY2(tip.startsWith(name) == (d < reach),
                         qPrintable(QStringLiteral("(%1, %2) at %3 px: %4").arg(dx).arg(dy).arg(d).arg(tip)));
                hits += d < reach ? 1 : 0;
            }
        // Some pixels must have been within reach, or the loop would only have shown that the tip
        // stays silent.
        QVERIFY(hits > 0);
    }

    // Qt Test pairs this with leftOutCountText by the _data ending and runs that test once for
    // each row. The column names and types have to match the QFETCH lines there.
    void leftOutCountText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // One point takes the singular in noun and verb, two or more the plural, and from a
        // thousand on the digits are grouped with a point, so 12345 reads 12.345.
        QTest::newRow("one") << 1 << QString::fromUtf8("1 αριθμός σημείου δεν χωράει\u00B7 μεγεθύνετε για να φανεί");
        QTest::newRow("two") << 2 << QString::fromUtf8("2 αριθμοί σημείων δεν χωρούν\u00B7 μεγεθύνετε για να φανούν");
        QTest::newRow("grouped") << 12345
                                 << QString::fromUtf8(
                                        "12.345 αριθμοί σημείων δεν χωρούν\u00B7 μεγεθύνετε για να φανούν");
    }
    void leftOutCountText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(chartis::PointLabels::LeftOutText(static_cast<size_t>(count)), text);
    }

    void theAreaOfAClosedChainOfTheList()
    {
        // A square of 100 m walked as a chain that ends where it began.
        const QString list = folder_.filePath(QStringLiteral("square.txt"));
        // Instruction 1 is the chain over points 1 to 5 and instruction 2 the segment between
        // points 1 and 3. Point 5 has the coordinates of point 1, which is what closes the chain.
        const QString map = folder_.filePath(QStringLiteral("square.img"));
        for (const auto &[path, text] :
             {std::pair{list,
                        "1,1000,2000,10\n2,1100,2000,11\n3,1100,2100,12\n4,1000,2100,13\n5,1000,2000,10\n0,0,0,0\n"},
              std::pair{map, "D,3,1,5\nL,3,1,3\nL,0,0,0\n"}}) {
            // The file closes at the end of each round, so both are fully written before the
            // database is built and the map drawn.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        const std::filesystem::path square(folder_.filePath(QStringLiteral("square.raf")).toStdU16String());
        chartis::Session built;
        chartis::BuildDatabase(built, std::filesystem::path(list.toStdU16String()), square);
        Study study;
        study.study.Draw(square, std::filesystem::path(map.toStdU16String()));
        study.Item("areaAction")->trigger();
        auto *button = study.study.Tools().Panel().findChild<QPushButton *>(QStringLiteral("chainAreaButton"));
        QVERIFY(button && button->isVisible());
        // The segment is no chain.
        study.study.Instructions().Select(2);
        button->click();
        // With the segment selected, the button must answer that a closed chain is needed instead
        // of giving an area.
        QVERIFY(study.study.Tools().PanelText().contains(QString::fromUtf8("αλυσίδα (D) που κλείνει")));
        study.study.Instructions().Select(1);
        button->click();
        const QString text = study.study.Tools().PanelText();
        // The square of 100 by 100 m has a doubled area of 20000 and so 10000 m², and at 1000 m²
        // to the stremma that is 10.
        QVERIFY2(text.contains(QString::fromUtf8("E = |2E| / 2 = 10000.000 m² = 10.000000 στρέμματα")),
                 qPrintable(text));
        // The corners are named in the order walked, from 1 to 4.
        QVERIFY(text.contains(QString::fromUtf8("σημείο 1, σημείο 2, σημείο 3, σημείο 4")));
    }
};

// Makes a QApplication, which the widgets need, and runs the tests. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(MapViewTest)
#include "mapview_test.moc"
