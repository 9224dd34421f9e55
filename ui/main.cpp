// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include "ui/dialogs.h"
#include "ui/form1.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chartis"));
    QApplication::setDesktopFileName(QStringLiteral("chartis"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("chartis")));

    // Qt's dialogs speak the program's language, whatever the user's locale.
    QTranslator qtDialogTexts;
    if (chartis::LoadQtDialogTexts(qtDialogTexts))
        QApplication::installTranslator(&qtDialogTexts);

    chartis::QtDialogs dialogs;
    chartis::Form1 form1(dialogs);
    dialogs.SetMainWindow(&form1);
    form1.show();
    return QApplication::exec();
}
