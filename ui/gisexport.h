// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// «Εξαγωγή GeoPackage…» of the map window's menu, and the gpkg command of
// this build (core/command/giscommand.h where the build has GDAL).

#include <QDialog>

#include <filesystem>

#include "core/command/commandline.h"
#include "core/export/gislayers.h"
#include "core/map/windowsystem.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace chartis {

class Dialogs;
struct Session;

// The gpkg command: the GIS export's where the build has it, otherwise one
// that says in Greek that the build has none.
CommandLineCommand GisCommandOfThisBuild();

// The coordinate system of the export: EPSG:2100, another EPSG code or
// none. Opens with the last choice, which it remembers once accepted.
class GisExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GisExportDialog(QWidget *parent = nullptr);

    // What the dialog shows now; nothing for a code that is no number.
    std::optional<GisCrs> Chosen() const;
    void accept() override;

    // The last accepted choice, EPSG:2100 before any.
    static GisCrs Remembered();

private:
    void Update();

    QComboBox *system_ = nullptr;
    QLineEdit *code_ = nullptr;
};

// Asks for the coordinate system (GisExportDialog) and for the file (a
// save dialog offering GeoPackage and GeoJSON, the map file's name with
// ".gpkg" first), then writes the map of the database and map file, laid
// out on `screen`; its failure is shown over `over`. Nothing happens when
// either dialog is cancelled. Returns whether a file was written.
bool ChooseAndExportGis(Dialogs &dialogs, QWidget *over, const Session &session, const std::filesystem::path &database,
                        const std::filesystem::path &mapFile, ScreenSize screen);

} // namespace chartis
