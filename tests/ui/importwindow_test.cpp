// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>

#include "tests/ui/fakedialogs.h"
#include "tests/ui/qtfiles.h"
#include "ui/checkwindow.h"
#include "ui/form1.h"
#include "ui/importwindow.h"
#include "ui/progress.h"

using chartis::Form1;
using chartis::ImportWindow;

using chartis::test::Read;
using chartis::test::Write;

namespace {

// Finds a widget or action by type and object name at any depth below the parent. A missing one
// ends the whole run through qFatal(), so callers can use the result without a check, and a
// renamed child shows up by its name.
template <typename Widget> Widget *Child(QObject &parent, const char *name)
{
    auto *child = parent.findChild<Widget *>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

// A Greek spreadsheet's export: semicolons, decimal commas, a header, names.
const QByteArray Spreadsheet = "Σημείο;X;Y;H;Κωδικός\r\n"
                               "ST1;412318,81;4423420,28;319,8;ΔΡ1\r\n"
                               "ST2;412320,1;4423421,5;320;ΔΡ1\r\n"
                               "ST3;412330;λάθος;321;ΣΠ\r\n"
                               "ST4;412340;4423430;322;ΣΠ\r\n";

} // namespace

// The tests work the real main window, with dialogs_ answering in place of the user. The form sees
// changes made to dialogs_ after its construction, so a test sets the answers just before the step
// that asks for them.
class ImportWindowTest : public QObject
{
    Q_OBJECT

private:
    chartis::test::FakeDialogs dialogs_;
    // Held by pointer so that init() can put a new folder in its place. The old QTemporaryDir
    // removes its files as it is destroyed, so the tests can all use names such as field.csv.
    std::unique_ptr<QTemporaryDir> folder_;

    QString Path(const char *name) const { return folder_->filePath(QString::fromUtf8(name)); }

    // The window opened from the main window's item for `file`.
    ImportWindow &OpenFromTheMenu(Form1 &form, const QString &file)
    {
        // Has to be set before trigger(), since the file is asked for while the action runs.
        dialogs_.Answers = {file};
        Child<QAction>(form, "importAction")->trigger();
        auto *window = form.ImportDialog();
        if (!window)
            qFatal("the item opened no window");
        return *window;
    }

private slots:
    // Qt Test calls this before each test. The fresh FakeDialogs drops answers, messages and
    // button choices left by the test before.
    void init()
    {
        dialogs_ = {};
        folder_ = std::make_unique<QTemporaryDir>();
    }

    void TheItemFollowsTheThreeOpenItems()
    {
        Form1 form(dialogs_);
        auto *menu = Child<QMenu>(form, "F1");
        QStringList names;
        for (auto *action : menu->actions())
            names << action->objectName();
        // Compares the first four entries only, so items added further down the menu do not matter
        // here.
        QCOMPARE(names.mid(0, 4), (QStringList{QStringLiteral("ff1"), QStringLiteral("ff2"), QStringLiteral("ff3"),
                                               QStringLiteral("importAction")}));
        // The ampersand marks the shortcut letter in a menu text. It is taken out so that the test
        // does not depend on which letter that is.
        QCOMPARE(Child<QAction>(form, "importAction")->text().remove(QLatin1Char('&')),
                 QString::fromUtf8("Εισαγωγή σημείων…"));
    }

    void ThePreviewShowsTheRowsAndTheGuesses()
    {
        Write(Path("field.csv"), Spreadsheet);
        Form1 form(dialogs_);
        auto &window = OpenFromTheMenu(form, Path("field.csv"));
        auto *table = window.PreviewTable();
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("ST1"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("412318.81")); // X, as the list writes it
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("4423420.28"));
        QCOMPARE(table->item(0, 5)->text(), QString::fromUtf8("ΔΡ1"));
        // The row that does not read: red, with its reason.
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("4"));
        // The column in the message counts characters, not fields: "ST3;412330;" takes up 11, so
        // the bad value starts at 12.
        QCOMPARE(table->item(2, 6)->text(), QString::fromUtf8("στήλη 12: το Y (Βόρεια) «λάθος» δεν είναι αριθμός"));
        QCOMPARE(table->item(2, 1)->background().color(), QColor(255, 215, 215));
        // A row that reads well keeps a cell without a brush, so the red is set for bad rows
        // alone.
        QCOMPARE(table->item(1, 1)->background().style(), Qt::NoBrush);
        const QString guesses = Child<QLabel>(window, "Guesses")->text();
        QVERIFY2(guesses.contains(QString::fromUtf8("Διαχωριστικό: ερωτηματικό (;)")), qPrintable(guesses));
        QVERIFY(guesses.contains(QString::fromUtf8("Στήλες: PENZD")));
        // Entry 0 is the automatic choice, and its text names in brackets what was guessed for
        // this file.
        QCOMPARE(Child<QComboBox>(window, "Separator")->itemText(0), QString::fromUtf8("Αυτόματα (ερωτηματικό)"));
        QCOMPARE(Child<QComboBox>(window, "Columns")->itemText(0), QString::fromUtf8("Αυτόματα (PENZD)"));
        // The proposed list has the name and folder of the input, with .txt as its ending.
        QCOMPARE(Child<QLineEdit>(window, "List")->text(), Path("field.txt"));
    }

    void EachGuessCanBeChanged()
    {
        Write(Path("field.csv"), Spreadsheet);
        Form1 form(dialogs_);
        auto &window = OpenFromTheMenu(form, Path("field.csv"));
        auto *columns = Child<QComboBox>(window, "Columns");
        // The entry is looked up by its enum value, so the test holds whatever the order or
        // wording of the entries.
        columns->setCurrentIndex(columns->findData(static_cast<int>(chartis::ColumnOrder::PNEZD)));
        // QComboBox sends activated() when a user picks an entry, not when code sets the index, so
        // the test sends the signal itself.
        emit columns->activated(columns->currentIndex());
        // In this order the field after the name is the northing. The two values therefore change
        // places: 412318,81 was X under the guessed order and is Y now.
        QCOMPARE(window.PreviewTable()->item(0, 2)->text(), QStringLiteral("4423420.28"));
        QCOMPARE(window.PreviewTable()->item(0, 3)->text(), QStringLiteral("412318.81"));
        auto *decimal = Child<QComboBox>(window, "Decimal");
        decimal->setCurrentIndex(decimal->findData(static_cast<int>(chartis::DecimalMark::Point)));
        emit decimal->activated(decimal->currentIndex());
        QVERIFY(!window.Preview().Rows[0].Ok); // "412318,81" is no number with a decimal point
    }

    void TheImportWritesShowsTheNamesAndOffersTheFiles()
    {
        Write(Path("field.csv"), Spreadsheet);
        Form1 form(dialogs_);
        auto &window = OpenFromTheMenu(form, Path("field.csv"));
        // Row ST3 has no readable Y. With this box ticked the import leaves it out and still
        // writes the other three.
        Child<QCheckBox>(window, "SkipBad")->setChecked(true);
        Child<QCheckBox>(window, "MakeMap")->setChecked(true);
        // Makes the fake dialogs press the other button, which here is the one that accepts the
        // new files for the program.
        dialogs_.PressOther = true;
        QTest::mouseClick(Child<QPushButton>(window, "ImportButton"), Qt::LeftButton);
        // The names give way to running numbers, and a skipped row uses none up: ST4 becomes point
        // 3. A row of zeros closes the list.
        QCOMPARE(Read(Path("field.txt")), QByteArray("1, 412318.81, 4423420.28, 319.8\n2, 412320.1, 4423421.5, 320\n"
                                                     "3, 412340, 4423430, 322\n0, 0, 0, 0\n"));
        // The map file refers to the new numbers. Points 1 and 2, which share the code ΔΡ1, come
        // out in one row, and point 3, the only one left with ΣΠ, in a row of its own.
        QCOMPARE(Read(Path("field.img")), QByteArray("D, 4, 1, 2\nS, 4, 3, 0\nL, 0, 0, 0\n"));
        QCOMPARE(Read(Path("field-names.txt")), QString::fromUtf8("νέος, παλιός, γραμμή\n1, ST1, 2\n2, ST2, 3\n"
                                                                  "3, ST4, 5\n")
                                                    .toUtf8());
        auto *names = window.NamesTable();
        QCOMPARE(names->rowCount(), 3);
        QCOMPARE(names->item(2, 1)->text(), QStringLiteral("ST4"));
        QVERIFY(Child<QWidget>(window, "Report")
                    ->property("plainText")
                    .toString()
                    .contains(QString::fromUtf8("γραμμή 4, στήλη 12: το Y (Βόρεια) «λάθος» δεν είναι αριθμός")));
        // Taken as the program's files, as the open items take them.
        QCOMPARE(dialogs_.Offered.last(), QString::fromUtf8("Ναι, να επιλεγούν"));
        QCOMPARE(form.State().CoordinatesPath, Path("field.txt"));
        QVERIFY(form.State().CoordinatesChosen);
        QCOMPARE(form.State().MapFilePath, Path("field.img"));
        QCOMPARE(Child<QLabel>(form, "Label1")->text(), Path("field.txt"));
    }

    void AnExistingFileIsReplacedOnlyWhenTheUserAgrees()
    {
        // There is no header here and the northing comes first. The list is written with X first,
        // so the two values must appear the other way round in the result below.
        Write(Path("field.csv"), "1,4423420,412318,319\n2,4423421,412319,320\n");
        Write(Path("field.txt"), "mine");
        Form1 form(dialogs_);
        auto &window = OpenFromTheMenu(form, Path("field.csv"));
        dialogs_.PressOther = false;
        // Refusing makes Import() return false and leaves the old file as it was. The same window
        // can then be asked again and succeeds once the answer changes.
        QVERIFY(!window.Import());
        QVERIFY(dialogs_.Messages.last().contains(QString::fromUtf8("Υπάρχουν ήδη: «field.txt»")));
        QCOMPARE(Read(Path("field.txt")), QByteArray("mine"));
        dialogs_.PressOther = true;
        QVERIFY(window.Import());
        QCOMPARE(Read(Path("field.txt")), QByteArray("1, 412318, 4423420, 319\n2, 412319, 4423421, 320\n0, 0, 0, 0\n"));
    }

    // The import runs beside the window: the window's thread is free to
    // paint the bar and hear «Άκυρο» until the files are on the disk.
    void TheImportRunsBesideTheWindow()
    {
        using namespace std::chrono_literals;
        QByteArray rows;
        // The point numbers repeat: i = 1 and i = 9001 both give 2. The import has to get through
        // a long file with such duplicates.
        for (int i = 1; i <= 20000; ++i)
            rows += QByteArray::number(i % 9000 + 1) + ";4423420,5;412318,25;" + QByteArray::number(i % 300) + "\n";
        Write(Path("field.csv"), rows);
        Form1 form(dialogs_);
        auto &window = OpenFromTheMenu(form, Path("field.csv"));
        // Atomic because the watcher may be called from the import's thread while the window's
        // thread is running.
        std::atomic<int> aside = 0, here = 0;
        chartis::WorkProgress::SetDelay(0ms);
        chartis::WorkProgress::SetToldWatcher([&](chartis::WorkProgress::Work, std::optional<chartis::WorkPhase>) {
            (QThread::currentThread() == form.thread() ? here : aside)++;
        });
        // The result is kept and checked only after the watcher and the delay are put back.
        // QVERIFY leaves the function when it fails, and the watcher refers to local variables
        // that would then be gone.
        const bool imported = window.Import();
        chartis::WorkProgress::SetToldWatcher({});
        chartis::WorkProgress::SetDelay(500ms);
        QVERIFY(imported);
        // Without this the next check could pass simply because no progress was told at all.
        QVERIFY(aside > 0);
        QCOMPARE(here.load(), 0);
        QVERIFY(Read(Path("field.txt")).endsWith("0, 0, 0, 0\n"));
    }

    void TheCheckOffersTheImportForASpreadsheetsList()
    {
        // Semicolons and decimal commas are what make this list a case for the import. The test
        // below has the same kind of list with commas and decimal points, and there the button
        // stays hidden.
        Write(Path("list.txt"), "1;1000,5;2000,25;10\n0;0;0;0\n");
        Form1 form(dialogs_);
        dialogs_.Answers = {Path("list.txt")};
        Child<QAction>(form, "ff1")->trigger();
        Child<QAction>(form, "checkFilesAction")->trigger();
        auto *report = form.CheckReport();
        QVERIFY(report);
        auto *offer = Child<QPushButton>(*report, "ImportOffer");
        // isHidden() tells whether the button itself was hidden, and does not depend on whether
        // the report window is on the screen.
        QVERIFY(!offer->isHidden());
        QVERIFY(QString::fromStdString(report->Findings().front().Message)
                    .contains(QString::fromUtf8("«Εισαγωγή σημείων…»")));
        QTest::mouseClick(offer, Qt::LeftButton);
        QVERIFY(form.ImportDialog());
        QCOMPARE(Child<QLineEdit>(*form.ImportDialog(), "Input")->text(), Path("list.txt"));
        // The input already ends in .txt, so the usual proposal would be the input file itself.
        // The name gets "-list" added, which keeps the import from writing over what it reads.
        QCOMPARE(Child<QLineEdit>(*form.ImportDialog(), "List")->text(), Path("list-list.txt"));
    }

    void TheCheckOffersNoImportForAListInOrder()
    {
        Write(Path("list.txt"), "1, 1000.5, 2000.25, 10\n2, 1001, 2001, 11\n0, 0, 0, 0\n");
        Form1 form(dialogs_);
        dialogs_.Answers = {Path("list.txt")};
        Child<QAction>(form, "ff1")->trigger();
        Child<QAction>(form, "checkFilesAction")->trigger();
        // The button exists in either case and is only hidden. If it were missing, Child() would
        // end the run.
        QVERIFY(Child<QPushButton>(*form.CheckReport(), "ImportOffer")->isHidden());
    }
};

QTEST_MAIN(ImportWindowTest)
#include "importwindow_test.moc"
