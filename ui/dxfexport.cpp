// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/dxfexport.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>

#include "core/export/dxf.h"
#include "ui/dialogs.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/runcommand.h"

namespace chartis {

bool ChooseAndExportDxf(Dialogs &dialogs, QWidget *over, const Session &session, const std::filesystem::path &database,
                        const std::filesystem::path &mapFile, ScreenSize screen)
{
    // The map file's name, in the folder of the last DXF written, or
    // beside the map file before the first.
    QSettings settings(QStringLiteral("chartis"), QStringLiteral("chartis"));
    auto suggested = mapFile;
    suggested.replace_extension(".dxf");
    if (const QString folder = settings.value(QStringLiteral("folders/dxf")).toString(); !folder.isEmpty())
        suggested = ToPath(folder) / suggested.filename();
    QString chosen = dialogs.ChooseSaveFile(QStringLiteral("DXF|*.dxf"), FromPath(suggested), over);
    if (chosen.isEmpty())
        return false;
    std::filesystem::path dxf = ToPath(chosen);
    const bool written = RunCommand(dialogs, over, [&] {
        if (!over) {
            ExportDxf(session, database, mapFile, dxf, screen);
            return;
        }
        // On a worker thread, so that the file's end and its sync leave
        // the windows painted.
        WorkProgress progress(*over, WorkProgress::Work::Dxf);
        progress.Aside([&] { ExportDxf(session, database, mapFile, dxf, screen, &progress.ForDraw()); });
    });
    if (written)
        settings.setValue(QStringLiteral("folders/dxf"), QFileInfo(chosen).absolutePath());
    return written;
}

} // namespace chartis
