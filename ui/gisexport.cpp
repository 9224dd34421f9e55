// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/gisexport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <algorithm>

#include "core/text/failure.h"
#include "ui/dialogs.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/runcommand.h"

#if defined(CHARTIS_GIS)
#include "core/command/giscommand.h"
#include "core/export/gisexport.h"
#endif

namespace chartis {

namespace {

// Asks for a coordinate system and a target file, then exports the map to GIS, or reports that the
// build cannot. ChooseAndExportGis runs the dialog first, then the save dialog, and does the
// export inside RunCommand. The dialog keeps its accepted choice in the settings, from which the
// next one starts. Without CHARTIS_GIS both dialogs still appear, and the command line and the
// window fail with the same Failure.
QSettings Settings() { return QSettings(QStringLiteral("chartis"), QStringLiteral("chartis")); }
const QString CrsKey = QStringLiteral("gis/crs");

// The values double as the combo box's indexes, so their order must match the order of the addItem
// calls in the constructor.
enum System { GreekGrid, OtherEpsg, NoSystem };
constexpr int32_t GreekGridCode = 2100;

} // namespace

CommandLineCommand GisCommandOfThisBuild()
{
#if defined(CHARTIS_GIS)
    return GisCommand();
#else
    auto painted = PaintedCommands();
    // The found entry is dereferenced directly, so PaintedCommands must hold one named gpkg. The
    // copy keeps that entry's other fields; only Run is replaced.
    CommandLineCommand command = *std::ranges::find(painted, std::string_view("gpkg"), &CommandLineCommand::Name);
    command.Run = [](std::span<const std::string>, std::ostream &, std::ostream &) -> int {
        throw Failure::NoGisInThisBuild();
    };
    return command;
#endif
}

GisExportDialog::GisExportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GisExportDialog"));
    setWindowTitle(QString::fromUtf8("Εξαγωγή GeoPackage"));

    system_ = new QComboBox(this);
    system_->setObjectName(QStringLiteral("System"));
    system_->addItem(QString::fromUtf8("ΕΓΣΑ87 (EPSG:2100)"), GreekGrid);
    system_->addItem(QString::fromUtf8("Άλλο, με κωδικό EPSG"), OtherEpsg);
    system_->addItem(QString::fromUtf8("Κανένα (τοπικό σύστημα)"), NoSystem);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("Code"));
    code_->setPlaceholderText(QStringLiteral("2100"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Εντάξει"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Άκυρο"));
    connect(buttons, &QDialogButtonBox::accepted, this, &GisExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GisExportDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QString::fromUtf8("Σύστημα συντεταγμένων:"), system_);
    form->addRow(QString::fromUtf8("Κωδικός EPSG:"), code_);
    form->addRow(buttons);

    // Restored before the signals are connected, so Update runs once, at the end. A remembered
    // 2100 needs no branch, because index 0 is already current; 4326, say, selects OtherEpsg and
    // fills in the code.
    GisCrs remembered = Remembered();
    if (!remembered.Epsg) {
        system_->setCurrentIndex(NoSystem);
    } else if (*remembered.Epsg != GreekGridCode) {
        system_->setCurrentIndex(OtherEpsg);
        code_->setText(QString::number(*remembered.Epsg));
    }
    connect(system_, &QComboBox::currentIndexChanged, this, &GisExportDialog::Update);
    connect(code_, &QLineEdit::textChanged, this, &GisExportDialog::Update);
    Update();
}

std::optional<GisCrs> GisExportDialog::Chosen() const
{
    switch (system_->currentIndex()) {
    case GreekGrid: return GisCrs{GreekGridCode};
    case NoSystem: return GisCrs{std::nullopt};
    // The typed code goes through the same parser as the stored setting: " 3857 " is parsed as
    // "EPSG:3857". What the parser turns down comes back empty, which disables OK.
    default: return ParseGisCrs(QStringLiteral("EPSG:%1").arg(code_->text().trimmed()).toStdString());
    }
}

void GisExportDialog::Update()
{
    code_->setEnabled(system_->currentIndex() == OtherEpsg);
    auto *ok = findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    ok->setEnabled(Chosen().has_value());
}

void GisExportDialog::accept()
{
    // Checked here as well as in Update, so that the dialog never ends as accepted without a
    // value; otherwise it stays open and nothing is stored.
    auto chosen = Chosen();
    if (!chosen)
        return;
    Settings().setValue(CrsKey, FromUtf8(GisCrsText(*chosen)));
    QDialog::accept();
}

GisCrs GisExportDialog::Remembered()
{
    // A missing key reads as EPSG:2100; a stored text that does not parse gives a default GisCrs
    // instead.
    auto crs = ParseGisCrs(Settings().value(CrsKey, QStringLiteral("EPSG:2100")).toString().toStdString());
    return crs.value_or(GisCrs{});
}

bool ChooseAndExportGis(Dialogs &dialogs, QWidget *over, const Session &session, const std::filesystem::path &database,
                        const std::filesystem::path &mapFile, ScreenSize screen)
{
    GisExportDialog ask(over);
    if (ask.exec() != QDialog::Accepted)
        return false;
    // Safe to dereference because accept() closes the dialog only when Chosen() holds a value.
    GisCrs crs = *ask.Chosen();
    auto suggested = mapFile;
    suggested.replace_extension(".gpkg");
    QString chosen = dialogs.ChooseSaveFile(QStringLiteral("GeoPackage|*.gpkg|GeoJSON (WGS 84)|*.geojson"),
                                            FromPath(suggested), over);
    if (chosen.isEmpty())
        return false;
    std::filesystem::path output = ToPath(chosen);
#if defined(CHARTIS_GIS)
    // A name without a known ending is a GeoPackage's.
    if (!GisFormatOf(output))
        output += ".gpkg";
#endif
#if defined(CHARTIS_GIS)
    return RunCommand(dialogs, over, [&] {
        // WorkProgress needs a window to refer to, so without one the export runs directly in this
        // call, with no progress passed.
        if (!over) {
            ExportGis(session, database, mapFile, output, crs, screen);
            return;
        }
        // On a worker thread, so that GDAL's end of the file and its sync
        // leave the windows painted.
        WorkProgress progress(*over, WorkProgress::Work::Gis);
        progress.Aside([&] { ExportGis(session, database, mapFile, output, crs, screen, &progress.ForDraw()); });
    });
#else
    (void)session, (void)database, (void)crs, (void)screen;
    return RunCommand(dialogs, over, [] { throw Failure::NoGisInThisBuild(); });
#endif
}

} // namespace chartis
