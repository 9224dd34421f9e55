// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "ui/terrainsettings.h"

using chartis::TerrainOptions;
using chartis::TerrainSettingsDialog;

namespace {

QLineEdit *Field(TerrainSettingsDialog &dialog, const QString &name)
{
    auto *field = dialog.findChild<QLineEdit *>(name);
    if (!field)
        qFatal("no field %s", qPrintable(name));
    return field;
}

void PressOk(TerrainSettingsDialog &dialog)
{
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class TerrainViewTest : public QObject
{
    Q_OBJECT

private slots:
    // A value that cannot be read is refused, not taken as automatic: a
    // note that names the field, the focus back in it, the dialog open.
    void refusesWhatItCannotRead_data()
    {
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
        QTest::newRow("edge zero") << QStringLiteral("MaxEdge") << QStringLiteral("0.0") << edge;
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
        options.Interval = chartis::ReadContourInterval("2");
        TerrainSettingsDialog dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Field(dialog, field)->setText(text);
        PressOk(dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY2(
            dialog.Problem().startsWith(named + QString::fromUtf8(": το «") + text.trimmed() + QString::fromUtf8("»")),
            qPrintable(dialog.Problem()));
        QCOMPARE(dialog.focusWidget(), Field(dialog, field));
        QCOMPARE(Field(dialog, field)->selectedText(), text);
        // Mended, it is taken, and the note goes as the field is edited.
        Field(dialog, field)->selectAll();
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

        TerrainOptions set = chosen;
        TerrainSettingsDialog again(set);
        again.show();
        QCOMPARE(Field(again, QStringLiteral("Interval"))->text(), QStringLiteral("0.25"));
        for (const char *name : {"Interval", "MaxEdge", "Breaklines"})
            Field(again, QString::fromLatin1(name))->clear();
        PressOk(again);
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QVERIFY(!again.Chosen().Interval);
        QCOMPARE(again.Chosen().MaxEdge, 0.0);
        QVERIFY(!again.Chosen().BreaklineStyles);
    }
};

QTEST_MAIN(TerrainViewTest)
#include "terrainview_test.moc"
