// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// «Εντολές χάρτη»: a window of its own beside the map window that lists the
// map file's instructions as the drawing run read them, with what each
// one is, and steps through the drawing: «Αρχή», «Προηγούμενη»,
// «Επόμενη», «Όλες» and the keys Home, Left, Right, End. The window only
// shows and asks; whoever owns it draws the step it asks for.

#include <QAbstractTableModel>
#include <QWidget>

#include <cstddef>

class QLabel;
class QPushButton;
class QTableView;

namespace chartis {

class RecordedRun;

// The rows: number, line, code, mode, first and second point, description.
class InstructionModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Line, Code, Mode, First, Second, Description, Columns };
    explicit InstructionModel(QObject *parent = nullptr);

    void SetRun(const RecordedRun *run);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const RecordedRun *run_ = nullptr;
};

class InstructionWindow : public QWidget
{
    Q_OBJECT

public:
    explicit InstructionWindow(QWidget *parent = nullptr);

    // A new run; the step shown is its last.
    void SetRun(const RecordedRun *run);
    // Step k is shown (0 to the run's StepCount()); its instruction is selected.
    void SetStep(size_t k);
    size_t Step() const { return step_; }
    size_t Steps() const;
    // Instruction `number` (from 1) is selected and scrolled to; 0: none.
    void Select(size_t number);
    size_t Selected() const;
    // A line under the list: the run's outcome or a note.
    void SetStatus(const QString &text);

    QTableView *Table() { return table_; }
    InstructionModel *Model() { return model_; }
    QLabel *StatusLabel() { return status_; }
    QLabel *StepLabel() { return stepLabel_; }

signals:
    void StepChosen(size_t k);
    void InstructionSelected(size_t number); // 0: none
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Choose(size_t k);
    void ShowStepText();

    const RecordedRun *run_ = nullptr;
    size_t step_ = 0;
    InstructionModel *model_ = nullptr;
    QTableView *table_ = nullptr;
    QPushButton *first_ = nullptr;
    QPushButton *previous_ = nullptr;
    QPushButton *next_ = nullptr;
    QPushButton *all_ = nullptr;
    QLabel *stepLabel_ = nullptr;
    QLabel *status_ = nullptr;
};

} // namespace chartis
