// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// Every phase of the long commands says where it is, also the ones where
// the work is one long call of its own (the database put on the disk, a
// writer finishing its file): the work is held there, and the window goes
// on painting the bar meanwhile and hears Cancel, which leaves the old
// database byte for byte and no file of an export or a print.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "core/export/dxf.h"
#include "core/text/failure.h"
#include "tests/ui/fakedialogs.h"
#include "tests/ui/qtfiles.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/sheetdialog.h"
#include "ui/sheetrender.h"
#include "ui/twips.h"

using chartis::Form1;
using chartis::WorkPhase;
using chartis::WorkProgress;
using Work = chartis::WorkProgress::Work;
using Phase = std::optional<chartis::WorkPhase>;
using namespace std::chrono_literals;

using chartis::test::Read;
using chartis::test::Write;

namespace {

QByteArray List(int points, int shift)
{
    QByteArray list;
    for (int i = 1; i <= points; ++i)
        list += QByteArray::number(i) + ", " + QByteArray::number(1000 + (i + shift) % 100) + ", "
                + QByteArray::number(2000 + i / 100) + ", 7.5\n";
    return list + "0, 0, 0, 0\n";
}

// A database built from a list of 2000 points, a map of 3000 segments
// through them, in a folder of their own; the main window that built it,
// and the request of a sheet of them.
struct Survey
{
    Survey()
    {
        QByteArray map;
        for (int i = 1; i < 3000; ++i)
            map += "L," + QByteArray::number(1 + i % 8) + "," + QByteArray::number(1 + i % 2000) + ","
                   + QByteArray::number(1 + (i * 7) % 2000) + "\n";
        map += "L,0,0,0\n";
        const QString list = Write(folder.filePath(QStringLiteral("list.txt")), List(2000, 0));
        const QString database = folder.filePath(QStringLiteral("db.raf"));
        dialogs.Answers = {list, database};
        for (const char *item : {"ff1", "ff2", "Db1"})
            form.findChild<QAction *>(QString::fromLatin1(item))->trigger();
        sheet.Database = chartis::ToPath(database);
        sheet.MapFile = chartis::ToPath(Write(folder.filePath(QStringLiteral("map.img")), map));
    }
    // The map window, on screen.
    bool Shown()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QTemporaryDir folder;
    chartis::test::FakeDialogs dialogs;
    Form1 form{dialogs};
    QWidget &window = *form.MapWindow();
    chartis::SheetRequest sheet;
};

const QString Syncing = QString::fromUtf8("Αποθήκευση στον δίσκο…");
const QString Writing = QString::fromUtf8("Γράφεται το αρχείο…");
const QString Stopping = QString::fromUtf8("Σταματά…");

// Watches a command's words of progress and its paints. Where told `HoldAt`
// on a worker thread, the work waits there until the window has painted
// `Shown`, has been sent Esc, and has painted that it stops: a phase that
// lasts, with the windows' thread free.
class Watch
{
public:
    explicit Watch(std::optional<WorkPhase> holdAt = {}, QString shown = {}) : holdAt_(holdAt), shown_(std::move(shown))
    {
        WorkProgress::SetDelay(0ms);
        WorkProgress::SetInterval(0ms);
        WorkProgress::SetToldWatcher([this](Work work, Phase phase) { Told(work, phase); });
        WorkProgress::SetPaintWatcher(
            [this](const QWidget &panel, const QLabel &text, const QProgressBar &) { Painted(panel, text.text()); });
    }
    ~Watch()
    {
        WorkProgress::SetToldWatcher({});
        WorkProgress::SetPaintWatcher({});
        WorkProgress::SetDelay(500ms);
        WorkProgress::SetInterval(100ms);
    }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    std::set<std::pair<Work, Phase>> Phases()
    {
        const std::lock_guard lock(lock_);
        return phases_;
    }
    bool Saw(const QString &text) const { return texts_.contains(text); }
    // The work was held and let go again once the window had said it stops.
    bool HeldAndStopped() const { return held_ && stopping_ && !timedOut_; }

private:
    void Told(Work work, Phase phase)
    {
        {
            const std::lock_guard lock(lock_);
            phases_.insert({work, phase});
        }
        if (!holdAt_ || phase != holdAt_ || QThread::currentThread() == QCoreApplication::instance()->thread()
            || held_.exchange(true))
            return;
        // Held here, on the worker thread, as long as a slow disk would.
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        timedOut_ = !stopping_;
    }
    void Painted(const QWidget &panel, const QString &text)
    {
        texts_ << text;
        if (held_ && text == shown_ && !escSent_) {
            escSent_ = true;
            QCoreApplication::postEvent(panel.window(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
        if (escSent_ && text == Stopping)
            stopping_ = true;
    }

    std::optional<WorkPhase> holdAt_;
    QString shown_;
    std::mutex lock_;
    std::set<std::pair<Work, Phase>> phases_;
    QStringList texts_; // the windows' thread only
    std::atomic<bool> held_ = false, stopping_ = false, timedOut_ = false;
    bool escSent_ = false;
};

} // namespace

class WorkPhasesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { chartis::SetTwipsPerPixel(20); }

    // A build over a longer database: the list read, the old records past
    // the new ones copied, the file put on the disk.
    void aBuildStoppedWhileItsDatabaseGoesToTheDiskLeavesTheOldOne()
    {
        QTemporaryDir folder;
        const QString longer = Write(folder.filePath(QStringLiteral("long.txt")), List(9000, 0));
        const QString shorter = Write(folder.filePath(QStringLiteral("short.txt")), List(5000, 7));
        const QString database = folder.filePath(QStringLiteral("db.raf"));
        chartis::test::FakeDialogs dialogs;
        Form1 form(dialogs);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        dialogs.Answers = {longer, database};
        for (const char *item : {"ff1", "ff2", "Db1"})
            form.findChild<QAction *>(QString::fromLatin1(item))->trigger();
        const QByteArray old = Read(database);
        QCOMPARE(old.size(), 28 * 9003);
        dialogs.Answers = {shorter};
        form.findChild<QAction *>(QStringLiteral("ff1"))->trigger();

        {
            Watch watch(WorkPhase::Syncing, Syncing);
            form.findChild<QAction *>(QStringLiteral("Db1"))->trigger();
            QCOMPARE(dialogs.Messages, QStringList()); // stopped by the user: no box
            QVERIFY(watch.HeldAndStopped());
            QVERIFY(watch.Saw(Syncing));
            const std::set<std::pair<Work, Phase>> phases{
                {Work::Build, {}}, {Work::Build, WorkPhase::Writing}, {Work::Build, WorkPhase::Syncing}};
            QCOMPARE(watch.Phases(), phases);
        }
        QCOMPARE(Read(database), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

        // Not stopped, the same build replaces it; the old records past the new ones stay.
        {
            Watch watch;
            form.findChild<QAction *>(QStringLiteral("Db1"))->trigger();
            QCOMPARE(dialogs.Messages, QStringList());
            QVERIFY(watch.Saw(Syncing));
        }
        const QByteArray built = Read(database);
        QCOMPARE(built.size(), old.size());
        QVERIFY(built != old);
        QCOMPARE(built.mid(qsizetype{28} * 5003), old.mid(qsizetype{28} * 5003));
    }

    // The sheet's formats, the DXF and a print to a file, each on a worker
    // thread: every phase is told, and stopped where the writer ends or the
    // file goes to the disk, nothing is left of the file.
    void theExportsAndAPrintToAFileSayEveryPhaseAndLeaveNoFileWhenStopped_data()
    {
        QTest::addColumn<int>("what"); // 0-2: the sheet's formats, 3: DXF, 4: a print to a PDF file
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("holdAt");
        QTest::addColumn<QString>("shown");
        const int writing = int(WorkPhase::Writing), syncing = int(WorkPhase::Syncing);
        QTest::newRow("pdf at its end") << 0 << QStringLiteral("sheet.pdf") << writing << Writing;
        QTest::newRow("pdf to the disk") << 0 << QStringLiteral("sheet.pdf") << syncing << Syncing;
        QTest::newRow("svg at its end") << 1 << QStringLiteral("sheet.svg") << writing << Writing;
        QTest::newRow("png at its end") << 2 << QStringLiteral("sheet.png") << writing << Writing;
        QTest::newRow("dxf to the disk") << 3 << QStringLiteral("map.dxf") << syncing << Syncing;
        QTest::newRow("print at its end") << 4 << QStringLiteral("printed.pdf") << writing << Writing;
        QTest::newRow("print to the disk") << 4 << QStringLiteral("printed.pdf") << syncing << Syncing;
    }
    void theExportsAndAPrintToAFileSayEveryPhaseAndLeaveNoFileWhenStopped()
    {
        QFETCH(int, what);
        QFETCH(QString, name);
        QFETCH(int, holdAt);
        QFETCH(QString, shown);
        Survey survey;
        QVERIFY(survey.Shown());
        QWidget &window = survey.window;
        Form1 &form = survey.form;
        const QTemporaryDir &folder = survey.folder;
        const chartis::SheetRequest &sheet = survey.sheet;
        const QString output = folder.filePath(name);
        QPrinter printer(QPrinter::HighResolution);
        chartis::PreparePrinter(printer, sheet);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        const auto run = [&] {
            WorkProgress progress(window, what == 3 ? Work::Dxf : Work::Sheet);
            progress.Aside([&] {
                if (what < 3)
                    chartis::ExportSheet(form.RunSession(), sheet, chartis::ToPath(output), chartis::SheetFormat(what),
                                         &progress.ForDraw());
                else if (what == 3)
                    chartis::ExportDxf(form.RunSession(), sheet.Database, sheet.MapFile, chartis::ToPath(output),
                                       chartis::DxfExportScreen, &progress.ForDraw());
                else
                    chartis::PrintSheet(printer, form.RunSession(), sheet, &progress.ForDraw());
            });
        };

        const Work work = what == 3 ? Work::Dxf : Work::Sheet;
        {
            Watch watch(WorkPhase(holdAt), shown);
            try {
                run();
                QFAIL("not stopped");
            } catch (const chartis::Failure &failure) {
                QCOMPARE(failure.Kind(), chartis::FailureKind::Cancelled);
            }
            QVERIFY(watch.HeldAndStopped());
            QVERIFY(watch.Phases().count({work, {}}));
            QVERIFY(watch.Phases().count({work, WorkPhase(holdAt)}));
        }
        QVERIFY(!QFile::exists(output));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

        // Not stopped: the file, and every phase told on the way.
        {
            Watch watch;
            run();
            std::set<std::pair<Work, Phase>> phases{{work, {}}, {work, WorkPhase::Syncing}};
            if (what != 3)
                phases.insert({work, WorkPhase::Writing});
            QCOMPARE(watch.Phases(), phases);
        }
        const QByteArray written = Read(output);
        const QByteArray start = what == 0 || what == 4 ? "%PDF-"
                                 : what == 1            ? "<?xml"
                                 : what == 2            ? "\x89PNG"
                                                        : "  0\nSECTION";
        QVERIFY2(written.startsWith(start), written.left(16).constData());
    }

    // A print to a real printer stopped while its page is painted: the job
    // is given up, so that the print system gets none; a print not stopped
    // reaches it. Only where the machine has a printer of CUPS (none in
    // the test machines' usual set-up: there the test says so).
    void aStoppedPrintSendsNoJobToThePrinter()
    {
        const QPrinterInfo printerThere = QPrinterInfo::defaultPrinter();
        if (printerThere.isNull())
            QSKIP("no printer on this machine");
        const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
        if (lpstat.isEmpty())
            QSKIP("no lpstat on this machine to count the print system's jobs");
        const auto jobs = [&] {
            QProcess process;
            process.start(lpstat, {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"),
                                   printerThere.printerName()});
            process.waitForFinished();
            return process.readAllStandardOutput().count('\n');
        };
        Survey survey;
        QVERIFY(survey.Shown());
        QWidget &window = survey.window;
        Form1 &form = survey.form;
        const chartis::SheetRequest &sheet = survey.sheet;

        WorkProgress::SetDelay(0ms);
        for (const bool stop : {true, false}) {
            const qsizetype before = jobs();
            QPrinter printer(printerThere, QPrinter::HighResolution);
            QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
            chartis::PreparePrinter(printer, sheet);
            WorkProgress::SetPaintWatcher([stop](const QWidget &panel, const QLabel &, const QProgressBar &) {
                if (stop)
                    QCoreApplication::postEvent(panel.window(),
                                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            });
            bool stopped = false;
            try {
                WorkProgress progress(window, Work::Sheet);
                chartis::PrintSheet(printer, form.RunSession(), sheet, &progress.ForDraw());
            } catch (const chartis::Failure &failure) {
                QCOMPARE(failure.Kind(), chartis::FailureKind::Cancelled);
                stopped = true;
            }
            WorkProgress::SetPaintWatcher({});
            QCOMPARE(stopped, stop);
            QCOMPARE(jobs(), before + (stop ? 0 : 1));
        }
        WorkProgress::SetDelay(500ms);
    }

    // «Εκτύπωση…» from the map window: the preview's pages are made with
    // the bar, over the map window at first and over the preview when they
    // are made again; its view does not paint the pages being replaced
    // meanwhile (asked to here, it would play pages that are gone). Esc
    // while they are made closes the preview, with a note.
    void thePreviewsPagesShowTheBarAndMayBeStopped()
    {
        Survey survey;
        QVERIFY(survey.Shown());
        QWidget &window = survey.window;
        Form1 &form = survey.form;
        const chartis::SheetRequest &files = survey.sheet;

        WorkProgress::SetDelay(0ms);
        for (const bool stop : {false, true}) {
            // Over which window each paint of the bar was, and whether the
            // preview was open then.
            QList<const QWidget *> over;
            QPrintPreviewDialog *open = nullptr;
            // Stopped: the pages' worker held at its first word until the
            // bar has heard Esc.
            std::atomic<bool> heard = false, held = false;
            WorkProgress::SetToldWatcher([&](Work, Phase) {
                if (!stop || QThread::currentThread() == qApp->thread() || held.exchange(true))
                    return;
                for (int waited = 0; !heard && waited < 5000; ++waited)
                    QThread::msleep(1);
            });
            WorkProgress::SetPaintWatcher([&](const QWidget &panel, const QLabel &text, const QProgressBar &) {
                over.append(panel.window());
                if (text.text() == Stopping)
                    heard = true;
                if (open) {
                    // The preview's view, told to paint now at another
                    // size (as when its window is resized), which its cache
                    // of the pages does not hold.
                    auto *pages = open->findChild<QPrintPreviewWidget *>();
                    pages->setZoomFactor(pages->zoomFactor() * 1.25);
                    if (auto *view = open->findChild<QGraphicsView *>())
                        view->viewport()->repaint();
                }
                if (stop && over.size() == 1)
                    QCoreApplication::postEvent(panel.window(),
                                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            });
            // The sheet dialog accepted; the preview's pages made once more
            // when it is open, then it closes.
            int polls = 0;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                if (auto *preview = qobject_cast<QPrintPreviewDialog *>(modal)) {
                    // Once its first pages are all made.
                    if (open || WorkProgress::Running() || ++polls < 3)
                        return;
                    open = preview;
                    auto *pages = preview->findChild<QPrintPreviewWidget *>();
                    QVERIFY(pages);
                    pages->updatePreview();
                    QVERIFY(pages->updatesEnabled());
                    QCOMPARE(pages->pageCount(), 1);
                    preview->reject();
                } else if (auto *dialog = qobject_cast<chartis::SheetDialog *>(modal)) {
                    dialog->accept();
                }
            });
            poll.start(20);
            const QString note = chartis::PrintSheetCommand(&window, form.RunSession(), files);
            poll.stop();
            WorkProgress::SetPaintWatcher({});
            WorkProgress::SetToldWatcher({});
            QVERIFY(!over.isEmpty());
            QCOMPARE(over.first(), &window);
            if (stop) {
                QVERIFY(!open);
                QCOMPARE(note, QString::fromUtf8("Η προεπισκόπηση σταμάτησε: δεν τυπώθηκε τίποτα"));
            } else {
                QVERIFY(open);
                QVERIFY(over.contains(open));
                QCOMPARE(note, QString());
            }
        }
        WorkProgress::SetDelay(500ms);
    }
};

QTEST_MAIN(WorkPhasesTest)
#include "workphases_test.moc"
