// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/build/databasebuild.h"
#include "core/map/drawmap.h"
#include "core/map/mapcanvas.h"
#include "core/map/mapframe.h"
#include "core/map/recordedrun.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "tests/ui/fakedialogs.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/instructionwindow.h"
#include "ui/mapoverlay.h"
#include "ui/maprelayout.h"
#include "ui/mapstudy.h"
#include "ui/mapviewport.h"
#include "ui/qtwindowsystem.h"
#include "ui/statusnote.h"
#include "ui/twips.h"

using chartis::ImageCanvas;
using chartis::InstructionModel;
using chartis::MapStudy;

namespace {

// Handed to SetTwipsPerPixel once, in initTestCase, so that the conversion between twips and
// pixels is a fixed number in this run. At 20 twips to a pixel, a canvas position of 3000 twips
// lies at pixel 150.
constexpr double TwipsPerPixel = 20;

// Six points over 100 x 60 map units.
const char *const ListText = "1,1000,2000,100\n2,1020,2050,110\n3,1040,2010,120\n4,1060,2040,130\n"
                             "5,1080,2020,140\n6,1100,2060,150.5\n0,0,0,0\n";
// A red segment, a blue chain through records 1 to 4, a house, an
// elevation, a segment that draws nothing, a summit.
const QStringList Instructions{QStringLiteral("L,3,1,3"),  QStringLiteral("D,2,1,4"), QStringLiteral("S,4,5,0"),
                               QStringLiteral("X,25,6,0"), QStringLiteral("L,9,1,2"), QStringLiteral("S,1,2,0")};

// Builds the text of a map file: `count` instruction lines followed by `tail`. The default tail is
// the end marker, so MapOf(0) is a file that holds nothing else. An empty tail leaves the marker
// out, and a tail with a bad line before the marker makes a file that fails at instruction count +
// 1.
QString MapOf(qsizetype count, const QString &tail = QStringLiteral("L,0,0,0\n"))
{
    QString text;
    // The index wraps round the six instructions, so `count` may be larger than the list.
    // MapOf(40) goes through it six times and ends with Instructions[3], because 39 % 6 is 3.
    for (qsizetype i = 0; i < count; ++i)
        text += Instructions[i % Instructions.size()] + QLatin1Char('\n');
    return text + tail;
}

// Overwrites the file in place, so its directory entry stays the same one; the redraw test relies
// on that difference from a rename. The QFile closes when the function returns, which puts the
// text on disk before the caller goes on. A failing QVERIFY leaves this helper alone: the test is
// marked as failed, but its caller carries on.
void WriteFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Goes by way of UTF-16 so that a folder name outside ASCII survives whatever the local 8-bit
// encoding is. An empty string gives an empty path, which is what Draw passes on when it is given
// no coordinate list.
std::filesystem::path PathOf(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

// A map window with its window system, as the program makes it.
struct MapWindow
{
    // The order of the members matters: `windows` keeps hold of `form` and `scale`, so both are
    // declared before it. They are then built first and destroyed after it.
    chartis::Session session;
    chartis::test::FakeDialogs dialogs;
    chartis::Form2 form;
    QLabel scale;
    chartis::QtWindowSystem windows{form, scale};
    chartis::WindowSystem &Windows() { return windows; }
    ImageCanvas &Map() { return *form.MapCanvas(); }
    ImageCanvas &Legend() { return *form.LegendCanvas(); }
};

// A plain drawing run of `map` on a window of its own: the reference.
struct PlainDrawing
{
    QImage Map, Legend;
};

// Draws with DrawMap directly, with no MapStudy involved, so its pictures are an independent
// measure for those the study shows. A Failure is swallowed on purpose: the canvases then hold
// what was drawn up to the failure, which is the expected picture of a failing step.
PlainDrawing DrawPlainly(const QString &database, const QString &mapPath)
{
    MapWindow window;
    window.form.show();
    try {
        chartis::DrawMap(window.session, window.Windows(), PathOf(database), PathOf(mapPath));
    } catch (const chartis::Failure &) {
    }
    // Deep copies, because the window and its canvases go away when this function returns.
    return {window.Map().Image().copy(), window.Legend().Image().copy()};
}

// Pixels that differ between two images of one size.
QList<QPoint> Differences(const QImage &before, const QImage &after)
{
    // The loops run over the bounds of `after` and read `before` at the same places, so the two
    // images must have equal sizes. A pixel painted over in the colour it already had does not
    // count as a difference.
    QList<QPoint> points;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                points << QPoint(x, y);
    return points;
}

} // namespace

// Checks that the map window's study tools agree with plain drawing runs. The tests share one
// coordinate list and the database built from it in initTestCase, while init writes the map file
// afresh before a test. A test makes its own Study, draws through it, then steps, selects, clicks
// or saves files, and compares canvas pixels with DrawPlainly or with copies taken earlier.
// Overlay checks read the overlay's own rendering, since the canvas pixels must stay untouched.
// The private slots run in the order they are declared, and a slot ending in _data supplies the
// rows for its namesake.
class MapStudyTest : public QObject
{
    Q_OBJECT

private:
    // Both folders last as long as the test object and are deleted with it, so files written by
    // one test are still there for the next. A test that changes a shared file other than the map
    // must put it back.
    QTemporaryDir folder_;
    QTemporaryDir settings_;
    // The coordinate list as text, the database built from it, and the map file. The first two are
    // made once; the third is rewritten before a test runs.
    QString list_, database_, map_;

    // The study works on the parts of `window`, so `window` is declared first and outlives it. The
    // constructor shows the form and waits for it to be exposed, so that a test starts with a
    // window that is on the screen. A wait that times out is not treated as a failure here.
    struct Study
    {
        MapWindow window;
        MapStudy study{window.form, window.Windows(), window.session};
        Study()
        {
            window.form.show();
            (void)QTest::qWaitForWindowExposed(&window.form);
        }
    };

    // Names a file in the temporary folder; it neither creates it nor checks that it exists. Tests
    // use this for a missing map file as well.
    QString Path(const char *name) const { return folder_.filePath(QString::fromLatin1(name)); }

    // Draws `map` through the study and gives back the failure, if any.
    std::optional<chartis::Failure> Draw(Study &study, const QString &mapPath, const QString &coordinates = {})
    {
        // An empty map path chooses the points-only drawing. Nothing but chartis::Failure is
        // turned into a return value; another exception goes through and ends the test. The result
        // is empty on success, so tests write !Draw(...) for a drawing that must work.
        try {
            if (mapPath.isEmpty())
                study.study.DrawPoints(PathOf(database_));
            else
                study.study.Draw(PathOf(database_), PathOf(mapPath), PathOf(coordinates));
        } catch (const chartis::Failure &failure) {
            return failure;
        }
        return std::nullopt;
    }

private slots:
    // Runs once before the tests. The scale and the settings folder are set before the first
    // window exists, and the database is built last because it needs the list file. A check that
    // fails here makes Qt Test skip the test functions.
    void initTestCase()
    {
        chartis::SetTwipsPerPixel(TwipsPerPixel);
        QVERIFY(folder_.isValid());
        // The windows' kept places go to a folder of this run alone.
        QVERIFY(settings_.isValid());
        // setPath affects QSettings objects made after it, so this has to come before the first
        // window reads or stores its place. Otherwise a run could pick up positions left by the
        // user's own program.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        list_ = Path("survey.txt");
        database_ = Path("survey.raf");
        map_ = Path("map.img");
        WriteFile(list_, QString::fromLatin1(ListText));
        // This session serves the build alone and ends with the function. What the tests share is
        // the database file, not any state of the session.
        chartis::Session session;
        chartis::BuildDatabase(session, PathOf(list_), PathOf(database_));
    }
    // Runs before each test, and before each data row too, so a map file left broken by the test
    // before does not reach the next.
    void init() { WriteFile(map_, MapOf(Instructions.size())); }
    // Override cursors form a stack, so one restore may not be enough. The loop ends when
    // overrideCursor() gives null, and a test that stopped halfway leaves no cursor behind for the
    // next.
    void cleanup()
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void menuItemsStandBeforeExit()
    {
        Study study;
        // The menu is looked up by its object name. Its order is part of what is checked, and
        // groundOverTheMap reaches items 3 and 4 by these same positions.
        const QList<QAction *> items = study.window.form.findChild<QMenu *>(QStringLiteral("Map1"))->actions();
        QCOMPARE(items.size(), 7);
        // text() still contains the ampersand that marks the keyboard shortcut letter. It is
        // removed from the returned copy, so the test does not depend on which letter was chosen.
        QCOMPARE(items[0]->text().remove(QLatin1Char('&')), QString::fromUtf8("Εντολές χάρτη"));
        QCOMPARE(items[1]->text().remove(QLatin1Char('&')), QString::fromUtf8("Αριθμοί σημείων"));
        QCOMPARE(items[2]->text().remove(QLatin1Char('&')), QString::fromUtf8("Ισοϋψείς…"));
        QCOMPARE(items[3]->text().remove(QLatin1Char('&')), QString::fromUtf8("Τρίγωνα"));
        QCOMPARE(items[4]->text().remove(QLatin1Char('&')), QString::fromUtf8("Ισοϋψείς"));
        QCOMPARE(items[5]->text().remove(QLatin1Char('&')), QString::fromUtf8("Βήμα-βήμα κατασκευή ισοϋψών"));
        QCOMPARE(items[6]->text().remove(QLatin1Char('&')), QString::fromUtf8("Έξοδος"));
        QVERIFY(items[0]->isCheckable() && !items[0]->isChecked());
        QVERIFY(items[1]->isCheckable() && !items[1]->isChecked());
        QVERIFY(!items[2]->isCheckable());
        QVERIFY(items[3]->isCheckable() && !items[3]->isChecked());
        QVERIFY(items[4]->isCheckable() && !items[4]->isChecked());

        // The checked state must follow the window in both directions: the item opens the list,
        // and closing the list by itself unchecks the item.
        items[0]->trigger();
        QVERIFY(study.study.Instructions().isVisible());
        QCOMPARE(study.study.Instructions().windowTitle(), QString::fromUtf8("Εντολές χάρτη"));
        study.study.Instructions().close();
        QVERIFY(!items[0]->isChecked());
    }

    // «Τρίγωνα» and «Ισοϋψείς» show the ground over the map and its
    // interval in a status line that exists only while one of them is on.
    void groundOverTheMap()
    {
        Study study;
        QVERIFY(!Draw(study, map_));
        QMainWindow &form = study.window.form;
        // Looked up with findChild because QMainWindow::statusBar() creates a bar when there is
        // none, so asking through it would bring about the very thing this line rules out.
        QVERIFY(form.findChild<QStatusBar *>() == nullptr);
        const QList<QAction *> items = form.findChild<QMenu *>(QStringLiteral("Map1"))->actions();
        items[4]->trigger(); // «Ισοϋψείς»
        const chartis::MapTerrain *terrain = study.study.Ground().Terrain();
        QVERIFY(terrain != nullptr);
        // Six vertices for six points: the closing row of zeros in the list is an end marker and
        // gives no vertex.
        QCOMPARE(terrain->Surface.Vertices.size(), size_t{6});
        QVERIFY(!terrain->Contours.Lines.empty());
        QVERIFY(form.statusBar()->isVisible());
        // 100 to 150.5 m: 2 m gives 26 levels.
        QCOMPARE(form.statusBar()->currentMessage(), QString::fromUtf8("Ισοδιάσταση 2 m"));
        // The pointer over the first triangle: its elevation and points.
        const auto &c = terrain->Surface.Triangles[0];
        double x = 0, y = 0, z = 0;
        for (const auto v : c) {
            const auto &p = terrain->Surface.Vertices[static_cast<size_t>(v)];
            x += p.X / 3;
            y += p.Y / 3;
            z += p.Elevation / 3;
        }
        const auto &frame = study.window.session.Frame;
        // Map units to canvas pixels: the distance from the frame's edge times the scale, plus the
        // margin, gives twips, and the division gives pixels. Y is measured down from MaxY because
        // the canvas grows downwards while map Y grows upwards.
        const double pixelX = ((x - frame.MinX) * frame.ScaleX + chartis::CanvasMargin) / chartis::TwipsPerPixel();
        const double pixelY = ((frame.MaxY - y) * frame.ScaleY + chartis::CanvasMargin) / chartis::TwipsPerPixel();
        study.study.Ground().PointerAt(pixelX, pixelY);
        QVERIFY2(form.statusBar()->currentMessage().contains(QString::fromUtf8("Υψόμετρο ")),
                 qPrintable(form.statusBar()->currentMessage()));
        // No elevation under the pointer counts as -1, far from the expected 100 to 150.5, so a
        // missing value fails the comparison too. The small tolerance allows for rounding on the
        // way through pixels.
        QVERIFY(std::fabs(study.study.Ground().PointerElevation().value_or(-1) - z) < 0.02);
        items[4]->trigger();
        QVERIFY(!form.statusBar()->isVisible());

        // «Τρίγωνα»: a press inside the first triangle shows its working.
        items[3]->trigger();
        // Pressed takes twips as float, while PointerAt above took pixels, so the same place is
        // multiplied back.
        study.study.Ground().Pressed(static_cast<float>(pixelX * chartis::TwipsPerPixel()),
                                     static_cast<float>(pixelY * chartis::TwipsPerPixel()));
        QCOMPARE(study.study.Ground().SelectedTriangle(), std::optional<int32_t>(0));
        QVERIFY(study.study.Ground().Panel()->isVisible());
        // The text must open with the number of the triangle's first corner as listed in the
        // database, not with its index in Vertices, and must show the formula for a contour's
        // place along an edge.
        const QString working = study.study.Ground().WorkingText();
        const auto &first = study.study.Ground().Terrain()->Surface.Vertices[static_cast<size_t>(c[0])];
        QVERIFY2(working.startsWith(QString::fromUtf8("Τρίγωνο των σημείων %1, ").arg(first.Number)),
                 qPrintable(working));
        QVERIFY(working.contains(QString::fromUtf8("(h − H1)/(H2 − H1)")));
        items[3]->trigger();
        QVERIFY(!study.study.Ground().Panel()->isVisible());
    }

    // One row for each kind of line in Instructions. The expected texts cover the whole width of
    // the table: the instruction's number, its line in the file, its four fields and the
    // description.
    void rowsOfTheInstructionList_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("texts");
        // The number goes in twice, as instruction and as file line, since these files have one
        // instruction to a line. "L,3,1,3" with number 1 thus becomes 1, 1, L, 3, 1, 3 and the
        // description, seven texts in all. The stored row is number - 1 because model rows count
        // from 0.
        auto row = [](int number, const char *line, const char *description) {
            QStringList texts{QString::number(number), QString::number(number)};
            texts << QString::fromUtf8(line).split(QLatin1Char(',')) << QString::fromUtf8(description);
            QTest::addRow("%d", number) << number - 1 << texts;
        };
        row(1, "L,3,1,3", "ευθεία, στυλ 3 (κόκκινο), από 1 σε 3");
        row(2, "D,2,1,4", "αλυσίδα στυλ 2 από το 1 ως το 4: σημεία 1, 2, 3, 4");
        row(3, "S,4,5,0", "σύμβολο Σ (σπίτι) στο 5");
        row(4, "X,25,6,0", "υψόμετρο στο 6");
        row(5, "L,9,1,2", "ευθεία, στυλ 9: δεν σχεδιάζεται");
        row(6, "S,1,2,0", "σύμβολο K (κορυφή) στο 2");
    }
    void rowsOfTheInstructionList()
    {
        QFETCH(int, row);
        QFETCH(QStringList, texts);
        Study study;
        QVERIFY(!Draw(study, map_));
        InstructionModel *model = study.study.Instructions().Model();
        // A run that ends well has a row for each instruction and none for the end marker.
        QCOMPARE(model->rowCount(), Instructions.size());
        QCOMPARE(model->columnCount(), texts.size());
        QStringList shown;
        for (int column = 0; column < model->columnCount(); ++column)
            shown << model->data(model->index(row, column)).toString();
        QCOMPARE(shown, texts);
        QCOMPARE(model->headerData(InstructionModel::Description, Qt::Horizontal).toString(),
                 QString::fromUtf8("Περιγραφή"));
    }

    // Each step, going forwards, backwards and jumping, gives the pixels of
    // a plain run of the map file cut after it.
    void stepKIsTheFileCutAfterK_data()
    {
        // The rows vary how the run ends and how densely pictures are kept, because a wrong
        // picture would show up only on a step that is rebuilt from it. Both failing rows have six
        // good instructions first, so the failing step is 7.
        QTest::addColumn<QString>("tail"); // after all instructions
        QTest::addColumn<int>("failing");  // 0: the run ends well
        QTest::addColumn<int>("kept");     // steps between kept pictures, 0: by the time
        QTest::addColumn<int>("count");    // instructions before the tail
        QTest::newRow("whole map") << QStringLiteral("L,0,0,0\n") << 0 << 0 << 6;
        QTest::newRow("whole map, pictures kept") << QStringLiteral("L,0,0,0\n") << 0 << 3 << 6;
        QTest::newRow("a point without record") << QStringLiteral("L,3,1,77\nL,0,0,0\n") << 7 << 3 << 6;
        QTest::newRow("no end marker") << QString() << 7 << 3 << 6;
        QTest::newRow("more pictures than are kept") << QStringLiteral("L,0,0,0\n") << 0 << 1 << 40;
    }
    void stepKIsTheFileCutAfterK()
    {
        QFETCH(QString, tail);
        QFETCH(int, failing);
        QFETCH(int, kept);
        QFETCH(int, count);
        WriteFile(map_, MapOf(count, tail));
        Study study;
        study.study.Stepper().KeepPicturesEvery(static_cast<size_t>(kept));
        // The draw must fail exactly in the rows that name a failing step.
        QCOMPARE(Draw(study, map_).has_value(), failing != 0);
        const auto *run = study.study.Run();
        // A failed run counts the failing instruction as a step of its own: six good instructions
        // and a bad one give 7 steps. A good run has as many steps as instructions, as the end
        // marker is not one.
        const auto steps = static_cast<int>(run->StepCount());
        QCOMPARE(steps, failing ? failing : count);

        QList<PlainDrawing> plain;
        // plain[k] is the reference for step k, so there are steps + 1 pictures, with plain[0] the
        // drawing before the first instruction.
        for (int k = 0; k <= steps; ++k) {
            const QString cut = Path("cut.img");
            // Up to the last good instruction the file is cut after k and closed with the end
            // marker. The failing step has no such cut file, so it uses the full file with its bad
            // tail, and DrawPlainly stops at the same failure. With failing 7 and count 6, k from
            // 0 to 6 gives cut files and k = 7 the full one.
            WriteFile(cut, k <= count && (k < failing || !failing) ? MapOf(k) : MapOf(count, tail));
            plain << DrawPlainly(database_, cut);
        }
        // The drawing as shown after the draw command is the last step.
        QCOMPARE(study.window.Map().Image(), plain[steps].Map);
        QCOMPARE(study.window.Legend().Image(), plain[steps].Legend);

        // Forwards through the steps, then backwards, then jumps. For six steps the jumps are 6,
        // 2, 5, 1, 6, 0. The last step comes twice in a row at the turn, so showing a step again
        // must not change it. The fixed jumps need at least five steps, which the rows above all
        // have.
        QList<int> order;
        for (int k = 0; k <= steps; ++k)
            order << k;
        for (int k = steps; k >= 0; --k)
            order << k;
        order << steps << 2 << 5 << 1 << steps << 0;
        for (int k : order) {
            study.study.ShowStep(static_cast<size_t>(k));
            QCOMPARE(study.study.Instructions().Step(), size_t(k));
            QVERIFY2(study.window.Map().Image() == plain[k].Map, qPrintable(QStringLiteral("map, step %1").arg(k)));
            QVERIFY2(study.window.Legend().Image() == plain[k].Legend,
                     qPrintable(QStringLiteral("legend, step %1").arg(k)));
        }
        // Pictures are expected at the multiples of `kept` below the instruction count: with 6
        // instructions and one every 3 steps, (6 - 1) / 3 gives 1, the picture after step 3.
        // Beyond MostPictures the exact number depends on how often the store was thinned, so only
        // its range is checked. With `kept` at 0 the spacing goes by time and no number can be
        // expected.
        const size_t pictures = study.study.Stepper().KeptPictures();
        const size_t most = chartis::DrawingStepper::MostPictures;
        if (kept > 0 && (run->InstructionCount() - 1) / size_t(kept) <= most)
            QCOMPARE(pictures, (run->InstructionCount() - 1) / size_t(kept));
        else if (kept > 0) // every other one went, maybe more than once
            QVERIFY(pictures <= most && pictures >= most / 2);
    }

    // Zoomed in, the map canvas shows the view, and the legend still
    // follows the step: there before the failing instruction, gone at it.
    void zoomedStepsShowTheLegendOfTheirStep()
    {
        // Six good instructions, then one that names a point the database lacks, so the run has
        // seven steps and fails on the last.
        WriteFile(map_, MapOf(6, QStringLiteral("L,3,1,77\nL,0,0,0\n")));
        Study study;
        QVERIFY(Draw(study, map_).has_value());
        const size_t steps = study.study.Run()->StepCount();
        QCOMPARE(steps, size_t(7));
        WriteFile(Path("cut.img"), MapOf(6));
        const QImage legend = DrawPlainly(database_, Path("cut.img")).Legend;
        const QImage none = study.window.Legend().Image().copy(); // the failed run's last step
        // Makes sure the two legends can be told apart; if they were equal, the loop below would
        // pass whatever was shown.
        QVERIFY(none != legend);
        study.window.form.Viewport().ZoomIn();
        QVERIFY(!study.window.form.Viewport().View().IsIdentity());
        // Alternates between the failing step and earlier ones, so the legend has to come back as
        // well as go. Step 0 expects the full legend too: it does not build up with the
        // instructions.
        for (size_t k : {size_t(3), steps, size_t(0), steps - 1, steps}) {
            study.study.ShowStep(k);
            QVERIFY2(study.window.Legend().Image() == (k < steps ? legend : none),
                     qPrintable(QStringLiteral("legend, step %1").arg(k)));
        }
    }

    void overlayCoversExactlyTheSelectedInstruction()
    {
        Study study;
        QVERIFY(!Draw(study, map_));
        study.study.InstructionsItem()->trigger();
        const auto *run = study.study.Run();
        const QImage whole = study.window.Map().Image().copy();
        for (size_t number = 1; number <= run->InstructionCount(); ++number) {
            // The pictures before and after one instruction differ in just the pixels that it
            // changed. That gives the set the overlay must cover, without asking the overlay or
            // the recording what was drawn.
            study.study.ShowStep(number - 1);
            const QImage before = study.window.Map().Image().copy();
            study.study.ShowStep(number);
            const QImage after = study.window.Map().Image().copy();
            const QList<QPoint> drawn = Differences(before, after);

            study.study.Instructions().Select(number);
            QCOMPARE(study.study.Overlay().Highlighted(), number);
            QCOMPARE(study.window.Map().Image(), after); // the canvas's own pixels stay
            const QImage overlay = study.study.Overlay().Rendered();
            QCOMPARE(overlay.size(), after.size());
            // Lower bound: no changed pixel may show through uncovered. For the segment in style
            // 9, which draws nothing, the set is empty and this loop has nothing to check.
            for (const QPoint &pixel : drawn)
                QVERIFY2(qAlpha(overlay.pixel(pixel)) > 0,
                         qPrintable(QStringLiteral("instruction %1, pixel %2 %3 not covered")
                                        .arg(number)
                                        .arg(pixel.x())
                                        .arg(pixel.y())));

            // Beyond the halo's reach of what it drew and the rings round
            // its points, the overlay leaves the canvas as it is.
            const bool text = run->Operations(number).size() == 2
                              && run->Operations(number)[1].What == chartis::RecordedOperation::Kind::Text;
            // Instructions whose second recorded operation is a text are held to the lower bound
            // above and not to the upper bound below. The size is tested before the element is
            // read, since a run may record fewer operations for an instruction.
            if (text)
                continue;
            // Pixel positions of the points the instruction refers to. They matter most for an
            // instruction that draws nothing, where the rings round its points are the sole
            // overlay pixels allowed.
            QList<QPoint> near;
            for (const auto &placed : run->Placed(number))
                near << QPoint(chartis::TwipsToPixels(placed.Position.X), chartis::TwipsToPixels(placed.Position.Y));
            for (int y = 0; y < overlay.height(); ++y)
                for (int x = 0; x < overlay.width(); ++x) {
                    if (qAlpha(overlay.pixel(x, y)) == 0)
                        continue;
                    // Reach is measured separately in x and y, so a point allows a square round
                    // it: a reach of 7 is a square of 15 by 15 pixels.
                    auto within = [&](const QList<QPoint> &points, int reach) {
                        for (const QPoint &p : points)
                            if (std::abs(p.x() - x) <= reach && std::abs(p.y() - y) <= reach)
                                return true;
                        return false;
                    };
                    // One pixel more than HaloReach leaves room for smoothed edges and rounding. A
                    // failure names the first stray pixel.
                    QVERIFY2(within(drawn, chartis::MapOverlay::HaloReach + 1) || within(near, 7),
                             qPrintable(QStringLiteral("instruction %1 covers %2 %3").arg(number).arg(x).arg(y)));
                }
        }
        // Nothing selected: nothing over the canvas.
        study.study.ShowStep(run->StepCount());
        study.study.Instructions().Select(0);
        // A new QImage has undefined pixels, so it is filled before use. Its format has to match
        // that of the rendered overlay, as images of different formats do not compare equal.
        QImage transparent(study.study.Overlay().size(), QImage::Format_ARGB32_Premultiplied);
        transparent.fill(Qt::transparent);
        QCOMPARE(study.study.Overlay().Rendered(), transparent);
        QCOMPARE(study.window.Map().Image(), whole);
    }

    void hoveringNamesTheInstruction()
    {
        Study study;
        QVERIFY(!Draw(study, map_));
        // The red segment is the second operation recorded for instruction 1. Its ends are in
        // twips, so both are converted before the middle is taken, and the middle is a pixel the
        // line passes through or right beside.
        const auto &segment = study.study.Run()->Operations(1)[1];
        const QPoint middle((chartis::TwipsToPixels(segment.X1) + chartis::TwipsToPixels(segment.X2)) / 2,
                            (chartis::TwipsToPixels(segment.Y1) + chartis::TwipsToPixels(segment.Y2)) / 2);
        QCOMPARE(study.study.Hover().InstructionAt(middle),
                 QString::fromUtf8("Εντολή 1 (γραμμή 1): ευθεία, στυλ 3 (κόκκινο), από 1 σε 3"));
        // The corner of the canvas lies in the margin, where nothing is drawn, and the answer
        // there is an empty text.
        QCOMPARE(study.study.Hover().InstructionAt(QPoint(1, 1)), QString());
        // Not drawn yet at step 0.
        study.study.ShowStep(0);
        QCOMPARE(study.study.Hover().InstructionAt(middle), QString());
    }

    // Stepped back to step 2, then a drawing that cannot start (its map
    // file is gone): closing the list shows the whole last drawing.
    void closingTheListShowsTheWholeLastDrawing()
    {
        // The failed attempt in between is the point: it must neither drop the run recorded
        // earlier nor leave the canvas at step 2.
        Study study;
        QVERIFY(!Draw(study, map_));
        const QImage whole = study.window.Map().Image().copy();
        study.study.InstructionsItem()->trigger();
        study.study.ShowStep(2);
        // Confirms that step 2 looks different from the whole map, without which the last
        // comparison would prove nothing.
        QVERIFY(study.window.Map().Image() != whole);
        QVERIFY(Draw(study, Path("no such map.img")));
        study.study.Instructions().close();
        QVERIFY(!study.study.InstructionsItem()->isChecked());
        QCOMPARE(study.window.Map().Image(), whole);
    }

    // The list is a tool window of the map window, comes back where it was
    // left, and its item brings it to the front while it is open.
    void theListIsAToolWindowThatKeepsItsPlace()
    {
        // Declared outside the block so that it outlives the first study. That study is gone
        // before the second is made, so the position can only come back through the stored
        // settings.
        QPoint place;
        {
            Study study;
            QVERIFY(!Draw(study, map_));
            study.study.InstructionsItem()->trigger();
            chartis::InstructionWindow &window = study.study.Instructions();
            QVERIFY(window.windowFlags().testFlag(Qt::Tool));
            QCOMPARE(window.parentWidget(), &study.window.form);
            // An odd offset, so that a list which opened at its default position would not pass by
            // chance.
            window.move(window.pos() + QPoint(37, 23));
            place = window.pos();
            // Chosen again from the menu while open: still open, still checked.
            QMenu *menu = study.window.form.findChild<QMenu *>(QStringLiteral("Map1"));
            // Clicks the real menu entry instead of calling trigger(), because a click on a
            // checked item would by itself uncheck it. The window and the check mark must both
            // survive that.
            menu->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(study.study.InstructionsItem()).center());
            QVERIFY(window.isVisible());
            QVERIFY(study.study.InstructionsItem()->isChecked());
            window.close();
            QVERIFY(!study.study.InstructionsItem()->isChecked());
        }
        Study again;
        QVERIFY(!Draw(again, map_));
        again.study.InstructionsItem()->trigger();
        QCOMPARE(again.study.Instructions().pos(), place);
    }

    // Keys and buttons are two ways to the same stepping. The checks read the step now from the
    // list window and now from the stepper, so the two have to stay in agreement.
    void keysAndButtonsStep()
    {
        Study study;
        QVERIFY(!Draw(study, map_));
        study.study.InstructionsItem()->trigger();
        chartis::InstructionWindow &window = study.study.Instructions();
        // The table must be on the screen and its window active before keys are sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        const auto steps = static_cast<size_t>(Instructions.size());
        QCOMPARE(window.Step(), steps);
        QTest::keyClick(window.Table(), Qt::Key_Home);
        QCOMPARE(window.Step(), size_t(0));
        QCOMPARE(study.study.Stepper().Step(), size_t(0));
        QTest::keyClick(window.Table(), Qt::Key_Right);
        QTest::keyClick(window.Table(), Qt::Key_Right);
        QCOMPARE(window.Step(), size_t(2));
        // Stepping also moves the selection: at step 2 the second instruction, the one just drawn,
        // is selected.
        QCOMPARE(window.Selected(), size_t(2));
        QCOMPARE(window.StepLabel()->text(), QString::fromUtf8("Βήμα 2 από 6"));
        QTest::keyClick(window.Table(), Qt::Key_End);
        QCOMPARE(window.Step(), steps);
        QTest::keyClick(window.Table(), Qt::Key_Left);
        QCOMPARE(study.study.Stepper().Step(), steps - 1);
        // The buttons are found by object name, so their captions are free to change. The path is
        // 0, 1, the last step, then one back.
        window.findChild<QPushButton *>(QStringLiteral("First"))->click();
        QCOMPARE(window.Step(), size_t(0));
        window.findChild<QPushButton *>(QStringLiteral("Next"))->click();
        QCOMPARE(window.Step(), size_t(1));
        window.findChild<QPushButton *>(QStringLiteral("All"))->click();
        QCOMPARE(window.Step(), steps);
        window.findChild<QPushButton *>(QStringLiteral("Previous"))->click();
        QCOMPARE(window.Step(), steps - 1);
        // The keys work over the map window too while the list is open.
        QTest::keyClick(&study.window.form, Qt::Key_Home);
        QCOMPARE(window.Step(), size_t(0));
        QTest::keyClick(&study.window.form, Qt::Key_Right);
        QCOMPARE(window.Step(), size_t(1));
        QTest::keyClick(&study.window.form, Qt::Key_End);
        QCOMPARE(study.study.Stepper().Step(), steps);
        QTest::keyClick(&study.window.form, Qt::Key_Left);
        QCOMPARE(study.study.Stepper().Step(), steps - 1);
        // Closing the list shows the whole map again.
        window.close();
        QCOMPARE(study.study.Stepper().Step(), steps);
    }

    // Three ways to fail, all at instruction 7 after six good ones: a line that reads but names an
    // absent point, a line whose values cannot be read, and a file that simply stops. The
    // description tells them apart.
    void theFailingInstructionIsSelected_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("description");
        QTest::newRow("a point without record")
            << QStringLiteral("L,3,1,77\nL,0,0,0\n") << 7 << QString::fromUtf8("ευθεία, στυλ 3 (κόκκινο), από 1 σε 77");
        QTest::newRow("a value that is no number")
            << QStringLiteral("L,x,1,2\nL,0,0,0\n") << 7 << QString::fromUtf8("η εντολή δεν διαβάζεται");
        QTest::newRow("no end marker") << QString() << 7
                                       << QString::fromUtf8("το αρχείο τελειώνει χωρίς εντολή τέλους");
    }
    void theFailingInstructionIsSelected()
    {
        QFETCH(QString, tail);
        QFETCH(int, failing);
        QFETCH(QString, description);
        WriteFile(map_, MapOf(Instructions.size(), tail));
        Study study;
        // Opened before the draw, so the list is already showing when the failure arrives and has
        // to update itself.
        study.study.InstructionsItem()->trigger();
        const auto failure = Draw(study, map_);
        QVERIFY(failure.has_value());
        chartis::InstructionWindow &window = study.study.Instructions();
        QCOMPARE(window.Selected(), size_t(failing));
        // An instruction that failed before it was recorded has nothing to outline, so the overlay
        // then highlights 0, meaning none, while the list still selects its row.
        const size_t recorded = study.study.Run()->InstructionCount();
        QCOMPARE(study.study.Overlay().Highlighted(), recorded >= size_t(failing) ? size_t(failing) : size_t(0));
        InstructionModel *model = window.Model();
        // Instructions count from 1 and model rows from 0, so instruction 7 is in row 6.
        const QModelIndex row = model->index(failing - 1, InstructionModel::Description);
        QCOMPARE(model->data(row).toString(), description);
        // The same failure text appears in two places, the row's tooltip and the window's status
        // label, and the row is written in red.
        QCOMPARE(model->data(row, Qt::ToolTipRole).toString(), QString::fromUtf8(failure->Text()));
        QCOMPARE(model->data(row, Qt::ForegroundRole).value<QBrush>().color(), QColor(190, 0, 0));
        QCOMPARE(window.StatusLabel()->text(), QString::fromUtf8(failure->Text()));
    }

    void pointNumbersBesideTheDrawing()
    {
        Study study;
        QVERIFY(!Draw(study, map_));
        // Kept to show that the numbers go on the overlay and leave the canvas pixels as they
        // were.
        const QImage canvas = study.window.Map().Image().copy();
        QVERIFY(!study.study.Labels().Item()->isChecked());
        QVERIFY(!study.study.Overlay().LabelsShown());

        study.study.Labels().Item()->trigger();
        QVERIFY(study.study.Overlay().LabelsShown());
        QCOMPARE(study.window.Map().Image(), canvas);
        const auto &points = study.study.Overlay().Points();
        QCOMPARE(points.size(), size_t(6));
        const QImage overlay = study.study.Overlay().Rendered();
        for (const auto &point : points) {
            // Grey pixels of the number, right of and above the point.
            const int x = chartis::TwipsToPixels(point.Position.X), y = chartis::TwipsToPixels(point.Position.Y);
            int grey = 0;
            // Looks through a box from 2 to 12 pixels right of the point and up to 14 above it.
            // Positions outside the image are skipped before a pixel is read, and equal red and
            // green stand for grey. More than three such pixels are asked for, so a stray one does
            // not pass as a number.
            for (int dy = -14; dy <= 0; ++dy)
                for (int dx = 2; dx <= 12; ++dx) {
                    const QPoint p(x + dx, y + dy);
                    if (overlay.rect().contains(p) && qAlpha(overlay.pixel(p)) > 0
                        && qRed(overlay.pixel(p)) == qGreen(overlay.pixel(p)))
                        ++grey;
                }
            QVERIFY2(grey > 3, qPrintable(QStringLiteral("point %1").arg(point.Number)));
        }

        // A press near point 5 names it; the readout is as without labels
        // (the main window's handler makes it).
        QObject::connect(&study.window.form, &chartis::Form2::MapCanvasPressed, &study.window.form,
                         [&](float x, float y) {
                             chartis::PressMapCanvas(study.window.session, study.window.windows, x, y);
                         });
        const auto &five = points[4];
        // Guards the index: the fifth entry must really be point 5, or the press below would test
        // the wrong one.
        QCOMPARE(five.Number, 5);
        // Lands a few pixels off the point on purpose, as a press need not hit it exactly.
        const QPoint near(1 + chartis::TwipsToPixels(five.Position.X) + 2,
                          1 + chartis::TwipsToPixels(five.Position.Y) + 1);
        QTest::mouseClick(&study.window.Map(), Qt::LeftButton, {}, near);
        QCOMPARE(study.study.Labels().PointInfo(), QString::fromUtf8("Σημείο 5: υψόμετρο 140"));
        // The popup stays after the button is let go, until Esc or the next press.
        QLabel *popup = study.study.Labels().Popup();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->text(), QString::fromUtf8("Σημείο 5: υψόμετρο 140"));
        // Escape goes to the map window, not to the popup, so the popup must close without having
        // the keyboard focus.
        QTest::keyClick(&study.window.form, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QTest::mouseClick(&study.window.Map(), Qt::LeftButton, {}, near);
        QVERIFY(popup->isVisible());
        // A press in the empty corner, away from the points, closes the popup and opens no other.
        QTest::mouseClick(&study.window.Map(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!popup->isVisible());
        QTest::mouseClick(&study.window.Map(), Qt::LeftButton, {}, near);
        // Taken with the numbers on. After they are switched off, the same press must give the
        // same readout but no point text, so the labels add to a press and do not change what it
        // reports.
        const QString readout = study.window.form.Readout()->text();
        study.study.Labels().Item()->trigger();
        QTest::mouseClick(&study.window.Map(), Qt::LeftButton, {}, near);
        QCOMPARE(study.window.form.Readout()->text(), readout);
        QCOMPARE(study.study.Labels().PointInfo(), QString());
        QVERIFY(readout.startsWith(QStringLiteral("    X =  ")));
    }

    // The numbers keep off the map's own texts: with an elevation written
    // beside every point, and point 2 so near point 1 that its elevation
    // lies where 1's number would go first, no number's pixel falls in an
    // elevation's box.
    void pointNumbersKeepOffTheMapsTexts()
    {
        const QString dense = Path("dense.txt"), database = Path("dense.raf");
        WriteFile(dense,
                  QStringLiteral("1,1000,2000,100\n2,1001,2002,101\n3,1050,2030,102\n4,1100,2060,103\n0,0,0,0\n"));
        // A database of its own, built through its own session, leaves the one shared by the other
        // tests untouched.
        chartis::Session building;
        chartis::BuildDatabase(building, PathOf(dense), PathOf(database));
        QString elevations;
        // Writes an elevation beside each of the four points, which makes the places for the
        // numbers as crowded as this small map allows.
        for (int number = 1; number <= 4; ++number)
            elevations += QStringLiteral("S,25,%1,0\n").arg(number);
        WriteFile(map_, elevations + QStringLiteral("L,0,0,0\n"));
        Study study;
        study.study.Draw(PathOf(database), PathOf(map_));
        study.study.Labels().Item()->trigger();
        const QImage overlay = study.study.Overlay().Rendered();
        const chartis::RecordedRun &run = *study.study.Run();
        // Measured with the canvas's own font and its image as the paint device, so the boxes have
        // the size the texts were drawn with.
        const QFontMetricsF metrics(study.window.Map().TextFont(), &study.window.Map().Image());
        int texts = 0;
        for (size_t number = 1; number <= run.InstructionCount(); ++number)
            for (const chartis::RecordedOperation &operation : run.Operations(number)) {
                // Picks out the texts on the map canvas whose starting position is known; without
                // that position no box can be placed.
                if (operation.Canvas() != chartis::Target::MapCanvas
                    || operation.What != chartis::RecordedOperation::Kind::Text || !operation.FromKnown)
                    continue;
                ++texts;
                // A string_view need not end in a null character, so its length is passed along.
                const std::string_view view = run.Text(operation);
                const QString text = QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
                // X1 and Y1 are the text's upper left corner. The box is rounded outwards to whole
                // pixels and then cut to the overlay, so the loops below read no pixel outside the
                // image.
                const QRect box = QRectF(QPointF(chartis::TwipsToPixels(operation.X1),
                                                 chartis::TwipsToPixels(operation.Y1)),
                                         QSizeF(metrics.horizontalAdvance(text), metrics.height()))
                                      .toAlignedRect()
                                      .intersected(overlay.rect());
                int covered = 0;
                // QRect's bottom() and right() are the last row and column inside it, hence the <=
                // in both loops.
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x) {
                        // The dots are drawn where the points are and may fall in a text's box.
                        // The 3 by 3 pixels round each point are therefore left out of the count.
                        bool dot = false; // the point's own dot may lie there
                        for (const auto &point : study.study.Overlay().Points())
                            dot = dot
                                  || (std::abs(x - chartis::TwipsToPixels(point.Position.X)) <= 1
                                      && std::abs(y - chartis::TwipsToPixels(point.Position.Y)) <= 1);
                        if (!dot && qAlpha(overlay.pixel(x, y)) > 0)
                            ++covered;
                    }
                QVERIFY2(covered == 0, qPrintable(QStringLiteral("%1 pixels over «%2»").arg(covered).arg(text)));
            }
        // Together these keep the test honest: four texts were really examined, and no number
        // avoided a collision by being left out.
        QCOMPARE(texts, 4);
        QCOMPARE(study.study.Overlay().LabelsLeftOut(), size_t(0));
    }

    void withoutAMapFileOnlyThePoints()
    {
        Study study;
        // Switched on before anything is drawn, so the labels have to take up the points when the
        // drawing comes.
        study.study.Labels().Item()->trigger();
        QVERIFY(!Draw(study, QString()));
        QCOMPARE(study.study.Overlay().Points().size(), size_t(6));
        // Drawing the points alone replays no instructions, so there is no recorded run, though
        // the overlay has its points.
        QCOMPARE(study.study.Run(), nullptr);
        // Each point as a map file of one elevation symbol a point draws it.
        QString elevations;
        for (const auto &point : study.study.Overlay().Points())
            elevations += QStringLiteral("S,25,%1,0\n").arg(point.Number);
        const QString map = Path("elevations.img");
        WriteFile(map, elevations + QStringLiteral("L,0,0,0\n"));
        QCOMPARE(study.window.Map().Image(), DrawPlainly(database_, map).Map);
    }

    // Follows one study through a chain of saves; the parts build on each other, so their order
    // matters. The coordinate list is passed as well, because the last part needs it to be
    // watched.
    void redrawWhenTheMapFileIsSaved()
    {
        Study study;
        QVERIFY(!Draw(study, map_, list_));
        QSignalSpy redrawn(&study.study, &MapStudy::RedrawnOnSave);

        // Written in place, three times in a row: one redraw.
        for (int i = 0; i < 3; ++i)
            WriteFile(map_, MapOf(3 + i));
        QVERIFY(redrawn.wait(5000));
        // Waits twice the settling time, so a second redraw set off by the earlier writes would
        // have arrived before the count is checked.
        QTest::qWait(2 * chartis::MapFileWatch::SettleMilliseconds);
        QCOMPARE(redrawn.size(), 1);
        QCOMPARE(redrawn[0][0].toBool(), true);
        QCOMPARE(study.study.Run()->InstructionCount(), size_t(5));
        QCOMPARE(study.window.Map().Image(), DrawPlainly(database_, map_).Map);

        // Replaced by a new file renamed over it, as many editors save.
        const QString fresh = Path("map.img.new");
        WriteFile(fresh, MapOf(2));
        // The rename puts a different file under the same name. A watch tied to the old file would
        // end here, which is why the next part saves once more.
        QVERIFY(std::rename(fresh.toLocal8Bit().constData(), map_.toLocal8Bit().constData()) == 0);
        QVERIFY(redrawn.wait(5000));
        QCOMPARE(study.study.Run()->InstructionCount(), size_t(2));
        QCOMPARE(study.window.Map().Image(), DrawPlainly(database_, map_).Map);

        // And again after the rename: the new file is watched.
        WriteFile(map_, MapOf(4));
        QVERIFY(redrawn.wait(5000));
        QCOMPARE(study.study.Run()->InstructionCount(), size_t(4));
        const QImage good = study.window.Map().Image().copy();

        // A save that fails: one message, the last good drawing stays.
        redrawn.clear();
        WriteFile(map_, MapOf(4, QStringLiteral("L,3,1,77\nL,0,0,0\n")));
        WriteFile(map_, MapOf(5, QStringLiteral("L,3,1,77\nL,0,0,0\n")));
        QVERIFY(redrawn.wait(5000));
        QTest::qWait(2 * chartis::MapFileWatch::SettleMilliseconds);
        QCOMPARE(redrawn.size(), 1);
        QCOMPARE(redrawn[0][0].toBool(), false);
        QCOMPARE(study.window.Map().Image(), good);
        // The recorded run stays with the good drawing: still 4 instructions, although the failing
        // files have more lines than that.
        QCOMPARE(study.study.Run()->InstructionCount(), size_t(4));
        // The note is in the status line below the canvases, not over the map.
        chartis::Form2 &form = study.window.form;
        QVERIFY(chartis::StatusNote::ShownIn(form));
        QVERIFY(chartis::StatusNote::Of(form).Text().contains(QString::fromUtf8("77")));
        QCOMPARE(study.study.Overlay().Note(), QString());
        QVERIFY(form.statusBar()->isVisible());
        for (QWidget *canvas :
             {static_cast<QWidget *>(form.MapCanvas()), static_cast<QWidget *>(form.LegendCanvas())}) {
            // The canvas rectangle is mapped into the window's coordinates so that it can be
            // compared with the status line. Its last row must lie above the line's first.
            const QRect drawn(canvas->mapTo(&form, QPoint(0, 0)), canvas->size());
            QVERIFY2(drawn.bottom() < form.statusBar()->geometry().top(),
                     qPrintable(QStringLiteral("%1 %2").arg(drawn.bottom()).arg(form.statusBar()->geometry().top())));
        }
        QCOMPARE(study.window.dialogs.Messages, QStringList());

        // The next good save draws and takes the note away, and the line with it.
        WriteFile(map_, MapOf(6));
        QVERIFY(redrawn.wait(5000));
        QCOMPARE(redrawn.last()[0].toBool(), true);
        QVERIFY(!chartis::StatusNote::ShownIn(form));
        QCOMPARE(chartis::StatusNote::Of(form).Text(), QString());
        QVERIFY(!form.statusBar()->isVisible());

        // A saved coordinate list: a note, no drawing; its button closes it.
        redrawn.clear();
        const QImage before = study.window.Map().Image().copy();
        // An added space is enough to change the file without changing a point. The note asks for
        // attention to the database, and the drawing stays as it was.
        WriteFile(list_, QString::fromLatin1(ListText) + QStringLiteral(" "));
        QTRY_VERIFY_WITH_TIMEOUT(chartis::StatusNote::Of(form).Text().contains(QString::fromUtf8("βάση δεδομένων")),
                                 5000);
        QCOMPARE(study.study.Overlay().Note(), QString());
        QCOMPARE(redrawn.size(), 0);
        QCOMPARE(study.window.Map().Image(), before);
        QVERIFY(form.statusBar()->isVisible());
        QTest::mouseClick(chartis::StatusNote::Of(form).CloseButton(), Qt::LeftButton);
        QVERIFY(!chartis::StatusNote::ShownIn(form));
        QVERIFY(!form.statusBar()->isVisible());
        // Puts the shared list back, since initTestCase writes it once and init renews only the
        // map file.
        WriteFile(list_, QString::fromLatin1(ListText));
    }

    // A save that fails to draw changes nothing that the screen says: the
    // readout of a click before and after it is the same text, also after
    // «Κλίμακα» was pressed in between (the failed run computed the other
    // option's scales on the session the readout converts with).
    void aFailedSaveLeavesTheReadoutAlone()
    {
        Study study;
        QVERIFY(!Draw(study, map_, list_));
        // The window settled after the drawing: no new layout comes of its size.
        QTest::qWait(2 * chartis::MapRelayout::SettleMilliseconds);
        QSignalSpy redrawn(&study.study, &MapStudy::RedrawnOnSave);
        QObject::connect(&study.window.form, &chartis::Form2::MapCanvasPressed, &study.window.form,
                         [&](float x, float y) {
                             chartis::PressMapCanvas(study.window.session, study.window.windows, x, y);
                         });
        const QPoint at(200, 150);
        // The first press gives the text that the later presses at this same pixel have to repeat.
        QTest::mouseClick(&study.window.Map(), Qt::LeftButton, {}, at);
        const QString before = study.window.form.Readout()->text();
        QVERIFY(before.startsWith(QStringLiteral("    X =  ")));
        chartis::SwitchScaleOption(study.window.session, study.window.windows);

        WriteFile(map_, MapOf(4, QStringLiteral("L,3,1,77\nL,0,0,0\n")));
        QVERIFY(redrawn.wait(5000));
        QCOMPARE(redrawn.last()[0].toBool(), false);
        QTest::mouseClick(&study.window.Map(), Qt::LeftButton, {}, at);
        QCOMPARE(study.window.form.Readout()->text(), before);

        // A database that reads but cannot be laid out (all its points on
        // one X) does the same for the points alone.
        const QString line = Path("line.txt"), flat = Path("flat.raf");
        // Both points have X = 5, so the extent in X is 0 and working out the scale divides by
        // zero. The file reads and builds without trouble, so the failure comes during layout.
        WriteFile(line, QStringLiteral("1,5,5,1\n2,5,6,1\n0,0,0,0\n"));
        chartis::Session building;
        chartis::BuildDatabase(building, PathOf(line), PathOf(flat));
        // Called directly and not through Draw, so that the kind of failure can be checked as well
        // as the fact of it.
        try {
            study.study.DrawPoints(PathOf(flat));
            QFAIL("a database without an extent drew");
        } catch (const chartis::Failure &failure) {
            QCOMPARE(failure.Kind(), chartis::FailureKind::DivisionByZero);
        }
        QTest::mouseClick(&study.window.Map(), Qt::LeftButton, {}, at);
        QCOMPARE(study.window.form.Readout()->text(), before);
    }

    // The main window's draw command goes through the study; «Σχεδίασε μόνο
    // τα σημεία» draws the points of a database alone.
    void theDrawCommandRecordsTheRun()
    {
        chartis::test::FakeDialogs dialogs;
        chartis::Form1 form(dialogs);
        auto trigger = [&](const char *name) { form.findChild<QAction *>(QString::fromLatin1(name))->trigger(); };
        // FakeDialogs gives this path as the answer when the next command asks for a file, so no
        // real dialog opens.
        dialogs.Answers = QStringList{database_};
        trigger("ff2");
        trigger("Mp1");
        QCOMPARE(dialogs.Messages.size(), 1); // the guard: no map file
        form.Study().Labels().Item()->trigger();
        trigger("Mp1");
        QCOMPARE(dialogs.Messages.size(), 2); // the guard again: the point numbers make no map file
        trigger("drawPointsAction");
        QCOMPARE(dialogs.Messages.size(), 2);
        QVERIFY(form.MapWindow()->isVisible());
        QCOMPARE(form.Study().Run(), nullptr);
        QCOMPARE(form.Study().Overlay().Points().size(), size_t(6));

        // With a map file chosen, the same command that was refused twice now draws, and the
        // message count stays at 2.
        dialogs.Answers = QStringList{map_};
        trigger("ff3");
        trigger("Mp1");
        QCOMPARE(dialogs.Messages.size(), 2);
        QCOMPARE(form.Study().Run()->InstructionCount(), size_t(Instructions.size()));
        QCOMPARE(form.MapWindow()->MapCanvas()->Image(), DrawPlainly(database_, map_).Map);
        QCOMPARE(form.MapWindow()->LegendCanvas()->Image(), DrawPlainly(database_, map_).Legend);

        // A failing draw: its message once, its instruction selected.
        WriteFile(map_, MapOf(2, QStringLiteral("L,3,1,77\nL,0,0,0\n")));
        form.Study().InstructionsItem()->trigger();
        trigger("Mp1");
        QCOMPARE(dialogs.Messages.size(), 3);
        QVERIFY(dialogs.Messages[2].contains(QStringLiteral("77")));
        QCOMPARE(form.Study().Instructions().Selected(), size_t(3));

        // The exit item takes the list away with the map window.
        form.MapWindow()->findChild<QAction *>(QStringLiteral("Map2"))->trigger();
        QVERIFY(!form.Study().Instructions().isVisible());
        QVERIFY(!form.Study().InstructionsItem()->isChecked());
    }

    // A save while the map window is hidden must leave the recorded run alone, so the six
    // instructions remain although the file now has two.
    void noRedrawWhileTheMapWindowIsHidden()
    {
        Study study;
        QVERIFY(!Draw(study, map_));
        study.window.form.hide();
        QSignalSpy redrawn(&study.study, &MapStudy::RedrawnOnSave);
        WriteFile(map_, MapOf(2));
        QTest::qWait(3 * chartis::MapFileWatch::SettleMilliseconds);
        // Asks the watch to look at the files right away. Without this the test could pass merely
        // because no change notice had come in yet.
        study.study.FileWatch().CheckFiles();
        QCOMPARE(redrawn.size(), 0);
        QCOMPARE(study.study.Run()->InstructionCount(), size_t(Instructions.size()));
    }
};

// Supplies main() with a QApplication and runs the test slots. The moc output is included after it
// because a Q_OBJECT class defined in a source file has its generated code compiled in that same
// file.
QTEST_MAIN(MapStudyTest)
#include "mapstudy_test.moc"
