// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
// «Εξαγωγή DXF…» of the map window, with dialogs that answer at once. What
// the file holds is read back by ezdxf in tests/dxf.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "tests/ui/fakedialogs.h"
#include "tests/ui/qtfiles.h"
#include "ui/form1.h"
#include "ui/form2.h"

using chartis::Form1;

using chartis::test::Read;
using chartis::test::Write;

namespace {

// The search goes through all descendants of the window, so the menu holding an item doesn't
// matter. A missing name ends the run through qFatal, which lets callers use the result without a
// null check.
QAction *Item(QWidget &window, const char *name)
{
    auto *action = window.findChild<QAction *>(QString::fromLatin1(name));
    if (!action)
        qFatal("no menu item %s", name);
    return action;
}

} // namespace

// Each test makes its own Form1 over the shared dialogs_, queues answers there, triggers the
// export item of the map window and then reads what the dialogs recorded and what lies on disk.
// init() rebuilds the input files, so a test may spoil them.
class DxfExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The remembered folders go to a folder of this run alone.
        QVERIFY(settings_.isValid());
        // QSettings objects made earlier keep their old path, so this must come before the first
        // form and before the clear() in init().
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    }
    void init()
    {
        QVERIFY(folder_.isValid());
        // A folder remembered from an earlier export would change the suggested save path that
        // writesTheChosenFile() compares.
        QSettings(QStringLiteral("chartis"), QStringLiteral("chartis")).clear();
        dialogs_ = chartis::test::FakeDialogs();
        list_ = Write(folder_.filePath(QStringLiteral("lofos.txt")),
                      "1,1000,2000,120.5\n2,1050.25,2010.75,118\n3,990,2080.5,131.2\n0,0,0,0\n");
        database_ = folder_.filePath(QStringLiteral("lofos.raf"));
        chartis::Session session;
        // The core builds the database directly, so the tests need to choose just the finished
        // file and the map file.
        chartis::BuildDatabase(session, list_.toStdString(), database_.toStdString());
        map_ = Write(folder_.filePath(QStringLiteral("lofos.img")), "L,3,1,3\nS,1,2,0\nL,0,0,0\n");
        dxf_ = folder_.filePath(QStringLiteral("lofos.dxf"));
        QFile::remove(dxf_);
    }

    void itemComesBeforeTheExitItem()
    {
        Form1 form(dialogs_);
        QStringList items;
        for (QAction *item : form.MapWindow()->menuBar()->actions().constFirst()->menu()->actions())
            items << item->objectName() + QLatin1Char('=') + item->text().remove(QLatin1Char('&'));
        // The map window's other items stand around it; the exit item stays last.
        QVERIFY(items.contains(QString::fromUtf8("exportDxfAction=Εξαγωγή DXF…")));
        QCOMPARE(items.constLast(), QString::fromUtf8("Map2=Έξοδος"));
    }

    void writesTheChosenFile()
    {
        Form1 form(dialogs_);
        Choose(form);
        // Choose() has used up its own two answers; the queue now holds the save path alone.
        dialogs_.Answers = {dxf_};
        Item(*form.MapWindow(), "exportDxfAction")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList());
        QCOMPARE(dialogs_.Filters.constLast(), QStringLiteral("DXF|*.dxf"));
        QVERIFY(Read(dxf_).startsWith("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n"));
        // The map's first command, "L,3,1,3", gives the layer its 3 and starts at point 1, hence
        // 1000, 2000 and the elevation 120.5.
        QVERIFY(Read(dxf_).contains("\n  8\nCHARTIS_STYLE_3\n100\nAcDbLine\n 10\n1000\n 20\n2000\n 30\n120.5\n"));
        // The readout and the next drawing run see what they saw before.
        QCOMPARE(form.RunSession().Frame.ScaleX, 0.0);
        QCOMPARE(dialogs_.Suggested, QStringList{dxf_});

        // The next one is offered in the folder of the last DXF written.
        QTemporaryDir elsewhere;
        const QString there = elsewhere.filePath(QStringLiteral("plan.dxf"));
        dialogs_.Answers = {there};
        Item(*form.MapWindow(), "exportDxfAction")->trigger();
        QVERIFY(QFile::exists(there));
        Item(*form.MapWindow(), "exportDxfAction")->trigger(); // cancelled
        // The folder follows plan.dxf, but the file name is lofos.dxf again. The suggestion is
        // recorded even though the empty queue cancels the dialog.
        QCOMPARE(dialogs_.Suggested.constLast(), elsewhere.filePath(QStringLiteral("lofos.dxf")));
    }

    void cancelWritesNothing()
    {
        Form1 form(dialogs_);
        Choose(form);
        dialogs_.Answers = {QString()};
        Item(*form.MapWindow(), "exportDxfAction")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList());
        QVERIFY(!QFile::exists(dxf_));
    }

    void withoutTheFilesShowsTheGuardOverTheMapWindow()
    {
        Form1 form(dialogs_);
        Item(*form.MapWindow(), "exportDxfAction")->trigger();
        QCOMPARE(dialogs_.Messages,
                 QStringList{QString::fromUtf8(" Βάλε πρώτα τα αρχεία (α) συντεταγμένων, (β) Βάσης δεδομένων")});
        QCOMPARE(dialogs_.Owners, QList<QWidget *>{form.MapWindow()});
        // No filter recorded means that the guard stopped the command before any file dialog
        // opened.
        QCOMPARE(dialogs_.Filters, QStringList());
    }

    void aFailureIsShownOverTheMapWindowAndWritesNothing()
    {
        Form1 form(dialogs_);
        // The list has no point 7, so the second command fails, and its number is looked for in
        // the message.
        Write(map_, "L,3,1,3\nS,1,7,0\nL,0,0,0\n");
        Choose(form);
        dialogs_.Answers = {dxf_};
        Item(*form.MapWindow(), "exportDxfAction")->trigger();
        QCOMPARE(dialogs_.Messages.size(), 1);
        QVERIFY2(dialogs_.Messages[0].contains(QString::fromUtf8("εντολή 2")), qPrintable(dialogs_.Messages[0]));
        QCOMPARE(dialogs_.Owners, QList<QWidget *>{form.MapWindow()});
        QVERIFY(!QFile::exists(dxf_));
    }

private:
    void Choose(Form1 &form)
    {
        // The answers are taken from the front, so their order must match the triggers: ff2 takes
        // the database, ff3 the map file.
        dialogs_.Answers = {database_, map_};
        Item(form, "ff2")->trigger();
        Item(form, "ff3")->trigger();
    }

    QTemporaryDir folder_;
    QTemporaryDir settings_;
    chartis::test::FakeDialogs dialogs_;
    QString list_, database_, map_, dxf_;
};

QTEST_MAIN(DxfExportTest)
#include "dxfexport_test.moc"
