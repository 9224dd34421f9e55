// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
// «Εξαγωγή GeoPackage…» of the map window: the coordinate system's dialog,
// answered from a timer, and the save dialog, a double. What the files hold
// is read back in tests/core/export/gisexport_test.cpp; here only that the
// chosen file and system arrive.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "tests/ui/fakedialogs.h"
#include "tests/ui/qtfiles.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/gisexport.h"

#if defined(CHARTIS_GIS)
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#endif

using chartis::Form1;
using chartis::GisExportDialog;

using chartis::test::Write;

namespace {

// Finds a menu item by object name anywhere under the window, in the main window as well as the
// map window. A missing item ends the run at once with its name.
QAction *Item(QWidget &window, const char *name)
{
    auto *action = window.findChild<QAction *>(QString::fromLatin1(name));
    if (!action)
        qFatal("no menu item %s", name);
    return action;
}

// Once the dialog is up, `answer` does with it what a user would.
void WhenTheDialogOpens(const std::function<void(GisExportDialog &)> &answer)
{
    // Must be called before the item is triggered: trigger() returns only after the modal dialog
    // closes, and the timer fires in the dialog's own event loop. The lambda keeps its own copy of
    // `answer`, since the caller's temporary is gone by then.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<GisExportDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("the coordinate system's dialog did not open");
        answer(*dialog);
    });
}

// The controls are reached by object name, or through the button box for OK. The references are
// good only while the dialog lives.
QComboBox &System(GisExportDialog &dialog) { return *dialog.findChild<QComboBox *>(QStringLiteral("System")); }
QLineEdit &Code(GisExportDialog &dialog) { return *dialog.findChild<QLineEdit *>(QStringLiteral("Code")); }
QPushButton &Ok(GisExportDialog &dialog)
{
    return *dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

#if defined(CHARTIS_GIS)
// The authority code of the layer's system, "" for one without a code.
QString LayerSystem(const QString &path, const char *layer, GIntBig &features)
{
    // GDAL can open nothing until its drivers are registered; calling this again does no harm.
    GDALAllRegister();
    GDALDatasetUniquePtr file(GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR));
    // The returned text can equal no code, so the comparison fails with a readable reason.
    // `features` is left as it was.
    if (!file)
        return QStringLiteral("(does not open)");
    OGRLayer *found = file->GetLayerByName(layer);
    features = found->GetFeatureCount();
    const char *code = found->GetSpatialRef()->GetAuthorityCode(nullptr);
    // The code belongs to the layer's system, so it is copied into the QString before `file`
    // closes the dataset on return.
    return code ? QString::fromLatin1(code) : QString();
}
#endif

} // namespace

// Drives the export from the menu item through both dialogs to the file. Before each test init()
// rewrites the input files, clears the settings and renews the fake dialogs, because the folder
// and these members last for the whole run. Tests that export call Choose first to give the main
// window its database and map.
class GisExportTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(folder_.isValid());
        QStandardPaths::setTestModeEnabled(true);
        // Settings go to the temporary folder, so a run neither reads nor changes those of the
        // user.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.filePath(QStringLiteral("settings")));
        // The coordinate system is remembered between dialogs. Without this, the 32634 saved by
        // one test would be offered in the next, which expects 2100.
        QSettings(QStringLiteral("chartis"), QStringLiteral("chartis")).clear();
        // A fresh object drops the messages, filters and answers of the test before.
        dialogs_ = chartis::test::FakeDialogs();
        list_ = Write(folder_.filePath(QStringLiteral("lofos.txt")),
                      "1,1000,2000,120.5\n2,1050.25,2010.75,118\n3,990,2080.5,131.2\n0,0,0,0\n");
        database_ = folder_.filePath(QStringLiteral("lofos.raf"));
        chartis::Session session;
        // The database is built with a session of its own, so the session of the form under test
        // starts untouched.
        chartis::BuildDatabase(session, list_.toStdString(), database_.toStdString());
        // Written anew each time, which also undoes the faulty map of the failure test.
        map_ = Write(folder_.filePath(QStringLiteral("lofos.img")), "L,3,1,3\nS,1,2,0\nL,0,0,0\n");
        gpkg_ = folder_.filePath(QStringLiteral("lofos.gpkg"));
        // With an earlier export gone, finding the file or not says something about the current
        // test only.
        QFile::remove(gpkg_);
    }

    void itemStandsInTheMapMenu()
    {
        Form1 form(dialogs_);
        QStringList items;
        for (QAction *item : form.MapWindow()->menuBar()->actions().constFirst()->menu()->actions())
            items << item->objectName() + QLatin1Char('=') + item->text().remove(QLatin1Char('&'));
        // A missing GeoPackage item gives -1, which cannot match: the right side is at least 0
        // even when the DXF item is missing.
        QCOMPARE(items.indexOf(QString::fromUtf8("exportGisAction=Εξαγωγή GeoPackage…")),
                 items.indexOf(QString::fromUtf8("exportDxfAction=Εξαγωγή DXF…")) + 1);
        QCOMPARE(items.constLast(), QString::fromUtf8("Map2=Έξοδος"));
    }

    void dialogOffersTheGreekGridFirstAndRemembersTheChoice()
    {
        // The settings are empty at this point, so this is the default.
        QCOMPARE(chartis::GisCrsText(GisExportDialog::Remembered()), std::string("EPSG:2100"));
        {
            GisExportDialog dialog;
            QCOMPARE(System(dialog).currentText(), QString::fromUtf8("ΕΓΣΑ87 (EPSG:2100)"));
            QVERIFY(!Code(dialog).isEnabled());
            // Entry 1 takes a typed code, and only then is the code field enabled. OK needs a
            // number: "32x" is refused, while the spaces around 32634 are ignored.
            System(dialog).setCurrentIndex(1);
            QVERIFY(Code(dialog).isEnabled());
            Code(dialog).setText(QStringLiteral("32x"));
            QVERIFY(!Ok(dialog).isEnabled());
            Code(dialog).setText(QStringLiteral(" 32634 "));
            QVERIFY(Ok(dialog).isEnabled());
            dialog.accept();
        }
        QCOMPARE(chartis::GisCrsText(GisExportDialog::Remembered()), std::string("EPSG:32634"));
        // A new dialog has only the settings to go by, so it shows what accept() stored.
        GisExportDialog again;
        QCOMPARE(System(again).currentIndex(), 1);
        QCOMPARE(Code(again).text(), QStringLiteral("32634"));
        // Cancelled, a choice is not remembered.
        System(again).setCurrentIndex(2);
        again.reject();
        QCOMPARE(chartis::GisCrsText(GisExportDialog::Remembered()), std::string("EPSG:32634"));
    }

    void writesTheChosenFileInTheChosenSystem()
    {
        Form1 form(dialogs_);
        Choose(form);
        dialogs_.Answers = {gpkg_};
        // Accepted as it opens, the dialog gives the default system, hence the 2100 below.
        WhenTheDialogOpens([](GisExportDialog &dialog) { dialog.accept(); });
        Item(*form.MapWindow(), "exportGisAction")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList());
        QCOMPARE(dialogs_.Filters.constLast(), QStringLiteral("GeoPackage|*.gpkg|GeoJSON (WGS 84)|*.geojson"));
        // The suggestion lies beside the chosen files and has their base name, with the
        // GeoPackage's ending.
        QCOMPARE(dialogs_.Suggested.constLast(), gpkg_);
#if defined(CHARTIS_GIS)
        GIntBig segments = 0;
        // This call also fills `segments`, so it has to come before the count is compared. The map
        // file has one S line, which gives one segment.
        QCOMPARE(LayerSystem(gpkg_, "segments", segments), QStringLiteral("2100"));
        QCOMPARE(segments, GIntBig{1});

        // The next export opens with the system chosen last.
        dialogs_.Answers = {gpkg_};
        // No entry has index -1, so the check fails if the dialog never opens.
        int shown = -1;
        WhenTheDialogOpens([](GisExportDialog &dialog) {
            // Entry 2 writes the layer with a system that has no authority code, which LayerSystem
            // returns as an empty text.
            System(dialog).setCurrentIndex(2);
            dialog.accept();
        });
        Item(*form.MapWindow(), "exportGisAction")->trigger();
        QCOMPARE(LayerSystem(gpkg_, "segments", segments), QString());
        // This round only looks at the offered entry. The reject ends the export before the save
        // dialog, so no file answer is needed.
        WhenTheDialogOpens([&shown](GisExportDialog &dialog) {
            shown = System(dialog).currentIndex();
            dialog.reject();
        });
        Item(*form.MapWindow(), "exportGisAction")->trigger();
        QCOMPARE(shown, 2);

        // A name without its ending gets the GeoPackage's.
        const QString bare = folder_.filePath(QStringLiteral("bare"));
        dialogs_.Answers = {bare};
        WhenTheDialogOpens([](GisExportDialog &dialog) { dialog.accept(); });
        Item(*form.MapWindow(), "exportGisAction")->trigger();
        QVERIFY(QFile::exists(bare + QStringLiteral(".gpkg")));
        QVERIFY(!QFile::exists(bare));
#else
        // Built without GDAL, the program still shows both dialogs, then gives this message in
        // place of a file.
        QCOMPARE(dialogs_.Messages,
                 QStringList{QString::fromUtf8("η εξαγωγή GeoPackage και GeoJSON δεν υπάρχει σε αυτή την έκδοση του "
                                               "προγράμματος: φτιάχτηκε χωρίς τη βιβλιοθήκη GDAL")});
#endif
        // The readout and the next drawing run see what they saw before.
        QCOMPARE(form.RunSession().Frame.ScaleX, 0.0);
    }

    void cancelWritesNothing()
    {
        Form1 form(dialogs_);
        Choose(form);
        // Counted after Choose, whose two file dialogs have already recorded their filters.
        const qsizetype asked = dialogs_.Filters.size();
        WhenTheDialogOpens([](GisExportDialog &dialog) { dialog.reject(); });
        Item(*form.MapWindow(), "exportGisAction")->trigger();
        QCOMPARE(dialogs_.Filters.size(), asked); // no save dialog after a cancelled system
        // This time the system is accepted and the save dialog is the one cancelled.
        dialogs_.Answers = {QString()};
        WhenTheDialogOpens([](GisExportDialog &dialog) { dialog.accept(); });
        Item(*form.MapWindow(), "exportGisAction")->trigger();
        QCOMPARE(dialogs_.Messages, QStringList());
        QVERIFY(!QFile::exists(gpkg_));
    }

    void aFailureIsShownOverTheMapWindowAndWritesNothing()
    {
        Form1 form(dialogs_);
        // The S line now names 7, while the list has only points 1 to 3. It is the second line of
        // the map, which the message reports as command 2.
        Write(map_, "L,3,1,3\nS,1,7,0\nL,0,0,0\n");
        Choose(form);
        dialogs_.Answers = {gpkg_};
        WhenTheDialogOpens([](GisExportDialog &dialog) { dialog.accept(); });
        Item(*form.MapWindow(), "exportGisAction")->trigger();
        QCOMPARE(dialogs_.Messages.size(), 1);
#if defined(CHARTIS_GIS)
        QVERIFY2(dialogs_.Messages[0].contains(QString::fromUtf8("εντολή 2")), qPrintable(dialogs_.Messages[0]));
#endif
        // The message belongs to the map window, where the item was triggered, and not to the main
        // window.
        QCOMPARE(dialogs_.Owners, QList<QWidget *>{form.MapWindow()});
        QVERIFY(!QFile::exists(gpkg_));
    }

private:
    // Picks the database and then the map through the main window's menu. The fake dialogs hand
    // out the answers in order, so the two items must be triggered in the order of the list.
    void Choose(Form1 &form)
    {
        dialogs_.Answers = {database_, map_};
        Item(form, "ff2")->trigger();
        Item(form, "ff3")->trigger();
    }

    // The folder lasts as long as the test object and is deleted with it.
    QTemporaryDir folder_;
    // The forms hold on to these dialogs and are local to each test, so they are gone before
    // init() replaces the contents.
    chartis::test::FakeDialogs dialogs_;
    QString list_, database_, map_, gpkg_;
};

QTEST_MAIN(GisExportTest)
#include "gisexport_test.moc"
