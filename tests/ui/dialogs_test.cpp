// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ui/dialogs.h"

namespace {

// Runs `answer` on the modal dialog of type T once it is open. Should the
// dialog never show, the test fails instead of waiting.
template <typename T> void WhenOpen(std::function<void(T *)> answer, int triesLeft = 200)
{
    QTimer::singleShot(10, [answer, triesLeft] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            answer(dialog);
            if (dialog->isVisible())
                dialog->reject(); // whatever the answer missed, never stay open
        } else if (triesLeft > 0) {
            WhenOpen<T>(answer, triesLeft - 1);
        }
    });
}

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void filterAsQtWritesIt_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        QTest::newRow("coordinate list") << QStringLiteral("All Files|*.*|Text Files|*.txt")
                                         << QStringLiteral("All Files (*);;Text Files (*.txt)");
        QTest::newRow("database") << QStringLiteral("All Files|*.*|Random Files|*.raf")
                                  << QStringLiteral("All Files (*);;Random Files (*.raf)");
        QTest::newRow("map file") << QStringLiteral("All Files|*.*|Text Files|*.txt|Map Files|*.img")
                                  << QStringLiteral("All Files (*);;Text Files (*.txt);;Map Files (*.img)");
        QTest::newRow("several patterns") << QStringLiteral("Maps|*.img;*.txt")
                                          << QStringLiteral("Maps (*.img *.txt)");
        QTest::newRow("description without pattern") << QStringLiteral("All Files|*.*|Text Files")
                                                     << QStringLiteral("All Files (*)");
    }
    void filterAsQtWritesIt()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(chartis::QtFileFilter(filter), qt);
    }

    void messageHasOnlyOkNoIconAndTheProgramTitle()
    {
        bool seen = false;
        WhenOpen<QMessageBox>([&seen](QMessageBox *box) {
            seen = true;
            QCOMPARE(box->windowTitle(), QString::fromUtf8("Σχεδίαση Ψηφιακού Χάρτη"));
            QCOMPARE(box->text(), QString::fromUtf8(" Βάλε πρώτα τα αρχεία"));
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->standardButton(box->buttons().constFirst()), QMessageBox::Ok);
            box->buttons().constFirst()->click();
        });
        chartis::QtDialogs().ShowMessage(QString::fromUtf8(" Βάλε πρώτα τα αρχεία"), nullptr);
        QVERIFY(seen);
    }

    void openDialogTakesAFileThatDoesNotExistYet()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString wanted = folder.filePath(QString::fromUtf8("νέα βάση.raf"));
        QStringList offered;
        WhenOpen<QFileDialog>([&](QFileDialog *dialog) {
            offered = dialog->nameFilters();
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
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
        const QString chosen =
            chartis::QtDialogs().ChooseOpenFile(QStringLiteral("All Files|*.*|Random Files|*.raf"));
        QCOMPARE(chosen, wanted);
        QVERIFY(!QFile::exists(wanted));
        QCOMPARE(offered, (QStringList{QStringLiteral("All Files (*)"), QStringLiteral("Random Files (*.raf)")}));
    }

    void cancelledOpenDialogGivesAnEmptyPath()
    {
        bool seen = false;
        WhenOpen<QFileDialog>([&seen](QFileDialog *dialog) {
            seen = true;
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
            QCOMPARE(name->text(), QStringLiteral("lofos.dxf"));
            QPushButton *save = buttons->button(QDialogButtonBox::Save);
            QVERIFY(save);
            QCOMPARE(save->text(), QString::fromUtf8("Αποθήκευση"));
            name->setText(QString::fromUtf8("χάρτης"));
            save->click();
        });
        const QString chosen = chartis::QtDialogs().ChooseSaveFile(QStringLiteral("DXF|*.dxf"),
                                                                   folder.filePath(QStringLiteral("lofos.dxf")));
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
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString asked;
        WhenOpen<QFileDialog>([&](QFileDialog *dialog) {
            WhenOpen<QMessageBox>([&](QMessageBox *box) {
                asked = box->text();
                QCOMPARE(box->button(QMessageBox::Yes)->text(), QString::fromUtf8("Ναι"));
                QCOMPARE(box->button(QMessageBox::No)->text(), QString::fromUtf8("Όχι"));
                if (!replace) // the dialog comes back; then cancelled
                    WhenOpen<QFileDialog>([](QFileDialog *again) { again->reject(); });
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(old);
            dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save)->click();
        });
        const QString chosen = chartis::QtDialogs().ChooseSaveFile(QStringLiteral("DXF|*.dxf"), old);
        QCOMPARE(asked, QString::fromUtf8("Το αρχείο «old.dxf» υπάρχει ήδη.\nΝα αντικατασταθεί;"));
        QCOMPARE(chosen, replace ? old : QString());
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
