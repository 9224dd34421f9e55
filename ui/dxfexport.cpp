// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/dxfexport.h"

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
    auto suggested = mapFile;
    suggested.replace_extension(".dxf");
    QString chosen = dialogs.ChooseSaveFile(QStringLiteral("DXF|*.dxf"), FromPath(suggested), over);
    if (chosen.isEmpty())
        return false;
    std::filesystem::path dxf = ToPath(chosen);
    return RunCommand(dialogs, over, [&] {
        if (!over) {
            ExportDxf(session, database, mapFile, dxf, screen);
            return;
        }
        WorkProgress progress(*over, WorkProgress::Work::Dxf);
        ExportDxf(session, database, mapFile, dxf, screen, &progress.ForDraw());
    });
}

} // namespace chartis
