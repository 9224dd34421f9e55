// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/instructionwindow.h"

#include <QBrush>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "core/map/recordedrun.h"
#include "ui/qtext.h"

namespace chartis {

namespace {

// Shows the instructions of a recorded run as a table and lets the user step through the drawing.
// InstructionModel reads straight from the run, which it does not own, and InstructionWindow keeps
// the current step. Buttons and keys go through Choose, which merely emits StepChosen; the step
// moves when SetStep is called, which also selects the row and updates the text and buttons.
// Instructions count from 1 and rows from 0, and step 0 means that nothing is drawn yet.
const QColor FailingColour(190, 0, 0);

} // namespace

// ------------------------------------------------------------------ model

InstructionModel::InstructionModel(QObject *parent) : QAbstractTableModel(parent) {}

// The pointer is changed between begin and end, because rowCount and data read run_ at once. The
// run must stay alive until another run or null replaces it here.
void InstructionModel::SetRun(const RecordedRun *run)
{
    beginResetModel();
    run_ = run;
    endResetModel();
}

// One row for each step, none without a run. The cap keeps a larger count within the int that Qt
// expects.
int InstructionModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !run_)
        return 0;
    return static_cast<int>(std::min<size_t>(run_->StepCount(), std::numeric_limits<int>::max()));
}

int InstructionModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant InstructionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Number: return QString::fromUtf8("Α/Α");
    case Line: return QString::fromUtf8("Γραμμή");
    case Code: return QString::fromUtf8("Κωδικός");
    case Mode: return QString::fromUtf8("Στυλ/σύμβολο");
    case First: return QString::fromUtf8("Πρώτο");
    case Second: return QString::fromUtf8("Δεύτερο");
    case Description: return QString::fromUtf8("Περιγραφή");
    default: return {};
    }
}

// Answers by role, and the order of the tests matters: colour and tool tips come before the return
// for other roles.
QVariant InstructionModel::data(const QModelIndex &index, int role) const
{
    if (!run_ || !index.isValid())
        return {};
    // Row 0 is instruction 1; the run's own methods all take the number counted from 1.
    const auto number = static_cast<size_t>(index.row()) + 1;
    const bool failing = number == run_->FailingInstruction();
    if (role == Qt::ForegroundRole)
        return failing ? QVariant(QBrush(FailingColour)) : QVariant();
    // Tested before the description's tip, so on the failing row the reason for the failure shows
    // in every column.
    if (role == Qt::ToolTipRole && failing && run_->RunFailure())
        return QString::fromUtf8(run_->RunFailure()->Text());
    // A long description is cut at the column's edge.
    if (role == Qt::ToolTipRole && index.column() == Description)
        return data(index, Qt::DisplayRole);
    if (role == Qt::TextAlignmentRole)
        return index.column() == Description || index.column() == Code ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // With 12 whole instructions and 13 steps, row 12 is number 13 and lands here. It must return
    // before the lookup below, as no recorded instruction exists for it. Line and description come
    // from RunFailure, which must be there for such a row.
    if (number > run_->InstructionCount()) {
        // The one the file did not give whole: only where it stopped.
        switch (index.column()) {
        case Number: return QString::number(number);
        case Line: return QString::number(run_->RunFailure()->Line());
        case Description: return FromUtf8(UnreadInstructionDescription(*run_->RunFailure()));
        default: return QString();
        }
    }
    const RecordedInstruction &instruction = run_->Instruction(number);
    switch (index.column()) {
    case Number: return QString::number(number);
    case Line: return QString::number(instruction.Place.Line);
    case Code: return FromUtf8(run_->Code(number));
    case Mode: return QString::number(instruction.Mode);
    case First: return QString::number(instruction.FirstPoint);
    case Second: return QString::number(instruction.SecondPoint);
    case Description: return FromUtf8(InstructionDescription(*run_, number));
    default: return {};
    }
}

// ----------------------------------------------------------------- window

InstructionWindow::InstructionWindow(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("InstructionWindow"));
    setWindowTitle(QString::fromUtf8("Εντολές χάρτη"));

    model_ = new InstructionModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("Instructions"));
    // Must come before the connection to selectionModel below, because setModel gives the view a
    // new selection model.
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Fixed row heights and column widths: a list of 10^5 rows is laid out
    // without measuring each.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    const int digit = table_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths in digits, one for each column before Description. The wider of digits and caption
    // wins: at 7 pixels a digit, 6 digits need 54, but a caption of 60 pixels needs 76.
    const int widths[] = {6, 6, 7, 6, 6, 6};
    for (int column = 0; column < InstructionModel::Description; ++column)
        table_->setColumnWidth(column, std::max(widths[column] * digit + 12,
                                                table_->fontMetrics().horizontalAdvance(
                                                    model_->headerData(column, Qt::Horizontal).toString())
                                                    + 16));
    table_->horizontalHeader()->setStretchLastSection(true);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Reports the number counted from 1, with 0 for no current row.
                emit InstructionSelected(current.isValid() ? static_cast<size_t>(current.row()) + 1 : 0);
            });

    auto button = [this](const char *name, const char *caption) {
        auto *created = new QPushButton(QString::fromUtf8(caption), this);
        created->setObjectName(QString::fromLatin1(name));
        created->setAutoDefault(false);
        return created;
    };
    first_ = button("First", "Αρχή");
    previous_ = button("Previous", "Προηγούμενη");
    next_ = button("Next", "Επόμενη");
    all_ = button("All", "Όλες");
    stepLabel_ = new QLabel(this);
    stepLabel_->setObjectName(QStringLiteral("StepLabel"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    connect(first_, &QPushButton::clicked, this, [this] { Choose(0); });
    // step_ is unsigned, so 0 - 1 would wrap round to a huge number; at the start this stays 0.
    connect(previous_, &QPushButton::clicked, this, [this] { Choose(step_ > 0 ? step_ - 1 : 0); });
    connect(next_, &QPushButton::clicked, this, [this] { Choose(std::min(step_ + 1, Steps())); });
    connect(all_, &QPushButton::clicked, this, [this] { Choose(Steps()); });
    // The keys step wherever the focus is in this window, the list too.
    const std::pair<Qt::Key, QPushButton *> keys[] = {
        {Qt::Key_Home, first_}, {Qt::Key_Left, previous_}, {Qt::Key_Right, next_}, {Qt::Key_End, all_}};
    for (const auto &[key, target] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        // Going through click means that a disabled button ignores its key too, so Left does
        // nothing at step 0 and Right nothing at the last step.
        connect(shortcut, &QShortcut::activated, target, &QPushButton::click);
    }

    auto *buttons = new QHBoxLayout;
    for (QPushButton *each : {first_, previous_, next_, all_})
        buttons->addWidget(each);
    buttons->addSpacing(12);
    buttons->addWidget(stepLabel_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status_);

    resize(900, 360);
    // Must come last: it ends in ShowStepText, which needs the label and all four buttons. It
    // leaves the window empty and the buttons disabled.
    SetRun(nullptr);
}

size_t InstructionWindow::Steps() const { return run_ ? run_->StepCount() : 0; }

// Starts with the whole run shown as drawn. Nothing is emitted by this method itself, and the
// model's reset drops the table's selection.
void InstructionWindow::SetRun(const RecordedRun *run)
{
    run_ = run;
    model_->SetRun(run);
    step_ = Steps();
    ShowStepText();
}

// Asks for a step without taking it: step_ stays as it is until SetStep is called. Without a
// started run the wish is dropped.
void InstructionWindow::Choose(size_t k)
{
    if (run_ && run_->Started())
        emit StepChosen(k);
}

// A step beyond the end is cut to the last one. Select then tells listeners of the new row through
// the table's selection model.
void InstructionWindow::SetStep(size_t k)
{
    step_ = std::min(k, Steps());
    ShowStepText();
    Select(step_);
}

void InstructionWindow::ShowStepText()
{
    const size_t steps = Steps();
    // The Greek locale groups the digits, so step 12345 reads 12.345. Passing both numbers to one
    // arg call fills the two places together.
    stepLabel_->setText(
        run_ && run_->Started()
            ? QString::fromUtf8("Βήμα %1 από %2")
                  .arg(QLocale(QLocale::Greek, QLocale::Greece).toString(static_cast<qulonglong>(step_)),
                       QLocale(QLocale::Greek, QLocale::Greece).toString(static_cast<qulonglong>(steps)))
            : QString());
    // A started run without steps leaves all four buttons disabled, as step_ and steps are both 0.
    const bool active = run_ && run_->Started();
    first_->setEnabled(active && step_ > 0);
    previous_->setEnabled(active && step_ > 0);
    next_->setEnabled(active && step_ < steps);
    all_->setEnabled(active && step_ < steps);
}

// Takes a number counted from 1; 0 or one past the last row clears the selection.
void InstructionWindow::Select(size_t number)
{
    if (number == 0 || number > static_cast<size_t>(model_->rowCount())) {
        table_->selectionModel()->clearSelection();
        table_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        // Emitted by hand, because the selection model reports nothing when no row was current
        // before.
        emit InstructionSelected(0);
        return;
    }
    const QModelIndex index = model_->index(static_cast<int>(number - 1), 0);
    // Choosing the row that is already current changes nothing and so emits no
    // InstructionSelected; the table still scrolls to it.
    table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(index);
}

// Gives the current row in the same count that Select takes, so 0 means none.
size_t InstructionWindow::Selected() const
{
    const QModelIndex current = table_->selectionModel()->currentIndex();
    return current.isValid() ? static_cast<size_t>(current.row()) + 1 : 0;
}

void InstructionWindow::SetStatus(const QString &text) { status_->setText(text); }

// Closed is emitted from within the close event, so listeners run before the window is hidden.
void InstructionWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit Closed();
}

} // namespace chartis
