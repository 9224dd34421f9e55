// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// «Εισαγωγή σημείων…»: a field or spreadsheet point file into a coordinate
// list (core/import/importpoints.h). The window shows what it guessed of
// the file and lets each guess be changed, a preview of the first rows as
// read (rows that do not import in red, with the reason), and after the
// import what was written: the list, the table of old and new names, the
// map file of the field codes. It then offers the new list (and map file)
// as the program's own choices.

#include <QDialog>
#include <QString>

#include "core/import/importpoints.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace chartis {

class Dialogs;

class ImportWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ImportWindow(Dialogs &dialogs, QWidget *parent = nullptr);

    // Shows the window for `input` (empty: the user chooses it).
    void Open(const QString &input);

    // What the window would import now.
    ImportRequest Request() const;
    const ImportPreview &Preview() const { return preview_; }
    const ImportResult &Result() const { return result_; }
    QTableWidget *PreviewTable() const { return table_; }
    QTableWidget *NamesTable() const { return names_; }

public slots:
    // Reads the file again with the settings chosen now.
    void Refresh();
    // Runs the import; true when files were written.
    bool Import();

signals:
    // The user took the new files as the program's coordinate list and, when
    // one was written, its map file (empty otherwise).
    void FilesChosen(const QString &list, const QString &map);

private slots:
    void ChooseInput();
    void ChooseList();
    void ChooseMap();
    void ChooseCodes();

private:
    void SetInput(const QString &input);
    void ShowPreview();
    void ShowResult(const ImportRequest &request);

    Dialogs &dialogs_;
    ImportPreview preview_;
    ImportResult result_;
    QLineEdit *input_ = nullptr;
    QComboBox *columns_ = nullptr;
    QComboBox *separator_ = nullptr;
    QComboBox *decimal_ = nullptr;
    QComboBox *encoding_ = nullptr;
    QSpinBox *skip_ = nullptr;
    QLabel *guesses_ = nullptr;
    QTableWidget *table_ = nullptr;
    QLineEdit *list_ = nullptr;
    QCheckBox *makeMap_ = nullptr;
    QLineEdit *map_ = nullptr;
    QLineEdit *codes_ = nullptr;
    QCheckBox *skipBad_ = nullptr;
    QPushButton *import_ = nullptr;
    QPlainTextEdit *report_ = nullptr;
    QTableWidget *names_ = nullptr;
};

} // namespace chartis
