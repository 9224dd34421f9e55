// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Long work shows a progress bar and the wait cursor only after its delay,
// in the window it belongs to, and leaves the result as it would be
// without them.

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <vector>

#include "tests/ui/fakedialogs.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/progress.h"
#include "ui/twips.h"

using chartis::Form1;
using chartis::WorkProgress;
using namespace std::chrono_literals;

namespace {

// Drives long work with a paint watcher installed and checks the records it leaves, because the
// panel and the wait cursor are gone again once the work has ended. Before each test init empties
// the records and installs the watcher; cleanup then puts back the delay, the watcher and the
// cursor, which outlast a single window. The first three tests feed WorkProgress by hand. The last
// runs the forms' own commands twice, with the bar held back and with it shown at once, and
// compares the database bytes and map pixels.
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

// Finds the panel by its object name at any depth below the window. Null means there is none, and
// the tests rely on that answer as much as on finding one.
QWidget *Panel(QWidget &window) { return window.findChild<QWidget *>(QStringLiteral("WorkProgress")); }

Qt::CursorShape OverrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor; // none: no shape a test expects
}

// Returns the path so that a caller can write and name a file in one step, or an empty string if
// it can't be opened. The file closes as the function returns, so the data is on disk before a
// form reads it.
QString Write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return path;
}

// A file that can't be opened reads as empty, which the size check at the end of the last test
// tells apart from a real database.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        WorkProgress::SetPaintWatcher([this](const QWidget &panel, const QLabel &text, const QProgressBar &bar) {
            const QWidget *window = panel.parentWidget();
            // The values must stay in the field order of Painted. QRect::bottom() is the last row
            // inside the rectangle, so a panel ending a window 300 pixels high gives 299, hence
            // height() - 1.
            painted_.push_back(
                {window, text.text(), bar.value(), bar.maximum(), panel.isVisible(),
                 window && panel.geometry().bottom() == window->height() - 1 && panel.width() == window->width(),
                 OverrideShape(), text.width() >= text.fontMetrics().horizontalAdvance(text.text()),
                 window && window->windowHandle() && window->windowHandle()->isExposed()});
        });
    }
    // A failed QVERIFY leaves its test at once and skips any restoring written further down; this
    // runs even then.
    void cleanup()
    {
        WorkProgress::SetDelay(500ms);
        WorkProgress::SetPaintWatcher({});
        // Override cursors form a stack, so one restore might uncover another.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // Sets no delay of its own, so the thousand calls must end before the delay in force runs out.
    void nothingChangesBeforeTheDelay()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        {
            WorkProgress progress(window, WorkProgress::Work::Build);
            for (int i = 0; i < 1000; ++i)
                progress.Tell(i, i, 1000);
            // Checked while progress is still alive, since its end would remove a panel that had
            // wrongly appeared.
            QVERIFY(!Panel(window));
            QVERIFY(!QGuiApplication::overrideCursor());
        }
        QVERIFY(painted_.empty());
    }

    void showsPointsAndShareThenGoes()
    {
        WorkProgress::SetDelay(0ms);
        QWidget window;
        window.resize(400, 300);
        window.show();
        {
            WorkProgress progress(window, WorkProgress::Work::Build);
            // 50 of 200 is 25%, which on the bar's scale of 1000 is the 250 expected below. The
            // count of points is separate from that share.
            progress.Tell(12345, 50, 200);
            QWidget *panel = Panel(window);
            QVERIFY(panel && panel->isVisible());
            QCOMPARE(OverrideShape(), Qt::WaitCursor);
            // Painted a few times a second, not at every word.
            progress.Tell(12346, 60, 200);
        }
        // The closing brace above ended progress, and the panel must already be gone from the
        // window's children, not merely hidden.
        QVERIFY(!Panel(window));
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(painted_.size(), size_t(1));
        QCOMPARE(painted_[0].Window, &window);
        QCOMPARE(painted_[0].Text, QString::fromUtf8("Διαβάστηκαν 12.345 σημεία (25%)"));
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
        // Put on before the work starts, so the wait cursor has to go on top of it and take only
        // itself away.
        QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
        {
            WorkProgress progress(window, WorkProgress::Work::Draw);
            for (int64_t number = 1; number <= 1000; ++number)
                progress.ForDraw().InstructionBegins(number, {number, 1}, {});
        }
        QCOMPARE(painted_.size(), size_t(1));
        // The loop begins 1000 instructions with no delay, yet the one paint names 256: the first
        // comes at the 256th, and the loop ends before another is due.
        QCOMPARE(painted_[0].Text, QString::fromUtf8("Σχεδιάστηκαν 256 εντολές"));
        QCOMPARE(painted_[0].Maximum, 0); // busy
        // The record holds the cursor as it was during the paint; the next check reads it after
        // the work.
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
        // Point 150 becomes "150, 1050.3, 2001, 7.5". The remainder and quotient by 100 lay the
        // points out as a grid, so no two share a place.
        for (int i = 1; i <= 10000; ++i)
            list += QByteArray::number(i) + ", " + QByteArray::number(1000 + i % 100) + "." + QByteArray::number(i % 7)
                    + ", " + QByteArray::number(2000 + i / 100) + ", 7.5\n";
        list += "0, 0, 0, 0\n";
        // Every third line is a D: i = 3 gives "D,4,3,104". The highest number used is 8999 + 101
        // = 9100, so both ends are points of the list.
        for (int i = 1; i < 9000; ++i)
            map += (i % 3 == 0 ? "D," : "L,") + QByteArray::number(1 + i % 8) + "," + QByteArray::number(i) + ","
                   + QByteArray::number(i + 101) + "\n";
        map += "S,25,5000,0\nL,0,0,0\n";
        const QString listPath = Write(folder.filePath(QStringLiteral("list.txt")), list);
        const QString mapPath = Write(folder.filePath(QStringLiteral("map.img")), map);

        QImage images[2];
        QByteArray databases[2];
        for (int shown = 0; shown < 2; ++shown) {
            // An hour never runs out during the first pass, and zero brings the bar up at the
            // first chance in the second.
            WorkProgress::SetDelay(shown ? 0ms : 1h);
            painted_.clear();
            chartis::test::FakeDialogs dialogs;
            Form1 form(dialogs);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form)); // as when the student picks a command
            // Each pass builds its own database, so the two can be compared afterwards.
            const QString database = folder.filePath(QStringLiteral("db%1.raf").arg(shown));
            dialogs.Answers = {listPath, database, mapPath};
            // Db1 builds before Mp1 draws, which is why the first record below belongs to the main
            // window and the last to the map window.
            for (const char *item : {"ff1", "ff2", "ff3", "Db1", "Mp1"})
                form.findChild<QAction *>(QString::fromLatin1(item))->trigger();
            QCOMPARE(dialogs.Messages, QStringList());
            databases[shown] = Read(database);
            // The copy has to outlive the form, which is destroyed at the end of the pass.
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
            QVERIFY(painted_.front().Text.startsWith(QString::fromUtf8("Διαβάστηκαν 4.096 σημεία (")));
            QCOMPARE(painted_.back().Window, form.MapWindow());
            QVERIFY(painted_.back().Text.startsWith(QString::fromUtf8("Σχεδιάστηκαν ")));
            for (const auto &p : painted_) {
                QVERIFY(p.Visible && p.AlongTheBottom && p.Cursor == Qt::WaitCursor);
                QVERIFY2(p.TextWhole, qPrintable(p.Text)); // not cut off in the small main window
                QVERIFY(p.Exposed);                        // the map window too, just shown for the drawing
            }
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        }
        // 280084 bytes. Without this check two empty reads would compare as equal.
        QVERIFY(databases[0].size() == 28 * 10003);
        QCOMPARE(databases[1], databases[0]);
        QCOMPARE(images[1], images[0]);
    }

private:
    // Filled only by the watcher; emptied before each test and again at the start of each pass
    // over the windows.
    std::vector<Painted> painted_;
};

QTEST_MAIN(ProgressTest)
#include "progress_test.moc"
