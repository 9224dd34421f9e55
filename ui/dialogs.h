// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The two modal dialogs of the program, behind a seam so that tests put
// doubles in their place and never wait on a window.

#include <QFileDialog>
#include <QString>

class QTranslator;
class QWidget;

namespace chartis {

// The program's title: the caption of its message boxes.
QString ProgramTitle();

// The Greek texts of Qt's own dialogs that the program shows (the open-file
// dialog and its menus, the message box's button), built into the program.
// False when they cannot be loaded.
bool LoadQtDialogTexts(QTranslator &translator);
// The program in Greek whatever the desktop's language: Qt's dialogs (the
// file, message and print dialogs) through `translator`, which is loaded
// and installed and must outlive them, and dates, numbers and the
// desktop's file type names through the default locale. False when the
// texts cannot be loaded.
bool SpeakGreek(QTranslator &translator);

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The text with an OK button only, no icon, the program's title as its
    // caption; returns when it is closed. The box belongs to `over`: it is
    // shown in front of that window, which is in front again after it.
    // Null: the active window, or the main window when none is active.
    virtual void ShowMessage(const QString &text, QWidget *over) = 0;
    // `filter` as "All Files|*.*|Text Files|*.txt". The full path of the
    // chosen file, which need not exist yet; empty when cancelled.
    virtual QString ChooseOpenFile(const QString &filter) = 0;
    // As ShowMessage, with a second button `other` beside OK; true when
    // that one was pressed.
    virtual bool OfferMessage(const QString &text, const QString &other, QWidget *over) = 0;
    // The Save dialog over `over`, starting at `suggested` (a name, or a
    // path); the full path to write, empty when cancelled. An existing file
    // is replaced only after the user agrees.
    virtual QString ChooseSaveFile(const QString &filter, const QString &suggested, QWidget *over) = 0;
};

// "All Files|*.*|Text Files|*.txt" as Qt writes it, the program's own
// descriptions in Greek: "Όλα τα αρχεία (*);;Αρχεία κειμένου (*.txt)".
QString QtFileFilter(const QString &filter);

class QtDialogs : public Dialogs
{
public:
    // The dialogs open over the active window, or over `window` when none
    // is active.
    void SetMainWindow(QWidget *window) { mainWindow_ = window; }

    void ShowMessage(const QString &text, QWidget *over) override;
    QString ChooseOpenFile(const QString &filter) override;
    bool OfferMessage(const QString &text, const QString &other, QWidget *over) override;
    QString ChooseSaveFile(const QString &filter, const QString &suggested, QWidget *over) override;

private:
    QWidget *Parent() const;
    QString RunFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &start, const QString &filter);

    QWidget *mainWindow_ = nullptr;
    QString lastFolder_;
};

} // namespace chartis
