// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>

#include "core/build/databasebuild.h"
#include "core/map/mapframe.h"
#include "core/map/session.h"
#include "core/terrain/surface.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/instructionwindow.h"
#include "ui/mapstudy.h"
#include "ui/progress.h"
#include "ui/qtwindowsystem.h"
#include "ui/terrainsettings.h"
#include "ui/terrainview.h"
#include "ui/twips.h"

using chartis::TerrainOptions;
using chartis::TerrainSettingsDialog;

namespace {

// Looks a line edit up by its object name. A name the dialog lacks stops the whole run through
// qFatal with that name in the message, so callers use the result without a null check.
QLineEdit *Field(TerrainSettingsDialog &dialog, const QString &name)
{
    auto *field = dialog.findChild<QLineEdit *>(name);
    if (!field)
        qFatal("no field %s", qPrintable(name));
    return field;
}

// Clicks the real OK button, so the dialog's own reading of its fields runs as it would for a
// user. Neither lookup is checked: the dialog has to hold a QDialogButtonBox with an Ok button.
void PressOk(TerrainSettingsDialog &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// CHARTIS_EXAMPLES has to be defined outside this code as the directory that holds the example
// files, since the name is simply joined to it.
std::filesystem::path Example(const char *name) { return std::filesystem::path(CHARTIS_EXAMPLES) / name; }

// The map window with its study, the example lofos drawn on it.
struct Lofos
{
    // The order of these members matters: C++ constructs them as declared and destroys them in
    // reverse. The window system is given the form and the label, and the study is given the form,
    // the window system and the session, so each must come after what it is given.
    chartis::Session session;
    chartis::Form2 form;
    QLabel scale;
    chartis::QtWindowSystem windows{form, scale};
    chartis::MapStudy study{form, windows, session};
    // Bound to what the study returns, so it has to stay declared after the study.
    chartis::TerrainView &ground = study.Ground();
    int shot = 0;

    // Builds a database at the given path from the example's text file, then draws it with the
    // example's image. Building uses a session of its own that ends with the inner block, so the
    // fixture's session is untouched by it.
    explicit Lofos(const std::filesystem::path &database)
    {
        {
            chartis::Session building;
            chartis::BuildDatabase(building, Example("lofos.txt"), database);
        }
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        study.Draw(database, Example("lofos.img"));
    }
    QPushButton *Button(const char *name)
    {
        // Gives null for an unknown object name, and the tests dereference the result at once.
        return ground.Panel()->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // The map canvas as painted now, the ground over it.
    QImage Canvas()
    {
        // grab() renders the widget together with its children, which is how the ground laid over
        // the map gets into the picture. Setting CHARTIS_TEST_SHOTS also saves each picture;
        // numbering restarts at 0 with every Lofos, so a later one overwrites the files of an
        // earlier one.
        QImage image = form.MapCanvas()->grab().toImage();
        if (qEnvironmentVariableIsSet("CHARTIS_TEST_SHOTS"))
            image.save(QStringLiteral("/tmp/terrainview-%1.png").arg(shot++));
        return image;
    }
    // A press at the centroid of `triangle`, in twips of the drawing.
    void Press(int32_t triangle)
    {
        // The terrain must already have been made, and the triangle must be a valid index into it;
        // neither is checked here.
        const auto &surface = ground.Terrain()->Surface;
        double x = 0, y = 0;
        for (const auto v : surface.Triangles[static_cast<size_t>(triangle)]) {
            // Each corner adds a third of its coordinates: corners (0,0), (3,0) and (0,3) give
            // (1,1). The centroid lies inside the triangle and not on an edge shared with a
            // neighbour, so the press can mean only this one.
            x += surface.Vertices[static_cast<size_t>(v)].X / 3;
            y += surface.Vertices[static_cast<size_t>(v)].Y / 3;
        }
        const auto &frame = session.Frame;
        // Turns ground coordinates into drawing coordinates. x is measured from MinX, but y from
        // MaxY downwards, because the drawing's y grows down while the ground's grows up. With
        // MinX 100 and ScaleX 2, an x of 110 lands at 20 plus the margin.
        ground.Pressed(static_cast<float>((x - frame.MinX) * frame.ScaleX + chartis::CanvasMargin),
                       static_cast<float>((frame.MaxY - y) * frame.ScaleY + chartis::CanvasMargin));
    }
};

// Pixels that differ between two images of one size.
int Differences(const QImage &before, const QImage &after)
{
    // The loops run over the size of the second image, so the first must be at least as large. The
    // comparison is exact: a pixel off by one shade counts as much as one of another colour, and 0
    // means the pictures are identical.
    int count = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            count += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    return count;
}

// Builds the label text the tests expect. The numbers go through the Greek locale, which groups
// thousands with a point, so 1234 reads 1.234; plain number formatting would stop matching at
// large counts.
QString Steps(size_t k, size_t of)
{
    const QLocale greek(QLocale::Greek, QLocale::Greece);
    return QString::fromUtf8("Βήμα %1 από %2").arg(greek.toString(qulonglong(k)), greek.toString(qulonglong(of)));
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots in the order declared, and
// calls the slot ending in _data to get the rows for the test of the same name. Each test that
// needs a map creates its own Lofos, so no window or session carries over.
class TerrainViewTest : public QObject
{
    Q_OBJECT

private:
    // Holds the databases and is deleted with the test object. Each test picks a different file
    // name in it, so none opens a database made by another.
    QTemporaryDir folder_;
    QTemporaryDir settings_;

private slots:
    void initTestCase()
    {
        QVERIFY(settings_.isValid());
        // Points user settings at the temporary folder, so the run neither reads nor changes those
        // of the person running it. It has to come before the windows and dialogs are made,
        // because QSettings objects that already exist keep their old path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }

    // «Βήμα-βήμα κατασκευή ισοϋψών» steps the contours triangle by
    // triangle with the instruction list's buttons and keys: the pieces
    // so far on the map, the current triangle's working in the panel.
    void stepsTheConstruction()
    {
        if (!chartis::SurfaceInThisBuild())
            QSKIP("a build without the surface");
        Lofos lofos(folder_.filePath(QStringLiteral("step.raf")).toStdString());
        chartis::TerrainView &ground = lofos.ground;
        QAction *stepping = ground.SteppingItem();
        QCOMPARE(stepping->text(), QString::fromUtf8("&Βήμα-βήμα κατασκευή ισοϋψών"));
        QVERIFY(stepping->isCheckable());
        QVERIFY(!stepping->isEnabled()); // nothing of the ground shown yet
        ground.TrianglesItem()->setChecked(true);
        QVERIFY(stepping->isEnabled());
        // Reference picture for the stepping: at step 0 the map must match it pixel for pixel,
        // even though the triangles item is unchecked by then.
        const QImage triangles = lofos.Canvas();
        ground.TrianglesItem()->setChecked(false);
        ground.ContoursItem()->setChecked(true);
        QVERIFY(stepping->isEnabled());
        // Reference for the end of the test, when closing the panel must bring back exactly this
        // picture. The triangles were switched off first so that it shows the contours alone.
        const QImage contours = lofos.Canvas();

        stepping->setChecked(true);
        // Used only while the stepping lasts: once the panel is closed, Construction() returns
        // null.
        const chartis::ContourSteps *steps = ground.Construction();
        QVERIFY(steps != nullptr);
        // One step per triangle, so positions run from 0, nothing added, to m, everything added.
        const size_t m = ground.Terrain()->Surface.Triangles.size();
        QCOMPARE(steps->Steps(), m);
        QVERIFY(ground.Panel()->isVisible());
        // At the start nothing is drawn yet: the triangles alone.
        QCOMPARE(ground.Step(), size_t{0});
        QCOMPARE(ground.StepLabel()->text(), Steps(0, m));
        QCOMPARE(Differences(lofos.Canvas(), triangles), 0);
        QVERIFY(!lofos.Button("First")->isEnabled() && !lofos.Button("Previous")->isEnabled());
        QVERIFY(lofos.Button("Next")->isEnabled() && lofos.Button("All")->isEnabled());
        QCOMPARE((QStringList{lofos.Button("First")->text(), lofos.Button("Previous")->text(),
                              lofos.Button("Next")->text(), lofos.Button("All")->text()}),
                 (QStringList{QString::fromUtf8("Αρχή"), QString::fromUtf8("Προηγούμενο"), QString::fromUtf8("Επόμενο"),
                              QString::fromUtf8("Όλα")}));

        // Right in the panel: the first triangle, selected, its working shown.
        ground.Panel()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ground.Panel()));
        QTest::keyClick(ground.Panel(), Qt::Key_Right);
        QCOMPARE(ground.Step(), size_t{1});
        QCOMPARE(ground.StepLabel()->text(), Steps(1, m));
        // Step counts from 1 where Order and PiecesOf count from 0: step k shows triangle Order[k
        // - 1] and the pieces of PiecesOf(k - 1).
        QCOMPARE(ground.SelectedTriangle(), std::optional<int32_t>(steps->Order[0]));
        const QString working = ground.Panel()->findChild<QPlainTextEdit *>()->toPlainText();
        QVERIFY2(working.startsWith(QString::fromUtf8("Τρίγωνο των σημείων ")), qPrintable(working));
        QVERIFY2(working.contains(
                     Steps(1, m)
                     + QString::fromUtf8(": το τρίγωνο προσθέτει %1 τμήματα ισοϋψών").arg(steps->PiecesOf(0).size())),
                 qPrintable(working));

        // A step that adds pieces: brown on the map, and more further on.
        size_t adding = 0;
        // A triangle may add no pieces, so the search goes on to the first that does. The bound is
        // tested first, which keeps PiecesOf within range if none is found.
        while (adding < m && steps->PiecesOf(adding).empty())
            ++adding;
        QVERIFY(adding < m);
        // A press that picks a measure's point belongs to the tool.
        lofos.study.Tools().Start(chartis::MeasureTools::Tool::DistanceAzimuth);
        // The same spot is pressed twice, with the measuring tool running and then with it ended,
        // so only the tool can account for the different outcome.
        lofos.Press(steps->Order[adding]);
        QCOMPARE(ground.Step(), size_t{1});
        lofos.study.Tools().End();
        lofos.Press(steps->Order[adding]);
        // Pressing a triangle jumps to the step that adds it: if the first with pieces is
        // Order[3], the step becomes 4.
        QCOMPARE(ground.Step(), adding + 1);
        QVERIFY(ground.Panel()->findChild<QPlainTextEdit *>()->toPlainText().contains(
            QString::fromUtf8("(h − H1)/(H2 − H1)")));
        const int first = Differences(lofos.Canvas(), triangles);
        QVERIFY(first > 0);

        // The keys over the map window too; End is the whole construction.
        lofos.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&lofos.form));
        QTest::keyClick(&lofos.form, Qt::Key_End);
        QCOMPARE(ground.Step(), m);
        QCOMPARE(ground.StepLabel()->text(), Steps(m, m));
        QVERIFY(!lofos.Button("Next")->isEnabled() && !lofos.Button("All")->isEnabled());
        const int all = Differences(lofos.Canvas(), triangles);
        // Compares the finished construction with its first visible pieces: if those changed 12
        // pixels, the whole must change more than 120. On failure both counts are printed.
        QVERIFY2(all > 10 * first, qPrintable(QStringLiteral("%1 %2").arg(all).arg(first)));
        // At the last step the pieces of all steps taken together must be the full list, with none
        // left out.
        QCOMPARE(steps->PiecesBefore(m).size(), steps->Pieces.size());
        QTest::keyClick(&lofos.form, Qt::Key_Left);
        QCOMPARE(ground.Step(), m - 1);
        lofos.Button("Previous")->click();
        QCOMPARE(ground.Step(), m - 2);
        QTest::keyClick(&lofos.form, Qt::Key_Home);
        QCOMPARE(ground.Step(), size_t{0});
        QCOMPARE(Differences(lofos.Canvas(), triangles), 0);
        lofos.Button("All")->click();
        QCOMPARE(ground.Step(), m);

        // Closing the panel ends the stepping; the contours are whole again.
        ground.Panel()->close();
        QVERIFY(!stepping->isChecked());
        QCOMPARE(ground.Construction(), nullptr);
        QCOMPARE(Differences(lofos.Canvas(), contours), 0);
        // With the ground hidden, no stepping.
        stepping->setChecked(true);
        // The contours were the only ground layer showing, so hiding them must uncheck and disable
        // the stepping and hide its panel.
        ground.ContoursItem()->setChecked(false);
        QVERIFY(!stepping->isChecked() && !stepping->isEnabled());
        QVERIFY(!ground.Panel()->isVisible());
    }

    // The ground of a large survey takes a while: the progress bar says
    // how far it has come, and «Άκυρο» stops it with nothing shown.
    void showsItsProgressAndStops()
    {
        if (!chartis::SurfaceInThisBuild())
            QSKIP("a build without the surface");
        using namespace std::chrono_literals;
        using chartis::WorkProgress;
        Lofos lofos(folder_.filePath(QStringLiteral("cancel.raf")).toStdString());
        QStringList said;
        // With no delay and no interval the bar can show the brief early messages this test waits
        // for. Both values are static and shared with the tests that follow, so they are set again
        // below.
        WorkProgress::SetDelay(0ms);
        WorkProgress::SetInterval(0ms);
        // The ground is made on a worker thread, held at its first word of
        // the triangulation until the bar has said so and heard «Άκυρο».
        std::atomic<bool> heard = false, held = false;
        bool clicked = false;
        WorkProgress::SetToldWatcher([&](WorkProgress::Work work, std::optional<chartis::WorkPhase>) {
            // Lets through only surface work reported off the GUI thread, and only the first time.
            // The exchange comes last on purpose: a report rejected by the earlier conditions must
            // not use up the single hold.
            if (work != WorkProgress::Work::Surface || QThread::currentThread() == qApp->thread()
                || held.exchange(true))
                return;
            // The wait is bounded at 5000 sleeps of a millisecond, about five seconds or more, so
            // a click that never arrives ends in a failed check below and not in a hang.
            for (int waited = 0; !heard && waited < 5000; ++waited)
                QThread::msleep(1);
        });
        WorkProgress::SetPaintWatcher([&](const QWidget &panel, const QLabel &text, const QProgressBar &) {
            said << text.text();
            // This text shows that the bar has taken the cancel, and it releases the worker held
            // in the other watcher.
            if (text.text() == QString::fromUtf8("Σταματά…"))
                heard = true;
            if (clicked || !text.text().startsWith(QString::fromUtf8("Τριγωνισμός")))
                return;
            clicked = true;
            auto *cancel = panel.findChild<QPushButton *>(QStringLiteral("CancelWork"));
            // QVERIFY returns from the lambda here, not from the test; the test itself notices
            // through the checks on what was heard.
            QVERIFY(cancel && cancel->isVisible());
            const QPoint middle = cancel->rect().center();
            // The events are posted, not sent, so the click is handled from the event loop after
            // this watcher has returned, not in the middle of it. Press and release are queued in
            // that order to form a click, and the queue takes ownership of both.
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(cancel, new QMouseEvent(type, middle, cancel->mapToGlobal(middle),
                                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        });
        // The lines after this rely on the call returning only when the work has ended, since they
        // take the watchers away and then look at the outcome.
        lofos.ground.ContoursItem()->setChecked(true);
        WorkProgress::SetDelay(500ms);
        WorkProgress::SetInterval(100ms);
        // Both watchers capture local variables by reference, so they must be removed before this
        // function returns.
        WorkProgress::SetPaintWatcher({});
        WorkProgress::SetToldWatcher({});
        QVERIFY2(said.contains(QString::fromUtf8("Τριγωνισμός: 0 σημεία")), qPrintable(said.join(u'|')));
        QVERIFY(heard);
        // A cancelled request unchecks its own item and keeps no terrain, so the next
        // setChecked(true) is a real change and starts the work again.
        QVERIFY(!lofos.ground.ContoursItem()->isChecked());
        QCOMPARE(lofos.ground.Terrain(), nullptr);
        QVERIFY(!lofos.ground.SteppingItem()->isEnabled());
        QVERIFY(!lofos.form.statusBar()->isVisible());
        // Asked again, it is made.
        lofos.ground.ContoursItem()->setChecked(true);
        QVERIFY(lofos.ground.Terrain() != nullptr);
        QVERIFY(!lofos.ground.Terrain()->Contours.Lines.empty());
    }

    // While the contours are stepped, the keys over the map window are
    // theirs, and the instruction list's again once the stepping ends.
    void theKeysStepOneThingAtATime()
    {
        if (!chartis::SurfaceInThisBuild())
            QSKIP("a build without the surface");
        Lofos lofos(folder_.filePath(QStringLiteral("keys.raf")).toStdString());
        chartis::InstructionWindow &list = lofos.study.Instructions();
        lofos.study.InstructionsItem()->setChecked(true);
        const size_t instructions = list.Steps();
        // The instruction list opens at its last step, the value that must still stand after the
        // keys have gone to the contours.
        QCOMPARE(list.Step(), instructions);
        lofos.ground.TrianglesItem()->setChecked(true);
        lofos.ground.SteppingItem()->setChecked(true);
        lofos.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&lofos.form));
        QTest::keyClick(&lofos.form, Qt::Key_Right);
        QTest::keyClick(&lofos.form, Qt::Key_Right);
        QCOMPARE(lofos.ground.Step(), size_t{2});
        QCOMPARE(list.Step(), instructions);
        lofos.ground.SteppingItem()->setChecked(false);
        lofos.form.MapCanvas()->setFocus(); // as a press on it gives it
        // With the stepping over, Home moves the list to 0, while the ground keeps the step it had
        // reached, 2.
        QTest::keyClick(&lofos.form, Qt::Key_Home);
        QCOMPARE(list.Step(), size_t{0});
        QCOMPARE(lofos.ground.Step(), size_t{2});
    }

    // A value that cannot be read is refused, not taken as automatic: a
    // note that names the field, the focus back in it, the dialog open.
    void refusesWhatItCannotRead_data()
    {
        // Each row gives the object name of a field, the text typed into it, and the visible label
        // the refusal has to begin with.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        const QString interval = QString::fromUtf8("«Ισοδιάσταση (m)»");
        const QString edge = QString::fromUtf8("«Μέγιστο μήκος πλευράς (m)»");
        const QString lines = QString::fromUtf8("«Γραμμές θραύσης»");
        QTest::newRow("interval in words") << QStringLiteral("Interval") << QString::fromUtf8("ένα") << interval;
        QTest::newRow("interval zero") << QStringLiteral("Interval") << QStringLiteral("0") << interval;
        QTest::newRow("interval negative") << QStringLiteral("Interval") << QStringLiteral("-2") << interval;
        QTest::newRow("interval seven decimals")
            << QStringLiteral("Interval") << QStringLiteral("0.0000001") << interval;
        QTest::newRow("interval with a unit") << QStringLiteral("Interval") << QStringLiteral("2 m") << interval;
        QTest::newRow("interval two commas") << QStringLiteral("Interval") << QStringLiteral("1,2,5") << interval;
        QTest::newRow("edge in words") << QStringLiteral("MaxEdge") << QStringLiteral("far") << edge;
        // A typed zero is refused although an empty field yields 0.0 for this option: automatic is
        // chosen by leaving the field empty, not by entering 0.
        QTest::newRow("edge zero") << QStringLiteral("MaxEdge") << QStringLiteral("0.0") << edge;
        // One bad entry refuses the whole list, even though the 1 before it is readable.
        QTest::newRow("style 9") << QStringLiteral("Breaklines") << QStringLiteral("1,9") << lines;
        QTest::newRow("style list ends in a comma") << QStringLiteral("Breaklines") << QStringLiteral("1,") << lines;
        QTest::newRow("styles in words") << QStringLiteral("Breaklines") << QString::fromUtf8("όλες") << lines;
    }
    void refusesWhatItCannotRead()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        TerrainOptions options;
        // Starts from a readable interval, so the text put in by the row is the only thing to
        // object to.
        options.Interval = chartis::ReadContourInterval("2");
        TerrainSettingsDialog dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Field(dialog, field)->setText(text);
        PressOk(dialog);
        QVERIFY(dialog.isVisible());
        // Rejected is also the result of a dialog that has not been closed, so the visibility
        // check above is what proves it stayed open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // For the first row the note has to start with «Ισοδιάσταση (m)»: το «ένα». The rest of
        // the wording is left free, and the full note is printed on failure.
        QVERIFY2(
            dialog.Problem().startsWith(named + QString::fromUtf8(": το «") + text.trimmed() + QString::fromUtf8("»")),
            qPrintable(dialog.Problem()));
        QCOMPARE(dialog.focusWidget(), Field(dialog, field));
        // The refused text is selected whole, so typing replaces it.
        QCOMPARE(Field(dialog, field)->selectedText(), text);
        // Mended, it is taken, and the note goes as the field is edited.
        Field(dialog, field)->selectAll();
        // A real key press edits the field as a user would; setText would not emit textEdited. It
        // leaves the field empty, which OK then accepts.
        QTest::keyClick(Field(dialog, field), Qt::Key_Backspace);
        QCOMPARE(dialog.Problem(), QString());
        PressOk(dialog);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // What it can read: decimals with a point or the Greek comma; empty
    // fields are the automatic values.
    void takesWhatItReads()
    {
        TerrainSettingsDialog dialog(TerrainOptions{});
        dialog.show();
        Field(dialog, QStringLiteral("Interval"))->setText(QStringLiteral("0,25"));
        Field(dialog, QStringLiteral("MaxEdge"))->setText(QStringLiteral(" 37.5 "));
        // Spaces around the entries are allowed and the order typed does not matter: "5, 1,2" is
        // expected back as 1, 2, 5.
        Field(dialog, QStringLiteral("Breaklines"))->setText(QStringLiteral("5, 1,2"));
        dialog.findChild<QSpinBox *>(QStringLiteral("IndexEvery"))->setValue(4);
        PressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TerrainOptions &chosen = dialog.Chosen();
        QVERIFY(chosen.Interval.has_value());
        QCOMPARE(chartis::ContourIntervalText(*chosen.Interval), std::string("0.25"));
        QCOMPARE(chosen.MaxEdge, 37.5);
        QCOMPARE(chosen.IndexEvery, 4);
        QCOMPARE(chosen.BreaklineStyles, (std::optional<std::vector<int32_t>>{{1, 2, 5}}));

        // Feeds the chosen options to a second dialog to check the way back: the interval typed as
        // 0,25 is shown as 0.25.
        TerrainOptions set = chosen;
        TerrainSettingsDialog again(set);
        again.show();
        QCOMPARE(Field(again, QStringLiteral("Interval"))->text(), QStringLiteral("0.25"));
        for (const char *name : {"Interval", "MaxEdge", "Breaklines"})
            Field(again, QString::fromLatin1(name))->clear();
        PressOk(again);
        QCOMPARE(again.result(), int(QDialog::Accepted));
        // Automatic has two forms in the options: the interval and the breakline styles are left
        // without a value, while the longest edge becomes 0.0.
        QVERIFY(!again.Chosen().Interval);
        QCOMPARE(again.Chosen().MaxEdge, 0.0);
        QVERIFY(!again.Chosen().BreaklineStyles);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TerrainViewTest)
#include "terrainview_test.moc"
