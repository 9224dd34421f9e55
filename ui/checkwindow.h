// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The report of the file check: one line a finding, with its file, line and
// column, how serious it is, what it means and how to fix it. The report
// can be copied and saved as text. Double-clicking a finding says where it
// is, and for one of the map file which instruction it is; nothing else
// opens.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "core/check/check.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace chartis {

class Dialogs;

class CheckWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CheckWindow(Dialogs &dialogs, QWidget *parent = nullptr);

    // Fills the report with the findings of the files `checked` and shows it.
    void ShowFindings(std::vector<Finding> findings, const QStringList &checked);
    const std::vector<Finding> &Findings() const { return findings_; }
    // The full paths of the files checked, the map file last when it was
    // one: the report is offered beside the last, under a name that no
    // file has, and is never written over one of them.
    void SetInputs(const QStringList &paths) { inputs_ = paths; }
    // The name the report's save dialog offers.
    QString OfferedReportPath() const;
    // What double-clicking the finding in `row` says.
    QString Explanation(int row) const;

signals:
    // The user asked to convert the coordinate list at `path` with the
    // import: a finding said it is a spreadsheet's export.
    void ImportRequested(const QString &path);
    // A finding of the map file was double-clicked: its instruction (from 1).
    void InstructionChosen(size_t number);

private slots:
    void CopyReport();
    void SaveReport();
    void ExplainRow(int row);
    void ShowDetail(int row);

private:
    Dialogs &dialogs_;
    std::vector<Finding> findings_;
    QLabel *summary_ = nullptr;
    QTableWidget *table_ = nullptr;
    QLabel *detail_ = nullptr; // the selected finding's whole text
    QLabel *where_ = nullptr;
    QPushButton *copy_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *close_ = nullptr;
    QPushButton *import_ = nullptr; // shown for a decimal comma or semicolons in the list
    QString importPath_;
    QStringList inputs_;
};

} // namespace chartis
