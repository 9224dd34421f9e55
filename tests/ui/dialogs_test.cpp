// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <functional>

#include "ui/dialogs.h"

namespace {

// Runs `answer` on the modal dialog of type T once it is open. Should the
// dialog never show, the test fails instead of waiting.
template <typename T> void WhenOpen(std::function<void(T *)> answer, int triesLeft = 200)
{
    // The caller queues this before opening the dialog, since opening blocks until the dialog
    // closes; the timer then fires in the dialog's own event loop. A try every 10 ms, 200 times
    // over, gives it about two seconds. The lambda holds its own copy of `answer`, which therefore
    // outlives this call.
    QTimer::singleShot(10, [answer, triesLeft] {
        // The cast also decides between nested dialogs. While a message box is awaited over a file
        // dialog, the active modal widget is still the file dialog, the cast gives null and the
        // polling goes on.
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            answer(dialog);
            // A failed QVERIFY or QCOMPARE returns from `answer` early, before it has pressed
            // anything; the blocked call would then never come back.
            if (dialog->isVisible())
                dialog->reject(); // whatever the answer missed, never stay open
        } else if (triesLeft > 0) {
            WhenOpen<T>(answer, triesLeft - 1);
        }
    });
}

// What the sidebar and the file list show, row by row: the display texts
// of the sidebar's places, the file list's columns of one row.
QStringList Texts(const QAbstractItemView &view, int column = 0)
{
    // Rows are counted below the view's root index, because the file list's model is a tree and
    // the view shows one folder of it. For a flat list the root is the invalid index and the same
    // loop works.
    QStringList texts;
    const QAbstractItemModel &model = *view.model();
    for (int row = 0; row < model.rowCount(view.rootIndex()); ++row)
        texts << model.index(row, column, view.rootIndex()).data().toString();
    return texts;
}

// Letters outside the Greek block.
QString ForeignLetters(const QString &text)
{
    // Digits, spaces and punctuation are no letters and pass. Accented letters such as "ή"
    // (U+03AE) lie inside the block, so "Μέγεθος" gives an empty string while "5 KB" gives "KB".
    // An empty result therefore means that no other alphabet was found.
    QString foreign;
    for (const QChar c : text)
        if (c.isLetter() && !(c.unicode() >= 0x0370 && c.unicode() <= 0x03FF))
            foreign += c;
    return foreign;
}

} // namespace

// Opens the real dialogs and answers them from timers. A call that shows a dialog blocks, so its
// answer is always queued first with WhenOpen(). A check that fails inside an answer ends only
// that answer, and an answer that never ran checks nothing; that is why the tests set a flag or
// copy values out and compare them once the call has returned. The Greek texts are loaded once in
// initTestCase(), before the first dialog.
class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // As the program does at its start.
    void initTestCase() { QVERIFY(chartis::SpeakGreek(qtTexts_)); }

    void filterAsQtWritesIt_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // The pattern *.* becomes *, so that names without a dot are matched as well. The
        // descriptions known to the program come out in Greek.
        QTest::newRow("coordinate list") << QStringLiteral("All Files|*.*|Text Files|*.txt")
                                         << QString::fromUtf8("Όλα τα αρχεία (*);;Αρχεία κειμένου (*.txt)");
        QTest::newRow("database") << QStringLiteral("All Files|*.*|Random Files|*.raf")
                                  << QString::fromUtf8("Όλα τα αρχεία (*);;Βάσεις δεδομένων σημείων (*.raf)");
        QTest::newRow("map file") << QStringLiteral("All Files|*.*|Text Files|*.txt|Map Files|*.img")
                                  << QString::fromUtf8(
                                         "Όλα τα αρχεία (*);;Αρχεία κειμένου (*.txt);;Αρχεία χάρτη (*.img)");
        // A description the program has no Greek for is kept as it is.
        QTest::newRow("an export's own") << QStringLiteral("DXF|*.dxf") << QStringLiteral("DXF (*.dxf)");
        // Patterns are parted by semicolons on the way in and by spaces on the way out, as Qt
        // expects; its own ";;" parts whole filters.
        QTest::newRow("several patterns") << QStringLiteral("Maps|*.img;*.txt") << QStringLiteral("Maps (*.img *.txt)");
        // The last description has no pattern to go with it, so it is dropped and only the
        // complete pair remains.
        QTest::newRow("description without pattern")
            << QStringLiteral("All Files|*.*|Text Files") << QString::fromUtf8("Όλα τα αρχεία (*)");
    }
    void filterAsQtWritesIt()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(chartis::QtFileFilter(filter), qt);
    }

    void messageHasOnlyOkNoIconAndTheProgramTitle_data()
    {
        QTest::addColumn<bool>("overAWindow");
        QTest::newRow("over the window named") << true;
        QTest::newRow("over the main window") << false;
    }
    void messageHasOnlyOkNoIconAndTheProgramTitle()
    {
        QFETCH(bool, overAWindow);
        // Two windows, both shown, so that the box's parent tells which of them was chosen as the
        // owner.
        QWidget main;
        QWidget map;
        main.show();
        map.show();
        chartis::QtDialogs dialogs;
        dialogs.SetMainWindow(&main);
        // With no window named, ShowMessage() gets a null pointer below and has to fall back on
        // the one given to SetMainWindow().
        QWidget *owner = overAWindow ? &map : &main;
        bool seen = false;
        WhenOpen<QMessageBox>([&](QMessageBox *box) {
            seen = true;
            QCOMPARE(box->parentWidget(), owner);
            QCOMPARE(box->windowTitle(), QString::fromUtf8("Σχεδίαση Ψηφιακού Χάρτη"));
            QCOMPARE(box->text(), QString::fromUtf8(" Βάλε πρώτα τα αρχεία"));
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->buttons().size(), 1);
            QAbstractButton *ok = box->buttons().constFirst();
            QCOMPARE(box->standardButton(ok), QMessageBox::Ok);
            QCOMPARE(ok->text(), QString::fromUtf8("Εντάξει"));
            // Some desktop styles put an icon on standard buttons, so its absence has to be
            // checked and not assumed.
            QVERIFY(ok->icon().isNull());
            // A title and a close button in the frame, nothing else.
            const Qt::WindowFlags flags = box->windowFlags();
            // This hint turns off the frame's default set, which makes the title and the close
            // button below explicit choices.
            QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
            QVERIFY(flags.testFlag(Qt::WindowTitleHint));
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
            // Equal minimum and maximum sizes keep the user from resizing the box.
            QCOMPARE(box->minimumSize(), box->maximumSize());
            // Minimised by a window manager that offers it anyway: it comes back.
            box->setWindowState(Qt::WindowMinimized);
            // The box is restored through window events, so the state is polled instead of read
            // once.
            QTRY_VERIFY(!box->isMinimized());
            QVERIFY(box->isVisible());
            // Ends the blocked ShowMessage() call; the checks before it need the box still open.
            ok->click();
        });
        // With no window active, as when a test's windows are never activated.
        QApplication::setActiveWindow(nullptr);
        // With the active window cleared, the parent can come only from the argument or from
        // SetMainWindow().
        dialogs.ShowMessage(QString::fromUtf8(" Βάλε πρώτα τα αρχεία"), overAWindow ? &map : nullptr);
        QVERIFY(seen);
    }

    // Qt's own texts in Greek, and every column as wide as its texts on a
    // 1366 x 768 screen at 96 dpi (the test runs on one).
    void openDialogIsGreekAndNothingIsCut()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QString::fromUtf8("μετρήσεις")));
        // Only the names and sizes matter: the suffix decides the type column and the byte count
        // the size column checked below.
        for (const auto &[name, bytes] : {std::pair{"lofos.txt", 49}, {"lofos.raf", 5000}, {"lofos.img", 0}}) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(bytes, 'x'));
        }
        // Where the last choice was, the dialog opens.
        chartis::QtDialogs dialogs;
        // ChooseOpenFile() takes no starting folder, so a first choice is made inside the
        // temporary one. The file "x" need not exist for that; the second call then opens there.
        WhenOpen<QFileDialog>([&](QFileDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(folder.filePath(QStringLiteral("x")));
            dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open)->click();
        });
        dialogs.ChooseOpenFile(QStringLiteral("All Files|*.*"));

        bool seen = false;
        WhenOpen<QFileDialog>([&](QFileDialog *dialog) {
            seen = true;
            // The widgets are found by the object names Qt gives them in its own file dialog,
            // which a native dialog would not have.
            auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *sidebar = dialog->findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
            QVERIFY(list && sidebar);
            QCOMPARE(dialog->viewMode(), QFileDialog::Detail);
            QHeaderView *header = list->header();
            QStringList headers;
            for (int column = 0; column < header->count(); ++column)
                headers << list->model()->headerData(column, Qt::Horizontal).toString();
            QCOMPARE(headers, (QStringList{QString::fromUtf8("Όνομα"), QString::fromUtf8("Μέγεθος"),
                                           QString::fromUtf8("Τύπος"), QString::fromUtf8("Ημερομηνία τροποποίησης")}));
            QVERIFY2(Texts(*sidebar).contains(QString::fromUtf8("Υπολογιστής")),
                     qPrintable(Texts(*sidebar).join(u',')));
            for (const char *name : {"backButton", "forwardButton", "toParentButton", "newFolderButton",
                                     "listModeButton", "detailModeButton"}) {
                auto *button = dialog->findChild<QAbstractButton *>(QString::fromLatin1(name));
                QVERIFY2(button, name);
                QCOMPARE(ForeignLetters(button->toolTip()), QString());
            }

            // The folder is read in the background, so the test waits until the three files and
            // the one subfolder are listed.
            QTRY_COMPARE(Texts(*list).size(), 4);
            // Whatever order the user's last sort left: name, size and type.
            QMap<QString, QString> shown;
            for (qsizetype row = 0; row < 4; ++row)
                shown[Texts(*list).at(row)] = Texts(*list, 1).at(row) + QLatin1Char('|') + Texts(*list, 2).at(row);
            // A folder shows no size, so nothing stands before the bar.
            QCOMPARE(shown.value(QString::fromUtf8("μετρήσεις")), QString::fromUtf8("|Φάκελος"));
            // The program's own names for its kinds of file, whatever the
            // desktop calls them.
            QCOMPARE(shown.value(QStringLiteral("lofos.img")), QString::fromUtf8("0 KB|Αρχείο χάρτη"));
            // Sizes are rounded up to whole KB: 5000 bytes are about 4.9 KB and show as 5, 49
            // bytes show as 1, while an empty file stays at 0.
            QCOMPARE(shown.value(QStringLiteral("lofos.raf")), QString::fromUtf8("5 KB|Βάση δεδομένων σημείων"));
            QCOMPARE(shown.value(QStringLiteral("lofos.txt")), QString::fromUtf8("1 KB|Αρχείο κειμένου"));
            // Dates in Greek ("31/12/26 3:40 μ.μ."), whatever the desktop's language.
            for (const QString &date : Texts(*list, 3)) {
                QVERIFY(!date.isEmpty());
                // The date's digits and separators pass; a Latin month name or "PM" would be
                // caught.
                QCOMPARE(ForeignLetters(date), QString());
            }

            // Seen through the base class, because QTreeView declares its own sizeHintForColumn()
            // protected.
            const QAbstractItemView &view = *list;
            int columns = 0;
            for (int column = 0; column < header->count(); ++column) {
                // The columns may be widened only after the rows have arrived, so this waits. A
                // column narrower than its widest text would show it cut off with dots.
                QTRY_VERIFY2(header->sectionSize(column) >= view.sizeHintForColumn(column),
                             qPrintable(QStringLiteral("column %1: %2 of %3")
                                            .arg(column)
                                            .arg(header->sectionSize(column))
                                            .arg(view.sizeHintForColumn(column))));
                // The heading has to fit too: over short contents it can be the wider of the two.
                QVERIFY(header->sectionSize(column) >= header->sectionSizeHint(column));
                columns += header->sectionSize(column);
            }
            // Wide enough one by one is not sufficient: together the columns must fit the view, or
            // the last would be reached only by scrolling.
            QVERIFY2(columns <= list->viewport()->width(),
                     qPrintable(QStringLiteral("columns %1 in %2").arg(columns).arg(list->viewport()->width())));
            QVERIFY(sidebar->viewport()->width() >= sidebar->sizeHintForColumn(0));
            // frameGeometry() includes the title bar and borders, so the whole window has to lie
            // within the usable screen area.
            QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
            dialog->reject();
        });
        dialogs.ChooseOpenFile(QStringLiteral("All Files|*.*"));
        QVERIFY(seen);
    }

    void openDialogTakesAFileThatDoesNotExistYet()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Greek letters and a space, so the path has to survive the dialog unchanged.
        const QString wanted = folder.filePath(QString::fromUtf8("νέα βάση.raf"));
        QStringList offered;
        WhenOpen<QFileDialog>([&](QFileDialog *dialog) {
            // Copied out for the comparison after the call, when the dialog is no longer open.
            offered = dialog->nameFilters();
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            // The steps below type and click in Qt's own widgets, so the desktop's native dialog
            // must not take over.
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            // As a user does it: types the name, presses the Open button.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QVERIFY(name && buttons);
            QPushButton *open = buttons->button(QDialogButtonBox::Open);
            QVERIFY(open);
            QCOMPARE(open->text(), QString::fromUtf8("Άνοιγμα"));
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Άνοιγμα"));
            name->setText(wanted);
            open->click();
        });
        const QString chosen = chartis::QtDialogs().ChooseOpenFile(QStringLiteral("All Files|*.*|Random Files|*.raf"));
        QCOMPARE(chosen, wanted);
        // Choosing only returns a path; creating the file is left to whoever asked for it.
        QVERIFY(!QFile::exists(wanted));
        QCOMPARE(offered, (QStringList{QString::fromUtf8("Όλα τα αρχεία (*)"),
                                       QString::fromUtf8("Βάσεις δεδομένων σημείων (*.raf)")}));
    }

    void cancelledOpenDialogGivesAnEmptyPath()
    {
        bool seen = false;
        WhenOpen<QFileDialog>([&seen](QFileDialog *dialog) {
            seen = true;
            // A name is typed first, so the empty result is due to the cancelling and not to an
            // empty field.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("x.txt"));
            dialog->reject();
        });
        QCOMPARE(chartis::QtDialogs().ChooseOpenFile(QStringLiteral("All Files|*.*")), QString());
        QVERIFY(seen);
    }

    void saveDialogOffersTheSuggestionAndAddsItsSuffix()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList offered;
        WhenOpen<QFileDialog>([&](QFileDialog *dialog) {
            offered = dialog->nameFilters();
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Αποθήκευση"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QVERIFY(name && buttons);
            // The field shows the file name alone; the folder part of the suggestion only decides
            // where the dialog opens.
            QCOMPARE(name->text(), QStringLiteral("lofos.dxf"));
            QPushButton *save = buttons->button(QDialogButtonBox::Save);
            QVERIFY(save);
            QCOMPARE(save->text(), QString::fromUtf8("Αποθήκευση"));
            // Typed without a suffix: "χάρτης" comes back as "χάρτης.dxf", in the folder of the
            // suggestion.
            name->setText(QString::fromUtf8("χάρτης"));
            save->click();
        });
        const QString chosen = chartis::QtDialogs().ChooseSaveFile(
            QStringLiteral("DXF|*.dxf"), folder.filePath(QStringLiteral("lofos.dxf")), nullptr);
        QCOMPARE(chosen, folder.filePath(QString::fromUtf8("χάρτης.dxf")));
        QCOMPARE(offered, QStringList{QStringLiteral("DXF (*.dxf)")});
    }

    void saveDialogAsksInGreekBeforeReplacing_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("yes") << true;
        QTest::newRow("no, then cancel") << false;
    }
    void saveDialogAsksInGreekBeforeReplacing()
    {
        QFETCH(bool, replace);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString old = folder.filePath(QStringLiteral("old.dxf"));
        // Opening for writing creates the file, and an empty one is enough: its existence alone
        // brings up the question.
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString asked;
        WhenOpen<QFileDialog>([&](QFileDialog *dialog) {
            // Queued before Save is clicked further down, because that click opens the question
            // and returns only when it has been answered.
            WhenOpen<QMessageBox>([&](QMessageBox *box) {
                asked = box->text();
                QCOMPARE(box->button(QMessageBox::Yes)->text(), QString::fromUtf8("Ναι"));
                QCOMPARE(box->button(QMessageBox::No)->text(), QString::fromUtf8("Όχι"));
                // After No the file dialog is still open with nothing chosen, so it has to be
                // cancelled as well, which makes the result an empty path.
                if (!replace) // the dialog comes back; then cancelled
                    WhenOpen<QFileDialog>([](QFileDialog *again) { again->reject(); });
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(old);
            dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save)->click();
        });
        const QString chosen = chartis::QtDialogs().ChooseSaveFile(QStringLiteral("DXF|*.dxf"), old, nullptr);
        // The question names the file without its folder. It is compared after the call, so a
        // question that was never asked shows up as empty text.
        QCOMPARE(asked, QString::fromUtf8("Το αρχείο «old.dxf» υπάρχει ήδη.\nΝα αντικατασταθεί;"));
        QCOMPARE(chosen, replace ? old : QString());
    }

    // Qt's print dialog, its options open, and the print preview's tools:
    // every label, button, tab and tool tip in Greek.
    void printDialogsAreGreek()
    {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog print(&printer);
        // show() returns at once, unlike exec(), so the dialog can be examined right here without
        // WhenOpen().
        print.show();
        for (QPushButton *button : print.findChildren<QPushButton *>())
            if (button->text().contains(QStringLiteral(">>")))
                button->click();
        QStringList said = ShownTexts(print);
        // Known texts are looked for first; with an empty list the loop over foreign letters would
        // have nothing to object to and would pass.
        QVERIFY2(said.contains(QString::fromUtf8("Εκτυπωτής")), qPrintable(said.join(u'|')));
        QVERIFY2(said.contains(QString::fromUtf8("Αντίτυπα:")), qPrintable(said.join(u'|')));
        QVERIFY2(said.contains(QString::fromUtf8("Περιοχή εκτύπωσης")), qPrintable(said.join(u'|')));
        QCOMPARE(print.windowTitle(), QString::fromUtf8("Εκτύπωση"));
        // The print system's own names for its printers are the machine's,
        // in whatever language it gave them.
        for (const QPrinterInfo &there : QPrinterInfo::availablePrinters())
            for (const QString &name :
                 {there.printerName(), there.description(), there.location(), there.makeAndModel()})
                said.removeAll(name);
        // "PDF" is written the same way in Greek and is taken out of a copy before the test; any
        // other letter from outside the Greek block counts.
        for (const QString &text : said)
            QVERIFY2(ForeignLetters(QString(text).remove(QStringLiteral("PDF"))).isEmpty(), qPrintable(text));

        QPrintPreviewDialog preview(&printer);
        preview.show();
        QStringList tools;
        // Actions without text, such as separators, have nothing to translate and are passed over.
        for (const QAction *action : preview.findChildren<QAction *>())
            if (!action->text().isEmpty())
                tools << action->text() << action->toolTip();
        // As with the print dialog, one known entry proves that the tools were really collected.
        QVERIFY2(tools.contains(QString::fromUtf8("Διαμόρφωση σελίδας")), qPrintable(tools.join(u'|')));
        for (const QString &text : tools)
            QVERIFY2(ForeignLetters(text).isEmpty(), qPrintable(text));
        QCOMPARE(preview.windowTitle(), QString::fromUtf8("Προεπισκόπηση εκτύπωσης"));
    }

private:
    // What a window's labels, group boxes, buttons and tabs say, without
    // their mnemonics' marks.
    static QStringList ShownTexts(const QWidget &window)
    {
        // findChildren() searches the whole tree below the window and does not look at visibility,
        // so texts on unopened tabs are collected too.
        QStringList texts;
        for (const QLabel *label : window.findChildren<QLabel *>())
            texts << label->text();
        for (const QGroupBox *box : window.findChildren<QGroupBox *>())
            texts << box->title();
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
            texts << button->text() << button->toolTip();
        for (const QTabWidget *tabs : window.findChildren<QTabWidget *>())
            for (int tab = 0; tab < tabs->count(); ++tab)
                texts << tabs->tabText(tab);
        QStringList shown;
        // Taken by reference because remove() changes the text in place: "&Άνοιγμα" is stored as
        // "Άνοιγμα". trimmed() works on a copy and only serves to skip blank texts, so outer
        // spaces are kept in the result.
        for (QString &text : texts)
            if (!text.remove(QLatin1Char('&')).trimmed().isEmpty())
                shown << text;
        return shown;
    }

    // A member and not a local of initTestCase(), because Qt does not take ownership of an
    // installed translator and its texts would be gone with it.
    QTranslator qtTexts_;
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
