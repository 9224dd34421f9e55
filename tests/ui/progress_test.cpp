// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Long work shows a progress bar and the wait cursor only after its delay,
// in the window it belongs to, and leaves the result as it would be
// without them.

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/export/dxf.h"
#include "core/map/recordedrun.h"
#include "core/text/failure.h"
#include "tests/ui/fakedialogs.h"
#include "tests/ui/qtfiles.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/instructionwindow.h"
#include "ui/mapoverlay.h"
#include "ui/mapstudy.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/sheetrender.h"
#include "ui/twips.h"

using chartis::Form1;
using chartis::WorkProgress;
using namespace std::chrono_literals;

using chartis::test::Read;
using chartis::test::Write;

namespace {

// Takes a snapshot of the progress panel each time it is painted, and checks what the panel, its
// window and the cursor looked like while the work was still running. The snapshots are needed
// because the panel is gone once its WorkProgress ends, so the tests read the copies afterwards.
// The watcher that init installs fills them; tests that cancel work put their own watcher in its
// place and post a click or Esc from inside the paint. Delay, interval, watcher and override
// cursor are shared by all the tests, so cleanup puts them back after each one.
struct Painted
{
    const QWidget *Window = nullptr;
    QString Text;
    int Value = 0, Maximum = 0;
    bool Visible = false;
    bool AlongTheBottom = false;
    Qt::CursorShape Cursor = Qt::ArrowCursor;
    bool TextWhole = false; // the label is as wide as its text
    bool Exposed = false;   // the window system shows the window
};

// Finds the panel by its object name among the window's descendants. Null means that no panel
// exists, which the tests use as the sign that none was shown or that it has gone.
QWidget *Panel(QWidget &window) { return window.findChild<QWidget *>(QStringLiteral("WorkProgress")); }

Qt::CursorShape OverrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    // A null cursor would leave no shape to compare, so an unlikely shape stands for it and a
    // comparison with the wait cursor or crosshair fails instead of crashing.
    return cursor ? cursor->shape() : Qt::BitmapCursor; // none: no shape a test expects
}

} // namespace

class ProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { chartis::SetTwipsPerPixel(20); }
    void init()
    {
        painted_.clear();
        // The watcher runs inside the work being measured, so it copies plain values and makes no
        // checks of its own.
        WorkProgress::SetPaintWatcher([this](const QWidget &panel, const QLabel &text, const QProgressBar &bar) {
            const QWidget *window = panel.parentWidget();
            // The values are matched to Painted's fields by position, so a new field must be added
            // at the same place in both. bottom() is the last row inside the panel: in a window
            // 300 high, a panel along the bottom gives 299, hence the height less one. A panel
            // without a parent gives false for the window's checks.
            painted_.push_back(
                {window, text.text(), bar.value(), bar.maximum(), panel.isVisible(),
                 window && panel.geometry().bottom() == window->height() - 1 && panel.width() == window->width(),
                 OverrideShape(), text.width() >= text.fontMetrics().horizontalAdvance(text.text()),
                 window && window->windowHandle() && window->windowHandle()->isExposed()});
        });
    }
    // Runs after a failed test too, since a failing QVERIFY only returns from the test's function.
    // Without it a zero delay would carry over into the next test.
    void cleanup()
    {
        WorkProgress::SetDelay(500ms);
        WorkProgress::SetInterval(100ms);
        // Some tests' watchers hold references to their local counters, which no longer exist once
        // the test has returned.
        WorkProgress::SetPaintWatcher({});
        // Override cursors form a stack, so a single restore could leave one below.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void nothingChangesBeforeTheDelay()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        {
            WorkProgress progress(window, WorkProgress::Work::Build);
            // The thousand reports have to finish within the delay, which this test leaves as it
            // is.
            for (int i = 0; i < 1000; ++i)
                progress.Tell(i, i, 1000);
            QVERIFY(!Panel(window));
            QVERIFY(!QGuiApplication::overrideCursor());
        }
        // Checked after the scope closes, so that ending the work is also shown to paint nothing.
        QVERIFY(painted_.empty());
    }

    void showsPointsAndShareThenGoes()
    {
        WorkProgress::SetDelay(0ms);
        QWidget window;
        window.resize(400, 300);
        window.show();
        {
            // The inner scope ends the work: the panel and the cursor are looked at inside it, and
            // their removal after it.
            WorkProgress progress(window, WorkProgress::Work::Build);
            progress.Tell(12345, 50, 200);
            QWidget *panel = Panel(window);
            QVERIFY(panel && panel->isVisible());
            QCOMPARE(OverrideShape(), Qt::WaitCursor);
            // Painted a few times a second, not at every word.
            progress.Tell(12346, 60, 200);
        }
        QVERIFY(!Panel(window));
        QVERIFY(!QGuiApplication::overrideCursor());
        // The second report, 60 of 200, comes within the interval after the first and is not
        // painted; otherwise there would be a second entry with the value 300.
        QCOMPARE(painted_.size(), size_t(1));
        QCOMPARE(painted_[0].Window, &window);
        QCOMPARE(painted_[0].Text, QString::fromUtf8("Διαβάστηκαν 12.345 σημεία (25%)"));
        // The bar counts thousandths: 50 of 200 is 25%, which is 250 of 1000.
        QCOMPARE(painted_[0].Value, 250);
        QCOMPARE(painted_[0].Maximum, 1000);
        QVERIFY(painted_[0].Visible && painted_[0].AlongTheBottom);
        QVERIFY(painted_[0].TextWhole);
    }

    void aDrawingCountsInstructionsWithoutAWholeAndKeepsTheCrosshair()
    {
        WorkProgress::SetDelay(0ms);
        QWidget window;
        window.resize(400, 300);
        window.show();
        // Set before the work begins, so that the wait cursor goes on top of it and the end of the
        // work has to bring this one back.
        QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        {
            WorkProgress progress(window, WorkProgress::Work::Draw);
            for (int64_t number = 1; number <= 1000; ++number)
                progress.ForDraw().InstructionBegins(number, {number, 1}, {});
        }
        QCOMPARE(painted_.size(), size_t(1));
        // With no delay the first paint already says 256, not 1, so instructions are not reported
        // one by one. The later ones, up to 1000, fall within the interval and leave a single
        // snapshot.
        QCOMPARE(painted_[0].Text, QString::fromUtf8("Σχεδιάστηκαν 256 εντολές"));
        QCOMPARE(painted_[0].Maximum, 0); // busy
        QCOMPARE(painted_[0].Cursor, Qt::WaitCursor);
        QCOMPARE(OverrideShape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The windows' build and drawing, with the bar at once and without it.
    void theWindowsShowItAndDrawTheSame()
    {
        QTemporaryDir folder;
        QByteArray list, map;
        for (int i = 1; i <= 10000; ++i)
            list += QByteArray::number(i) + ", " + QByteArray::number(1000 + i % 100) + "." + QByteArray::number(i % 7)
                    + ", " + QByteArray::number(2000 + i / 100) + ", 7.5\n";
        list += "0, 0, 0, 0\n";
        // The lines join point i to point i + 101, the first being "L,2,1,102". The highest point
        // used is 8999 + 101 = 9100, so all of them are in the list of 10000.
        for (int i = 1; i < 9000; ++i)
            map += (i % 3 == 0 ? "D," : "L,") + QByteArray::number(1 + i % 8) + "," + QByteArray::number(i) + ","
                   + QByteArray::number(i + 101) + "\n";
        map += "S,25,5000,0\nL,0,0,0\n";
        const QString listPath = Write(folder.filePath(QStringLiteral("list.txt")), list);
        const QString mapPath = Write(folder.filePath(QStringLiteral("map.img")), map);

        QImage images[2];
        QByteArray databases[2];
        for (int shown = 0; shown < 2; ++shown) {
            // The first pass has a delay no run reaches, so it gives the result without a bar; the
            // second shows the bar at once.
            WorkProgress::SetDelay(shown ? 0ms : 1h);
            painted_.clear();
            chartis::test::FakeDialogs dialogs;
            Form1 form(dialogs);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form)); // as when the student picks a command
            // Each pass builds its own file, so the two can be compared byte by byte.
            const QString database = folder.filePath(QStringLiteral("db%1.raf").arg(shown));
            // The answers are used up in order by the three file commands: list, database, map.
            // Db1 then builds and Mp1 draws.
            dialogs.Answers = {listPath, database, mapPath};
            for (const char *item : {"ff1", "ff2", "ff3", "Db1", "Mp1"})
                form.findChild<QAction *>(QString::fromLatin1(item))->trigger();
            QCOMPARE(dialogs.Messages, QStringList());
            databases[shown] = Read(database);
            // A deep copy, because the form and its canvas are destroyed at the end of each pass.
            images[shown] = form.MapWindow()->MapCanvas()->Image().copy();
            QVERIFY(!Panel(form) && !Panel(*form.MapWindow()));
            QCOMPARE(OverrideShape(), Qt::CrossCursor);
            if (!shown) {
                QVERIFY(painted_.empty());
                continue;
            }
            // The build's bar in the main window, the drawing's in the map window.
            QVERIFY(!painted_.empty());
            QCOMPARE(painted_.front().Window, &form);
            // The first report comes at 4096 points. The share after the bracket is left out of
            // the comparison.
            QVERIFY(painted_.front().Text.startsWith(QString::fromUtf8("Διαβάστηκαν 4.096 σημεία (")));
            QCOMPARE(painted_.back().Window, form.MapWindow());
            // The run, then its showing on the canvases.
            QVERIFY(std::any_of(painted_.begin(), painted_.end(), [&](const Painted &p) {
                return p.Window == form.MapWindow() && p.Text.startsWith(QString::fromUtf8("Σχεδιάστηκαν "));
            }));
            for (const auto &p : painted_) {
                QVERIFY(p.Visible && p.AlongTheBottom && p.Cursor == Qt::WaitCursor);
                QVERIFY2(p.TextWhole, qPrintable(p.Text)); // not cut off in the small main window
                QVERIFY(p.Exposed);                        // the map window too, just shown for the drawing
            }
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        }
        // 28 bytes a record, for the 10000 points and three records more: 280084 bytes.
        QVERIFY(databases[0].size() == 28 * 10003);
        QCOMPARE(databases[1], databases[0]);
        QCOMPARE(images[1], images[0]);
    }

    // «Άκυρο» and Esc stop the work at its next word of progress; the old
    // database stays byte for byte, no file is left of an export, and a
    // drawing shows what it drew with a note of where it stopped.
    void cancelledWorkLeavesWhatWasThere()
    {
        QTemporaryDir folder;
        QByteArray list, other, map;
        for (int i = 1; i <= 9000; ++i) {
            const QByteArray x = QByteArray::number(1000 + i % 100), y = QByteArray::number(2000 + i / 100);
            list += QByteArray::number(i) + ", " + x + ", " + y + ", 7.5\n";
            // The same points with x and y exchanged and another height, so a build that got
            // through would change the database's bytes.
            other += QByteArray::number(i) + ", " + y + ", " + x + ", 9\n";
        }
        list += "0, 0, 0, 0\n";
        other += "0, 0, 0, 0\n";
        for (int i = 1; i < 20000; ++i)
            map += "L," + QByteArray::number(1 + i % 8) + "," + QByteArray::number(1 + i % 8000) + ","
                   + QByteArray::number(1 + (i * 7) % 8000) + "\n";
        map += "L,0,0,0\n";
        const QString listPath = Write(folder.filePath(QStringLiteral("list.txt")), list);
        const QString otherPath = Write(folder.filePath(QStringLiteral("other.txt")), other);
        const QString mapPath = Write(folder.filePath(QStringLiteral("map.img")), map);
        const QString database = folder.filePath(QStringLiteral("db.raf"));

        chartis::test::FakeDialogs dialogs;
        Form1 form(dialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The fourth answer waits for the second ff1, which picks the other list.
        dialogs.Answers = {listPath, database, mapPath, otherPath};
        for (const char *item : {"ff1", "ff2", "ff3", "Db1"})
            form.findChild<QAction *>(QString::fromLatin1(item))->trigger();
        const QByteArray built = Read(database);
        QCOMPARE(built.size(), 28 * 9003);

        // A click on «Άκυρο», as the window system brings it, stops a build of another list.
        WorkProgress::SetDelay(0ms);
        // Without an interval each report is painted, so the watcher gets its chance to cancel at
        // the first one.
        WorkProgress::SetInterval(0ms);
        // This replaces the watcher from init, so painted_ is not filled from here on. A QVERIFY
        // that fails in here leaves only the lambda, though the test still counts as failed.
        WorkProgress::SetPaintWatcher([](const QWidget &panel, const QLabel &, const QProgressBar &) {
            auto *cancel = panel.findChild<QPushButton *>(QStringLiteral("CancelWork"));
            QVERIFY(cancel && cancel->isVisible());
            QCOMPARE(cancel->text(), QString::fromUtf8("Άκυρο"));
            const QPoint middle = cancel->rect().center();
            // A click needs both the press and the release. They are posted, not sent, so they
            // take effect only if the work handles waiting events while it runs; the queue owns
            // and deletes them.
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(cancel, new QMouseEvent(type, middle, cancel->mapToGlobal(middle),
                                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        });
        form.findChild<QAction *>(QStringLiteral("ff1"))->trigger();
        form.findChild<QAction *>(QStringLiteral("Db1"))->trigger();
        QCOMPARE(dialogs.Messages, QStringList()); // stopped by the user: no box
        QCOMPARE(Read(database), built);
        // The two lists, the map and the database: the stopped build leaves no file of its own
        // behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 4);

        // Esc in the middle of a drawing: the map so far, and a note.
        form.findChild<QAction *>(QStringLiteral("ff1"))->trigger(); // no answer left: the list is cleared
        int paints = 0;
        WorkProgress::SetPaintWatcher([&paints](const QWidget &panel, const QLabel &, const QProgressBar &) {
            // Waiting for the third paint lets some instructions be drawn first, and the equality
            // posts the key only once.
            if (++paints == 3)
                QCoreApplication::postEvent(panel.window(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        form.findChild<QAction *>(QStringLiteral("Mp1"))->trigger();
        QCOMPARE(dialogs.Messages, QStringList());
        const chartis::RecordedRun *run = form.Study().Run();
        QVERIFY(run && run->HasFailed());
        QCOMPARE(run->RunFailure()->Kind(), chartis::FailureKind::Cancelled);
        // The map has 19999 instructions before its closing line, so a stopped run holds some of
        // them but not all.
        QVERIFY(run->InstructionCount() > 0 && run->InstructionCount() < 19999);
        const QString note = form.Study().Overlay().Note();
        QVERIFY2(note.contains(QString::fromUtf8("σταμάτησε από τον χρήστη")), qPrintable(note));
        QVERIFY2(note.startsWith(QString::fromUtf8("Η σχεδίαση σταμάτησε στην εντολή ")), qPrintable(note));
        const QImage canvas = form.MapWindow()->MapCanvas()->Image();
        QVERIFY(canvas.pixelColor(0, 0) != QColor(Qt::red));
        // The corner pixel stands for the background; one differing pixel among every second one
        // in both directions is enough to show that something was drawn.
        int drawn = 0;
        for (int y = 0; y < canvas.height(); y += 2)
            for (int x = 0; x < canvas.width(); x += 2)
                drawn += canvas.pixel(x, y) != canvas.pixel(0, 0);
        QVERIFY(drawn > 0);

        // Stopped while the recorded drawing comes onto the canvases.
        WorkProgress::SetPaintWatcher([](const QWidget &panel, const QLabel &text, const QProgressBar &) {
            // Esc is held back until the text of the showing appears, so the run itself completes
            // and only its way onto the canvases is cut short.
            if (text.text().startsWith(QString::fromUtf8("Στην οθόνη ")))
                QCoreApplication::postEvent(panel.window(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        form.findChild<QAction *>(QStringLiteral("Mp1"))->trigger();
        QCOMPARE(dialogs.Messages, QStringList());
        QVERIFY(!form.Study().Run()->HasFailed());
        // The run is whole, yet the stepper stands before its end: this is what tells this stop
        // from the one during the run.
        QVERIFY(form.Study().Stepper().Step() < form.Study().Run()->StepCount());
        QVERIFY2(form.Study().Overlay().Note().startsWith(QString::fromUtf8("Η εμφάνιση του χάρτη σταμάτησε")),
                 qPrintable(form.Study().Overlay().Note()));
        // The list's step with the bar's thousands separator.
        const QString step = form.Study().Instructions().StepLabel()->text();
        QVERIFY2(QRegularExpression(QString::fromUtf8("^Βήμα [0-9.]+ από 19\\.999$")).match(step).hasMatch(),
                 qPrintable(step));

        // The exports leave no file.
        int told = 0;
        WorkProgress::SetPaintWatcher([&told](const QWidget &panel, const QLabel &, const QProgressBar &) {
            ++told;
            QCoreApplication::postEvent(panel.window(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        chartis::SheetRequest sheet;
        sheet.Database = chartis::ToPath(database);
        sheet.MapFile = chartis::ToPath(mapPath);
        const QString pdf = folder.filePath(QStringLiteral("sheet.pdf"));
        const QString dxf = folder.filePath(QStringLiteral("map.dxf"));
        for (int format = 0; format < 2; ++format) {
            // A new WorkProgress for each export, so the cancelling of the first does not reach
            // the second.
            WorkProgress progress(*form.MapWindow(), WorkProgress::Work::Sheet);
            try {
                if (format == 0)
                    chartis::ExportSheet(form.RunSession(), sheet, chartis::ToPath(pdf), chartis::SheetFormat::Pdf,
                                         &progress.ForDraw());
                else
                    chartis::ExportDxf(form.RunSession(), sheet.Database, sheet.MapFile, chartis::ToPath(dxf),
                                       chartis::DxfExportScreen, &progress.ForDraw());
                // Reached only if the export returns normally, that is, if Esc did not stop it.
                QFAIL("not stopped");
            } catch (const chartis::Failure &failure) {
                QCOMPARE(failure.Kind(), chartis::FailureKind::Cancelled);
            }
        }
        // One paint for each export: both stop at their first report and paint nothing after it.
        QCOMPARE(told, 2);
        QVERIFY(!QFile::exists(pdf) && !QFile::exists(dxf));
        // Hidden files are counted too, so a temporary file with a leading dot would also show up
        // beside the same four.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
    }

private:
    // Emptied by init before each test and again for each pass over the windows. The window
    // pointers in it are only compared, and only while their windows exist.
    std::vector<Painted> painted_;
};

QTEST_MAIN(ProgressTest)
#include "progress_test.moc"
