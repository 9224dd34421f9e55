// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// «Εξαγωγή DXF…» of the map window's menu.

#include <filesystem>

#include "core/map/windowsystem.h"

class QWidget;

namespace chartis {

class Dialogs;
struct Session;

// Asks where to write (a save dialog with the filter "DXF", the map file's
// name with ".dxf" offered first), then writes the DXF of the database and
// map file, laid out on `screen`; its failure is shown over `over`.
// Nothing happens when the dialog is cancelled. Returns whether a file was
// written.
bool ChooseAndExportDxf(Dialogs &dialogs, QWidget *over, const Session &session, const std::filesystem::path &database,
                        const std::filesystem::path &mapFile, ScreenSize screen);

} // namespace chartis
