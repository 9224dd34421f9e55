// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/checkwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "core/io/fileio.h"
#include "core/text/utf8.h"
#include "ui/dialogs.h"
#include "ui/qtext.h"
#include "ui/runcommand.h"

namespace chartis {

namespace {

// Shows the findings of a file check in a sorted table, with a summary above and the chosen
// finding explained below, and gives the same findings out as text. ShowFindings sorts findings_
// before it fills the table, so row n of the table is findings_[n], and the slots find a finding
// by its row alone. SetInputs has to come before ShowFindings, since inputs_ decides the order of
// the files; it also gives the report its name and the list of files it must not replace.
// Selecting a row goes through ShowDetail to detail_, double-clicking through ExplainRow to
// where_.
enum Column { FileColumn, LineColumn, ColumnColumn, SeverityColumn, MessageColumn, ColumnCount };

QString PathOf(const Finding &finding) { return FromUtf8(PathText(finding.File)); }
QString NameOf(const Finding &finding) { return QFileInfo(PathOf(finding)).fileName(); }

// The item has no owner until the caller hands it to setItem, which makes the table its owner. The
// flags leave out editing, so a cell can be selected but not changed.
QTableWidgetItem *Cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

// With a parent the window is a tool window that belongs to it; without one it is an ordinary
// window of its own.
CheckWindow::CheckWindow(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, parent ? Qt::Tool : Qt::Window), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("CheckWindow"));
    setWindowTitle(QString::fromUtf8("Έλεγχος αρχείων"));

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    // A QLabel otherwise guesses the format, and a file name or message that looks like markup
    // would be drawn as rich text. The other two labels are set the same way.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("Findings"));
    table_->setHorizontalHeaderLabels({QString::fromUtf8("Αρχείο"), QString::fromUtf8("Γραμμή"),
                                       QString::fromUtf8("Στήλη"), QString::fromUtf8("Σοβαρότητα"),
                                       QString::fromUtf8("Τι σημαίνει και πώς διορθώνεται")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line a row; the whole text of the selected finding is below the table.
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = table_->horizontalHeader();
    header->setSectionResizeMode(MessageColumn, QHeaderView::Stretch);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths and the row height are measured in the table's own font, so they follow its size.
    // A row is one and a half text heights: a height of 16 gives 24.
    const QFontMetrics metrics(table_->font());
    const int padding = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + metrics.height() / 2);
    table_->setColumnWidth(FileColumn, metrics.horizontalAdvance(QStringLiteral("lofos-kampos.img")) + padding);
    table_->setColumnWidth(LineColumn, metrics.horizontalAdvance(QString::fromUtf8("Γραμμή")) + padding);
    table_->setColumnWidth(ColumnColumn, metrics.horizontalAdvance(QString::fromUtf8("Στήλη")) + padding);
    table_->setColumnWidth(SeverityColumn, metrics.horizontalAdvance(QString::fromUtf8("προειδοποίηση")) + padding);
    // The text is set first, for whichever finding was hit; the signal follows only for a finding
    // with an instruction number, as 0 means it belongs to no instruction. The row is checked here
    // again because ExplainRow's own check does not stop this code.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        ExplainRow(row);
        if (row >= 0 && static_cast<size_t>(row) < findings_.size()
            && findings_[static_cast<size_t>(row)].Instruction > 0)
            emit InstructionChosen(static_cast<size_t>(findings_[static_cast<size_t>(row)].Instruction));
    });
    // Activating an item, with Enter for example, explains it too but does not emit
    // InstructionChosen.
    connect(table_, &QTableWidget::itemActivated, this, [this](QTableWidgetItem *item) { ExplainRow(item->row()); });

    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("Detail"));
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detail_->setFrameShape(QFrame::StyledPanel);
    detail_->setMargin(4);
    detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the new row is taken from the signal's four numbers. It is -1 when no cell is current,
    // and ShowDetail then clears the label.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { ShowDetail(row); });

    where_ = new QLabel(this);
    where_->setObjectName(QStringLiteral("Where"));
    where_->setTextFormat(Qt::PlainText);
    where_->setWordWrap(true);
    where_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where_->setText(QString::fromUtf8("Διπλό κλικ σε ένα εύρημα λέει πού βρίσκεται."));

    copy_ = new QPushButton(QString::fromUtf8("Αντιγραφή"), this);
    copy_->setObjectName(QStringLiteral("Copy"));
    copy_->setShortcut(QKeySequence::Copy);
    copy_->setToolTip(QString::fromUtf8("Αντιγράφει όλη την αναφορά ως κείμενο (Ctrl+C)"));
    save_ = new QPushButton(QString::fromUtf8("Αποθήκευση ως κείμενο…"), this);
    save_->setObjectName(QStringLiteral("Save"));
    save_->setShortcut(QKeySequence::Save);
    close_ = new QPushButton(QString::fromUtf8("Κλείσιμο"), this);
    close_->setObjectName(QStringLiteral("Close"));
    // A plain QWidget does not close on Escape as a QDialog does, so the button's shortcut
    // provides it.
    close_->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(copy_, &QPushButton::clicked, this, &CheckWindow::CopyReport);
    connect(save_, &QPushButton::clicked, this, &CheckWindow::SaveReport);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    import_ = new QPushButton(QString::fromUtf8("Εισαγωγή σημείων…"), this);
    import_->setObjectName(QStringLiteral("ImportOffer"));
    import_->setToolTip(QString::fromUtf8("Μετατρέπει το αρχείο συντεταγμένων στη μορφή του προγράμματος"));
    import_->hide();
    // importPath_ is read at the click, not when the connection is made, so the signal carries the
    // path from the latest ShowFindings.
    connect(import_, &QPushButton::clicked, this, [this] { emit ImportRequested(importPath_); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addWidget(save_);
    buttons->addWidget(import_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(table_, 1);
    layout->addWidget(detail_);
    layout->addWidget(where_);
    layout->addLayout(buttons);
    resize(980, 460);
}

void CheckWindow::ShowFindings(std::vector<Finding> findings, const QStringList &checked)
{
    findings_ = std::move(findings);
    // Errors first, then warnings, then information; each in the order of
    // the files as they were given, and by line and column within a file.
    auto fileRank = [this](const Finding &finding) {
        // The rank is the file's place in inputs_, found by comparing the path texts. A file that
        // is not listed there ranks after the others: with three inputs the ranks are 0 to 2, and
        // it gets 3.
        const qsizetype at = inputs_.indexOf(FromPath(finding.File));
        return at < 0 ? inputs_.size() : at;
    };
    // The tuples compare from left to right, so the line counts only within one level and one
    // file. The first key is the numeric value of Severity, so reordering that enum reorders the
    // report. Findings equal in all four keys keep the order they came in.
    std::stable_sort(findings_.begin(), findings_.end(), [&](const Finding &a, const Finding &b) {
        return std::tuple(static_cast<int>(a.Level), fileRank(a), a.Line, a.Column)
               < std::tuple(static_cast<int>(b.Level), fileRank(b), b.Line, b.Column);
    });
    QString summary = QString::fromUtf8("Έλεγχος των αρχείων: ") + checked.join(QStringLiteral(", "))
                      + QStringLiteral(". ");
    if (findings_.empty())
        summary += QString::fromUtf8("Ο έλεγχος δεν βρήκε τίποτα να διορθωθεί.");
    else
        summary += FromUtf8(FindingsSummary(findings_)) + QLatin1Char('.');
    summary_->setText(summary);

    table_->clearContents();
    table_->setRowCount(static_cast<int>(findings_.size()));
    QFont bold = table_->font();
    bold.setBold(true);
    for (int row = 0; row < table_->rowCount(); ++row) {
        const Finding &finding = findings_[static_cast<size_t>(row)];
        auto *file = Cell(NameOf(finding));
        file->setToolTip(PathOf(finding));
        table_->setItem(row, FileColumn, file);
        // A line or column of 0 means the finding has no such position, and the cell stays empty.
        table_->setItem(row, LineColumn, Cell(finding.Line > 0 ? QString::number(finding.Line) : QString()));
        table_->setItem(row, ColumnColumn, Cell(finding.Column > 0 ? QString::number(finding.Column) : QString()));
        auto *severity = Cell(FromUtf8(SeverityText(finding.Level)));
        if (finding.Level == Severity::Error)
            severity->setFont(bold);
        table_->setItem(row, SeverityColumn, severity);
        const QString text = FromUtf8(EscapedControls(finding.Message));
        auto *message = Cell(text);
        message->setToolTip(text);
        table_->setItem(row, MessageColumn, message);
    }
    // A spreadsheet's list: the import converts it.
    importPath_.clear();
    // A semicolon counts only outside an instruction. When several findings match, the last in
    // sorted order gives the path; when none does, the path stays empty and the button is hidden.
    for (const auto &finding : findings_)
        if (finding.Kind == "decimal-comma" || (finding.Kind == "semicolon" && finding.Instruction == 0))
            importPath_ = PathOf(finding);
    import_->setVisible(!importPath_.isEmpty());
    if (!findings_.empty())
        table_->selectRow(0);
    // Selecting row 0 emits no change if it was already current from the last report, so the
    // detail is refreshed here directly. With no findings the current row is -1 and the old text
    // is cleared.
    ShowDetail(table_->currentRow());
    where_->setText(QString::fromUtf8("Διπλό κλικ σε ένα εύρημα λέει πού βρίσκεται."));
    show();
    // The window may already be open behind another one, where show() alone would not bring it
    // forward.
    raise();
    activateWindow();
}

QString CheckWindow::Explanation(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= findings_.size())
        return {};
    const Finding &finding = findings_[static_cast<size_t>(row)];
    const QString file = QString::fromUtf8("«") + NameOf(finding) + QString::fromUtf8("»");
    const QString place = finding.Line > 0
                              ? QString::fromUtf8("γραμμή %1, στήλη %2").arg(finding.Line).arg(finding.Column)
                              : QString();
    if (finding.Instruction > 0)
        return QString::fromUtf8("Εντολή %1 του αρχείου χάρτη %2 (%3): %4")
            .arg(finding.Instruction)
            .arg(file, place, FromUtf8(finding.InstructionText));
    if (finding.Line > 0)
        return QString::fromUtf8("Στο αρχείο %1, %2.").arg(file, place);
    return QString::fromUtf8("Αφορά όλο το αρχείο %1.").arg(file);
}

void CheckWindow::ExplainRow(int row) { where_->setText(Explanation(row)); }

void CheckWindow::ShowDetail(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= findings_.size()) {
        detail_->clear();
        return;
    }
    const Finding &finding = findings_[static_cast<size_t>(row)];
    detail_->setText(FromUtf8(SeverityText(finding.Level)) + QStringLiteral(": ")
                     + FromUtf8(EscapedControls(finding.Message)));
}

void CheckWindow::CopyReport()
{
    // Built from findings_ and not from the selection, so the whole report is copied, in the
    // table's order.
    QApplication::clipboard()->setText(FromUtf8(FindingsText(findings_)));
    where_->setText(QString::fromUtf8("Η αναφορά αντιγράφηκε ως κείμενο."));
}

QString CheckWindow::OfferedReportPath() const
{
    const QFileInfo last(inputs_.isEmpty() ? QString() : inputs_.constLast());
    const QString remembered = QSettings(QStringLiteral("chartis"), QStringLiteral("chartis"))
                                   .value(QStringLiteral("folders/report"))
                                   .toString();
    // The folder of the last saved report goes before that of the last input; with neither, the
    // folder stays empty.
    const QString folder = !remembered.isEmpty() ? remembered : inputs_.isEmpty() ? QString() : last.absolutePath();
    const QString base = inputs_.isEmpty() ? QString::fromUtf8("έλεγχος")
                                           : last.completeBaseName() + QString::fromUtf8("-έλεγχος");
    // Without a folder the bare name is returned, as a leading slash would point to the root.
    auto in = [&folder](const QString &name) { return folder.isEmpty() ? name : folder + QLatin1Char('/') + name; };
    QString offered = in(base + QStringLiteral(".txt"));
    // Counts up to the first free name: if the plain name and "-2" exist, "-3" is offered.
    for (int k = 2; QFileInfo::exists(offered); ++k)
        offered = in(base + QStringLiteral("-%1.txt").arg(k));
    return offered;
}

void CheckWindow::SaveReport()
{
    const QString path = dialogs_.ChooseSaveFile(QStringLiteral("Text Files|*.txt|All Files|*.*"), OfferedReportPath(),
                                                 this);
    if (path.isEmpty())
        return;
    // Never over a file that was checked: the report would take its place.
    const QFileInfo target(path);
    for (const QString &input : inputs_) {
        const QFileInfo checked(input);
        // The absolute paths catch the same name even when the file is gone; the canonical ones
        // catch a link to it. A canonical path is empty for a missing file, so without the
        // exists() checks two missing files would count as the same.
        if (target.absoluteFilePath() == checked.absoluteFilePath()
            || (target.exists() && checked.exists() && target.canonicalFilePath() == checked.canonicalFilePath())) {
            dialogs_.ShowMessage(QString::fromUtf8("Το «%1» είναι ένα από τα αρχεία που ελέγχθηκαν· η αναφορά "
                                                   "γράφεται σε άλλο αρχείο. Διάλεξε άλλο όνομα.")
                                     .arg(target.fileName()),
                                 this);
            return;
        }
    }
    const std::string text = FindingsText(findings_);
    // When the command fails, neither the confirmation nor the remembered folder changes.
    if (!RunCommand(dialogs_, this, [&] { WriteWholeFile(ToPath(path), text, FileRole::Report); }))
        return;
    where_->setText(QString::fromUtf8("Η αναφορά αποθηκεύτηκε στο «%1».").arg(path));
    // The next report is offered in the same folder.
    QSettings(QStringLiteral("chartis"), QStringLiteral("chartis"))
        .setValue(QStringLiteral("folders/report"), target.absolutePath());
}

} // namespace chartis
