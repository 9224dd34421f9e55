// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/check/check.h"
#include "core/terrain/surface.h"
#include "tests/ui/fakedialogs.h"
#include "tests/ui/qtfiles.h"
#include "ui/checkwindow.h"
#include "ui/form1.h"
#include "ui/instructionwindow.h"
#include "ui/mapstudy.h"
#include "ui/terrainview.h"

using chartis::CheckWindow;
using chartis::Form1;

using chartis::test::Read;

namespace {

// Drives the main form through its menu actions with scripted file choices, then compares what the
// check report shows with the findings behind it. Each test builds its own form around the shared
// fake dialogs, queues the answers for the file choices, triggers menu items by object name and
// reads the report's widgets by object name too. The answers have to be queued before the item
// that asks for a file is triggered. The fake dialogs and the temporary folder carry state from
// step to step within a test, and both are renewed before the next one.
QString Examples() { return QStringLiteral(CHARTIS_EXAMPLES); }

// Finds the action by its object name anywhere below the form. An unknown name ends the whole run
// through qFatal(), so callers can trigger the result without a null check.
QAction *Item(Form1 &form, const char *name)
{
    auto *action = form.findChild<QAction *>(QString::fromLatin1(name));
    if (!action)
        qFatal("no menu item %s", name);
    return action;
}

// Passes the length explicitly, so a zero byte inside the text would not cut it short. The cast
// turns the unsigned size into Qt's signed one.
QString Utf8(const std::string &text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

// Qt Test runs initTestCase() once and init() before each test and each data row; a slot ending in
// _data supplies the rows of its namesake. The form is local to each test, so it is gone before
// init() resets the dialogs it reports to.
class CheckWindowTest : public QObject
{
    Q_OBJECT

private:
    // Answers is set by a test before the program asks; Messages, Offered, Suggested and Owners
    // are read afterwards to see what the program showed or proposed.
    chartis::test::FakeDialogs dialogs_;
    std::unique_ptr<QTemporaryDir> folder_; // a fresh one for each test
    // Lives as long as the test object, unlike folder_, because QSettings is pointed at it once
    // for the whole run.
    QTemporaryDir settings_;

    // The example with its deliberate mistake, as the student chose it:
    // list and map, and a database that was never built.
    void ChooseTheMistake(Form1 &form)
    {
        // One answer for each choice, in the order the items below ask: list, database, map. The
        // database path lies in the test's fresh folder, where no such file exists, which gives
        // the check an unbuilt database to report.
        dialogs_.Answers = {Examples() + QStringLiteral("/lathos.txt"), folder_->filePath(QStringLiteral("lathos.raf")),
                            Examples() + QStringLiteral("/lathos.img")};
        Item(form, "ff1")->trigger();
        Item(form, "ff2")->trigger();
        Item(form, "ff3")->trigger();
    }

    // A cell without an item reads as an empty string, just like an item with empty text, so a
    // comparison with QString() accepts either.
    static QString Cell(CheckWindow &window, int row, int column)
    {
        auto *table = window.findChild<QTableWidget *>(QStringLiteral("Findings"));
        return table->item(row, column) ? table->item(row, column)->text() : QString();
    }

private slots:
    void initTestCase()
    {
        // The windows' places and the report's folder go to a folder of this run alone.
        QVERIFY(settings_.isValid());
        // Has to run before the first form is made: setPath() does not affect QSettings objects
        // that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    void init()
    {
        // Drops unused answers, recorded messages and the choice of button together, so nothing
        // left by one test can answer or be counted in the next.
        dialogs_ = {};
        // The folder of the last saved report is remembered beyond a single save; left in place,
        // it would change the file name the next test is offered.
        QSettings(QStringLiteral("chartis"), QStringLiteral("chartis")).clear();
        // Replacing the pointer destroys the previous folder object, which removes its directory
        // with whatever the last test wrote there.
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    // The report of the chosen files, one row a finding; nothing written.
    void checksTheChosenFiles()
    {
        Form1 form(dialogs_);
        form.show();
        ChooseTheMistake(form);
        Item(form, "checkFilesAction")->trigger();
        // Null until a check has had files to work on, as nothingChosenAsksForFiles() shows, so it
        // is tested before use.
        CheckWindow *report = form.CheckReport();
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QCOMPARE(report->windowTitle(), QString::fromUtf8("Έλεγχος αρχείων"));
        auto *table = report->findChild<QTableWidget *>(QStringLiteral("Findings"));
        // One error in the map and one note on the database; the coordinate list adds no row.
        QCOMPARE(table->rowCount(), 2);
        QStringList headers;
        for (int column = 0; column < table->columnCount(); ++column)
            headers << table->horizontalHeaderItem(column)->text();
        QCOMPARE(headers,
                 (QStringList{QString::fromUtf8("Αρχείο"), QString::fromUtf8("Γραμμή"), QString::fromUtf8("Στήλη"),
                              QString::fromUtf8("Σοβαρότητα"), QString::fromUtf8("Τι σημαίνει και πώς διορθώνεται")}));
        // The map's point 510 is missing; the database is not built yet.
        // Errors come first.
        QCOMPARE((QStringList{Cell(*report, 0, 0), Cell(*report, 0, 1), Cell(*report, 0, 2), Cell(*report, 0, 3)}),
                 (QStringList{QStringLiteral("lathos.img"), QStringLiteral("4"), QStringLiteral("1"),
                              QString::fromUtf8("σφάλμα")}));
        // Only the part naming the point is compared, so the advice around it can be reworded
        // without touching this test.
        QVERIFY(Cell(*report, 0, 4).contains(QString::fromUtf8("το σημείο 510 δεν υπάρχει")));
        // A finding about a whole file has no line, so its line cell reads as empty.
        QCOMPARE((QStringList{Cell(*report, 1, 0), Cell(*report, 1, 1), Cell(*report, 1, 3)}),
                 (QStringList{QStringLiteral("lathos.raf"), QString(), QString::fromUtf8("πληροφορία")}));
        // The counts match the two rows, and a severity without findings is still written out as
        // 0.
        QCOMPARE(report->findChild<QLabel *>(QStringLiteral("Summary"))->text(),
                 QString::fromUtf8("Έλεγχος των αρχείων: lathos.txt, lathos.raf, lathos.img. "
                                   "1 σφάλμα, 0 προειδοποιήσεις, 1 πληροφορία."));
        // The chosen database path is only looked at: checking must not create the file.
        QVERIFY(!QFile::exists(folder_->filePath(QStringLiteral("lathos.raf"))));
        QCOMPARE(dialogs_.Messages, QStringList());
    }

    // One line a row, however long the message and however narrow the
    // window; the whole text of the selected finding is below the table.
    void oneLineARowWithTheWholeTextBelow()
    {
        Form1 form(dialogs_);
        form.show();
        ChooseTheMistake(form);
        Item(form, "checkFilesAction")->trigger();
        CheckWindow *report = form.CheckReport();
        // Row heights and widget positions are settled only once the window is on the screen, so
        // they are read after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(report));
        report->resize(500, report->height());
        // Lets the resize reach the table and its layout; otherwise the heights could still be
        // those of the wider window.
        QCoreApplication::processEvents();
        auto *table = report->findChild<QTableWidget *>(QStringLiteral("Findings"));
        // A message wrapped onto a second line needs at least twice the font height. With a height
        // of 15, a row must stay below 30, which leaves some room for the cell's padding.
        const int line = table->fontMetrics().height();
        for (int row = 0; row < table->rowCount(); ++row)
            QVERIFY2(table->rowHeight(row) < 2 * line, qPrintable(QString::number(table->rowHeight(row))));
        auto *detail = report->findChild<QLabel *>(QStringLiteral("Detail"));
        QVERIFY(detail);
        QVERIFY(detail->isVisible());
        // Findings() and the table rows share one order, so index 0 here is the message of row 0.
        // The test has selected nothing yet: the report itself starts with the first finding in
        // the detail label.
        const QString first = Utf8(report->Findings()[0].Message);
        QCOMPARE(detail->text(), QString::fromUtf8("σφάλμα: ") + first);
        QCOMPARE(table->item(0, 4)->toolTip(), first);
        QVERIFY(detail->geometry().top() >= table->geometry().bottom());
        // A selection made by code updates the label at once, with no events processed in between.
        table->selectRow(1);
        QCOMPARE(detail->text(), QString::fromUtf8("πληροφορία: ") + Utf8(report->Findings()[1].Message));
    }

    void doubleClickTellsWhichInstruction()
    {
        Form1 form(dialogs_);
        form.show();
        ChooseTheMistake(form);
        Item(form, "checkFilesAction")->trigger();
        CheckWindow *report = form.CheckReport();
        QVERIFY(QTest::qWaitForWindowExposed(report));
        auto *table = report->findChild<QTableWidget *>(QStringLiteral("Findings"));
        // visualItemRect() answers in the viewport's coordinates, so the clicks below go to
        // viewport() and not to the table itself.
        const QRect cell = table->visualItemRect(table->item(0, 4));
        // A double click is a press, a release, then the second press.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // The instruction's number and its line are both 4 here, and the instruction itself is
        // quoted after them.
        QCOMPARE(report->findChild<QLabel *>(QStringLiteral("Where"))->text(),
                 QString::fromUtf8("Εντολή 4 του αρχείου χάρτη «lathos.img» (γραμμή 4, στήλη 1): L, 1, 504, 510"));
        // Asked by row, without a click. Row 1 is the database finding, which has no line, so the
        // sentence speaks of the whole file.
        QCOMPARE(report->Explanation(1), QString::fromUtf8("Αφορά όλο το αρχείο «lathos.raf»."));
        // Nothing opened: the main window and the report are all there is.
        QList<QWidget *> shown;
        // topLevelWidgets() lists hidden windows as well, so only the visible ones are counted.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shown << window;
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.contains(&form) && shown.contains(report));
        QCOMPARE(dialogs_.Messages, QStringList());
    }

    void copiesAndSavesTheReportAsText()
    {
        Form1 form(dialogs_);
        ChooseTheMistake(form);
        Item(form, "checkFilesAction")->trigger();
        CheckWindow *report = form.CheckReport();
        // Clipboard and file are both compared with this text as a whole. The two checks below fix
        // its form: it gives full paths, where the table shows bare file names.
        const QString text = Utf8(chartis::FindingsText(report->Findings()));
        QVERIFY(text.startsWith(Examples() + QStringLiteral("/lathos.img:")));
        // The newline in front shows that the finding starts a line of its own; the severity
        // follows the path directly because there is no line or column to give.
        QVERIFY(text.contains(QLatin1Char('\n') + folder_->filePath(QStringLiteral("lathos.raf"))
                              + QString::fromUtf8(": πληροφορία: ")));

        // Emptied first, so that text already on the clipboard cannot pass for the copy.
        QApplication::clipboard()->clear();
        report->findChild<QPushButton *>(QStringLiteral("Copy"))->click();
        QCOMPARE(QApplication::clipboard()->text(), text);

        const QString saved = folder_->filePath(QStringLiteral("report.txt"));
        QFile old(saved);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older, longer report that is replaced whole\n");
        old.close();
        // Offered beside the map file under a name of its own; an input of
        // the check is refused as the report's file.
        const QString offered = Examples() + QString::fromUtf8("/lathos-έλεγχος.txt");
        // The examples folder is shared by the tests, so the offered name must not exist there
        // before the dialog suggests it.
        QVERIFY(!QFile::exists(offered));
        const QString list = Examples() + QStringLiteral("/lathos.txt");
        // Taken before the attempt, so the comparison afterwards proves that the refused save left
        // the coordinate list as it was.
        const QByteArray listBytes = Read(list);
        dialogs_.Answers = {list};
        report->findChild<QPushButton *>(QStringLiteral("Save"))->click();
        QCOMPARE(dialogs_.Suggested, QStringList{offered});
        QCOMPARE(dialogs_.Messages.size(), 1);
        QVERIFY2(
            dialogs_.Messages[0].contains(QString::fromUtf8("«lathos.txt» είναι ένα από τα αρχεία που ελέγχθηκαν")),
            qPrintable(dialogs_.Messages[0]));
        QCOMPARE(Read(list), listBytes);
        // Emptied so that the checks below concern the next save alone.
        dialogs_.Messages.clear();
        dialogs_.Owners.clear();
        dialogs_.Suggested.clear();
        dialogs_.Answers = {saved};
        report->findChild<QPushButton *>(QStringLiteral("Save"))->click();
        QCOMPARE(dialogs_.Suggested, QStringList{offered});
        QCOMPARE(QString::fromUtf8(Read(saved)), text);
        // Hidden entries are listed too, so a temporary file left behind by the save would show up
        // here.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("report.txt")});

        // A folder that is not there: the failure is shown, nothing is made.
        dialogs_.Answers = {folder_->filePath(QStringLiteral("missing/report.txt"))};
        report->findChild<QPushButton *>(QStringLiteral("Save"))->click();
        QCOMPARE(dialogs_.Messages.size(), 1);
        QVERIFY(dialogs_.Messages[0].contains(QString::fromUtf8("η αναφορά του ελέγχου")));
        // The message belongs to the report window, where Save was pressed, and not to the main
        // form.
        QCOMPARE(dialogs_.Owners[0], report);
        // The folder of the last report saved comes first the next time.
        dialogs_.Suggested.clear();
        // The last successful save went to folder_, so the suggestion moves there from the
        // examples folder. The failed attempt under missing/ has not taken its place.
        report->findChild<QPushButton *>(QStringLiteral("Save"))->click();
        QCOMPARE(dialogs_.Suggested, QStringList{folder_->filePath(QString::fromUtf8("lathos-έλεγχος.txt"))});
    }

    // While «Τρίγωνα» or «Ισοϋψείς» shows the ground, the check covers it
    // too, with the findings of `chartis check --tin`; with both off the
    // report is as it always was.
    void checksTheGroundWhileItIsShown_data()
    {
        QTest::addColumn<bool>("triangles");
        QTest::newRow("«Τρίγωνα»") << true;
        QTest::newRow("«Ισοϋψείς»") << false;
    }
    void checksTheGroundWhileItIsShown()
    {
        if (!chartis::SurfaceInThisBuild())
            QSKIP("a build without the surface");
        QFETCH(bool, triangles);
        // Two lines that cross without a common point.
        const QString list = folder_->filePath(QStringLiteral("cross.txt"));
        const QString map = folder_->filePath(QStringLiteral("cross.img"));
        for (const auto &[path, text] :
             {std::pair{list, "1, 0, 0, 10\n2, 10, 10, 11\n3, 0, 10, 12\n4, 10, 0, 13\n5, 20, 0, 14\n0, 0, 0, 0\n"},
              std::pair{map, "L, 1, 1, 2\nL, 1, 3, 4\nS, 25, 5, 0\nL, 0, 0, 0\n"}}) {
            // Closed at the end of each pass by its destructor, so the bytes are on disk before
            // the form reads them.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        Form1 form(dialogs_);
        form.show();
        // Two answers only, since the database item ff2 is not triggered in this test.
        dialogs_.Answers = {list, map};
        Item(form, "ff1")->trigger();
        Item(form, "ff3")->trigger();
        // Asks for the report and its table on each call, so it reads the latest check. A row
        // becomes "file:line message", and sorting makes the comparison independent of the table's
        // order.
        auto rows = [&] {
            QStringList texts;
            auto *table = form.CheckReport()->findChild<QTableWidget *>(QStringLiteral("Findings"));
            for (int row = 0; row < table->rowCount(); ++row)
                texts << Cell(*form.CheckReport(), row, 0) + QLatin1Char(':') + Cell(*form.CheckReport(), row, 1)
                             + QLatin1Char(' ') + Cell(*form.CheckReport(), row, 4);
            texts.sort();
            return texts;
        };
        // Writes the same lines straight from the check's findings. A line number that is not
        // positive becomes empty text, like the empty cell in the table.
        auto expected = [&](bool ground) {
            chartis::CheckedFiles files;
            files.CoordinateList = list.toStdString();
            files.MapFile = map.toStdString();
            files.Ground = ground;
            QStringList texts;
            for (const auto &finding : chartis::CheckFiles(files))
                texts << Utf8(finding.File.filename().string()) + QLatin1Char(':')
                             + (finding.Line > 0 ? QString::number(finding.Line) : QString()) + QLatin1Char(' ')
                             + Utf8(finding.Message);
            texts.sort();
            return texts;
        };
        const QString crossing = QString::fromUtf8("cross.img:2 Η εντολή «L, 1, 3, 4»");

        Item(form, "checkFilesAction")->trigger();
        QCOMPARE(rows(), expected(false));
        // Comparing with expected(false) alone would still pass if the check reported the crossing
        // in both modes, so its absence is tested separately.
        QVERIFY(!rows().join(QLatin1Char('\n')).contains(crossing));

        QAction *shown = triangles ? form.Study().Ground().TrianglesItem() : form.Study().Ground().ContoursItem();
        shown->setChecked(true);
        Item(form, "checkFilesAction")->trigger();
        QCOMPARE(rows(), expected(true));
        QVERIFY2(rows().join(QLatin1Char('\n')).contains(crossing), qPrintable(rows().join(QLatin1Char('\n'))));

        // The setting is read anew at each check: with the item off again, the ground's findings
        // have to disappear.
        shown->setChecked(false);
        Item(form, "checkFilesAction")->trigger();
        QCOMPARE(rows(), expected(false));
    }

    void nothingChosenAsksForFiles()
    {
        Form1 form(dialogs_);
        Item(form, "checkFilesAction")->trigger();
        QCOMPARE(form.CheckReport(), nullptr);
        QCOMPARE(dialogs_.Messages, QStringList{QString::fromUtf8(
                                        "Διάλεξε πρώτα από το μενού «Αρχείο» τα αρχεία που θέλεις να ελεγχθούν.")});
    }

    // A failed drawing run offers the check beside OK.
    void aFailedDrawingOffersTheCheck()
    {
        Form1 form(dialogs_);
        form.show();
        ChooseTheMistake(form);
        // The database is built first so that the drawing gets as far as the missing point. For
        // the same reason the report below has one finding, without the note on an unbuilt
        // database.
        Item(form, "Db1")->trigger();
        Item(form, "Mp1")->trigger();
        QCOMPARE(dialogs_.Offered, QStringList{QString::fromUtf8("Έλεγχος…")});
        // One message for both runs: the build said nothing, so this is the drawing's.
        QCOMPARE(dialogs_.Messages.size(), 1);
        QVERIFY(dialogs_.Messages[0].contains(QString::fromUtf8("το σημείο 510 δεν υπάρχει")));
        QCOMPARE(form.CheckReport(), nullptr); // OK was pressed

        // From here the box is answered with the offered button instead of OK, which opens the
        // report.
        dialogs_.PressOther = true;
        Item(form, "Mp1")->trigger();
        QVERIFY(form.CheckReport());
        QVERIFY(form.CheckReport()->isVisible());
        std::vector<std::string> kinds;
        for (const auto &finding : form.CheckReport()->Findings())
            kinds.push_back(finding.Kind);
        QCOMPARE(kinds, std::vector<std::string>{"missing-point"});

        // A double click on the finding selects its instruction in the
        // list, which opens, and so shows it on the map.
        auto *table = form.CheckReport()->findChild<QTableWidget *>(QStringLiteral("Findings"));
        QVERIFY(QTest::qWaitForWindowExposed(form.CheckReport()));
        const QRect cell = table->visualItemRect(table->item(0, 4));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(form.Study().InstructionsItem()->isChecked());
        // The same number 4 the report gives the instruction, counted from one.
        QCOMPARE(form.Study().Instructions().Selected(), size_t(4));
    }

    // A build that fails is no drawing: its box has OK only.
    void aFailedBuildOffersNothing()
    {
        Form1 form(dialogs_);
        // The coordinate list does not exist, so the build has nothing to read.
        dialogs_.Answers = {folder_->filePath(QStringLiteral("missing.txt")),
                            folder_->filePath(QStringLiteral("db.raf"))};
        Item(form, "ff1")->trigger();
        Item(form, "ff2")->trigger();
        Item(form, "Db1")->trigger();
        QCOMPARE(dialogs_.Messages.size(), 1);
        QCOMPARE(dialogs_.Offered, QStringList());
    }
};

QTEST_MAIN(CheckWindowTest)
#include "checkwindow_test.moc"
