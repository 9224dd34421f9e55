// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace chartis {

QString ProgramTitle()
{
    return QString::fromUtf8("Σχεδίαση Ψηφιακού Χάρτη");
}

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" means every file, also one without an extension, as users
        // of the program expect; Qt would list only names with a point.
        if (patterns.trimmed() == QStringLiteral("*.*"))
            patterns = QStringLiteral("*");
        entries << parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

QWidget *QtDialogs::Parent() const
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return mainWindow_;
}

void QtDialogs::ShowMessage(const QString &text, QWidget *over)
{
    QMessageBox box(QMessageBox::NoIcon, ProgramTitle(), text, QMessageBox::Ok, over ? over : Parent());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtDialogs::ChooseOpenFile(const QString &filter)
{
    // Qt's own dialog, which takes the name of a file that does not exist
    // yet: the database is often a new file.
    QFileDialog dialog(Parent(), QString::fromUtf8("Άνοιγμα"), lastFolder_, QtFileFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("Άνοιγμα"));
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8("Άκυρο"));
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("Αναζήτηση σε:"));
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Όνομα αρχείου:"));
    dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("Αρχεία τύπου:"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    lastFolder_ = QFileInfo(chosen).absolutePath();
    return chosen;
}

} // namespace chartis
