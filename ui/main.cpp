// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include <iostream>
#include <string>
#include <vector>

#include "core/command/commandline.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/gisexport.h"
#include "ui/sheetcommand.h"

int main(int argc, char *argv[])
{
    // A command on the command line runs without any window.
    if (argc > 1) {
        auto arguments = chartis::CommandLineArguments(argc, argv);
        const chartis::CommandLineCommand painted[] = {chartis::SheetCommand(), chartis::GisCommandOfThisBuild()};
        return chartis::RunCommandLine(arguments, painted, std::cout, std::cerr);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chartis"));
    QApplication::setDesktopFileName(QStringLiteral("chartis"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("chartis")));

    // Qt's dialogs, dates and type names speak the program's language,
    // whatever the user's locale.
    QTranslator qtDialogTexts;
    chartis::SpeakGreek(qtDialogTexts);

    chartis::QtDialogs dialogs;
    chartis::Form1 form1(dialogs);
    dialogs.SetMainWindow(&form1);
    form1.show();
    return QApplication::exec();
}
