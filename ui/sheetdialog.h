// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The sheet dialog: paper, orientation, scale, title, author, date and
// grid of a sheet, with a live preview; what was chosen is remembered for
// the next time. And the two commands of the map window that open it:
// print the sheet, export it as PDF, SVG or PNG.

#include <QDialog>
#include <QImage>
#include <QString>

#include "ui/sheetrender.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTimer;
class QVBoxLayout;

namespace chartis {

class Dialogs;

class SheetDialog : public QDialog
{
    Q_OBJECT

public:
    // `files`: the database, map file and coordinate list to draw; the
    // rest of the request comes from the remembered choices.
    SheetDialog(const Session &session, const SheetRequest &files, QWidget *parent = nullptr);
    ~SheetDialog() override;

    // The files with the choices made.
    SheetRequest Request() const;

    // What the dialog leads to, said in its title and on its button:
    // printing (true) or an export (false).
    void ForPrinting(bool printing);

    // The preview as last drawn, and the failure it met (empty: none).
    const QImage &Preview() const { return preview_; }
    QString Problem() const;
    // Draws the preview now rather than after the short pause that follows
    // a change.
    void UpdatePreview();

    void accept() override;

private:
    QFormLayout *MakeChoices();
    QVBoxLayout *MakeChoicesColumn();
    void MakePreview();
    void RestoreChoices();
    void WatchChoices();
    void Changed();
    void Remember() const;
    // The map file, as its title is remembered.
    QString MapKey() const;

    const Session &session_;
    SheetRequest files_;
    QImage preview_;

    QComboBox *paper_ = nullptr;
    QComboBox *orientation_ = nullptr;
    QComboBox *scale_ = nullptr;
    QLineEdit *title_ = nullptr;
    QLineEdit *author_ = nullptr;
    QLineEdit *date_ = nullptr;
    QCheckBox *grid_ = nullptr;
    QDoubleSpinBox *interval_ = nullptr;
    QLabel *previewLabel_ = nullptr;
    QLabel *problem_ = nullptr;
    QDialogButtonBox *buttons_ = nullptr;
    QTimer *pause_ = nullptr;
};

// «Εξαγωγή φύλλου…»: the sheet dialog, then where to write it (the save
// dialog of `dialogs`, PDF, SVG and PNG offered, the type of the last
// export first). The format follows the name's ending; a name with none of
// the three gets the offered one. Throws Failure; nothing is written then.
// Returns what was written, as the map window's status line says it
// («Γράφτηκε το lofos.pdf: 1:2000, A3 οριζόντιο»); empty when nothing was.
QString ExportSheetCommand(QWidget *parent, const Session &session, const SheetRequest &files, Dialogs &dialogs);
// «Εκτύπωση…»: the sheet dialog, then the print dialog with its preview.
// Throws Failure once the preview has closed. With a `parent`, the
// preview's pages and the print show the bar and may be stopped («Άκυρο»,
// Esc): a preview stopped so closes, a printer's job is given up. Returns
// a note for the map window's status line when either was stopped; empty
// otherwise.
QString PrintSheetCommand(QWidget *parent, const Session &session, const SheetRequest &files);

} // namespace chartis
