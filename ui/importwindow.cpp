// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/importwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "core/text/utf8.h"
#include "ui/dialogs.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/runcommand.h"

namespace chartis {

namespace {

// Lets the user turn a point file into a coordinate list and, on request, a map file. Request
// gathers the widgets into an ImportRequest; Refresh feeds its input and settings to
// PreviewImport, and ShowPreview puts the outcome into the table and the first entries of the
// choices. Import takes a fresh request, asks before existing outputs are replaced, runs
// ImportPoints under a progress display and hands over to ShowResult. The widgets hold the
// settings; preview_ and result_ keep the last outcomes and must be filled before their Show
// method reads them. An accepted offer leaves through FilesChosen.
enum Column { LineColumn, NameColumn, XColumn, YColumn, ElevationColumn, CodeColumn, ProblemColumn, ColumnCount };

// The item has no owner until QTableWidget::setItem takes it, so a caller must put it into a
// table. Leaving out ItemIsEditable keeps the cell selectable but not editable.
QTableWidgetItem *Cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QLineEdit *PathEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton *ChooseButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(QString::fromUtf8("Επιλογή…"), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Adding the two widgets to the layout makes `row` their parent, so whatever parent they were
// created with no longer counts.
QWidget *Row(QWidget *parent, QWidget *edit, QWidget *button)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

// `Enum` must be the type whose values were stored as int in this box's item data; nothing checks
// that the two match.
template <typename Enum> Enum Chosen(const QComboBox *box) { return static_cast<Enum>(box->currentData().toInt()); }

// The first entry of each choice says what «Αυτόματα» found.
void ShowGuess(QComboBox *box, const QString &guessed)
{
    // Only the text of entry 0 changes. Its data stays the Auto value, so Chosen still returns
    // Auto however the entry reads.
    box->setItemText(0, guessed.isEmpty() ? QString::fromUtf8("Αυτόματα")
                                          : QString::fromUtf8("Αυτόματα (%1)").arg(guessed));
}

// Auto gives an empty string, which ShowGuess turns into the plain «Αυτόματα» without brackets.
QString SeparatorShown(FieldSeparator separator)
{
    switch (separator) {
    case FieldSeparator::Comma: return QString::fromUtf8("κόμμα");
    case FieldSeparator::Semicolon: return QString::fromUtf8("ερωτηματικό");
    case FieldSeparator::Tab: return QString::fromUtf8("στηλοθέτης");
    case FieldSeparator::Blanks: return QString::fromUtf8("κενά");
    case FieldSeparator::Auto: break;
    }
    return {};
}

QString ColumnsShown(ColumnOrder order)
{
    return order == ColumnOrder::Gsi ? QStringLiteral("GSI") : FromUtf8(ColumnOrderName(order));
}

} // namespace

ImportWindow::ImportWindow(Dialogs &dialogs, QWidget *parent) : QDialog(parent), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("ImportWindow"));
    setWindowTitle(QString::fromUtf8("Εισαγωγή σημείων"));
    setWindowModality(Qt::ApplicationModal);

    input_ = PathEdit(this, "Input");
    input_->setReadOnly(true);
    auto *chooseInput = ChooseButton(this, "ChooseInput");
    connect(chooseInput, &QPushButton::clicked, this, &ImportWindow::ChooseInput);

    // Builds one choice box: the shown text with the enum value as item data. The Auto entry must
    // come first in each list, because ShowGuess rewrites entry 0.
    auto combo = [this](const char *name, std::initializer_list<std::pair<const char *, int>> entries) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        for (const auto &[text, value] : entries)
            box->addItem(QString::fromUtf8(text), value);
        // `activated` comes from the user's choice and not from changes made in code, so the texts
        // that ShowPreview sets do not start another Refresh.
        connect(box, &QComboBox::activated, this, &ImportWindow::Refresh);
        return box;
    };
    columns_ = combo("Columns", {{"Αυτόματα", int(ColumnOrder::Auto)},
                                 {"PNEZD: αριθμός, Y, X, υψόμετρο, περιγραφή", int(ColumnOrder::PNEZD)},
                                 {"PENZD: αριθμός, X, Y, υψόμετρο, περιγραφή", int(ColumnOrder::PENZD)},
                                 {"PNEZ: αριθμός, Y, X, υψόμετρο", int(ColumnOrder::PNEZ)},
                                 {"PENZ: αριθμός, X, Y, υψόμετρο", int(ColumnOrder::PENZ)},
                                 {"NEZ: Y, X, υψόμετρο", int(ColumnOrder::NEZ)},
                                 {"ENZ: X, Y, υψόμετρο", int(ColumnOrder::ENZ)},
                                 {"GSI-8 / GSI-16", int(ColumnOrder::Gsi)}});
    separator_ = combo("Separator", {{"Αυτόματα", int(FieldSeparator::Auto)},
                                     {"κόμμα (,)", int(FieldSeparator::Comma)},
                                     {"ερωτηματικό (;)", int(FieldSeparator::Semicolon)},
                                     {"στηλοθέτης (tab)", int(FieldSeparator::Tab)},
                                     {"κενά", int(FieldSeparator::Blanks)}});
    decimal_ = combo("Decimal", {{"Αυτόματα", int(DecimalMark::Auto)},
                                 {"τελεία (.)", int(DecimalMark::Point)},
                                 {"κόμμα (,)", int(DecimalMark::Comma)}});
    encoding_ = combo("Encoding", {{"Αυτόματα", int(TextEncoding::Auto)},
                                   {"UTF-8", int(TextEncoding::Utf8)},
                                   {"Windows-1253 (ελληνικά)", int(TextEncoding::Windows1253)}});
    skip_ = new QSpinBox(this);
    skip_->setObjectName(QStringLiteral("Skip"));
    // -1 is the minimum and so the value that shows the special text; it stands for automatic. 0
    // remains a choice of its own: no heading lines.
    skip_->setRange(-1, 1000);
    skip_->setValue(-1);
    skip_->setSpecialValueText(QString::fromUtf8("Αυτόματα"));
    // Unlike `activated`, valueChanged also follows setValue. Connecting after the starting value
    // is set keeps that first change from calling Refresh.
    connect(skip_, &QSpinBox::valueChanged, this, &ImportWindow::Refresh);

    auto *settings = new QFormLayout;
    settings->addRow(QString::fromUtf8("Αρχείο σημείων:"), Row(this, input_, chooseInput));
    settings->addRow(QString::fromUtf8("Στήλες:"), columns_);
    settings->addRow(QString::fromUtf8("Διαχωριστικό:"), separator_);
    settings->addRow(QString::fromUtf8("Υποδιαστολή:"), decimal_);
    settings->addRow(QString::fromUtf8("Κωδικοποίηση:"), encoding_);
    settings->addRow(QString::fromUtf8("Γραμμές επικεφαλίδας:"), skip_);

    guesses_ = new QLabel(this);
    guesses_->setObjectName(QStringLiteral("Guesses"));
    guesses_->setTextFormat(Qt::PlainText);
    guesses_->setWordWrap(true);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("Preview"));
    table_->setHorizontalHeaderLabels({QString::fromUtf8("Γραμμή"), QString::fromUtf8("Σημείο"), QStringLiteral("X"),
                                       QStringLiteral("Y"), QString::fromUtf8("Υψόμετρο"), QString::fromUtf8("Κωδικός"),
                                       QString::fromUtf8("Πρόβλημα")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The reason for a bad row is the longest text, so its column takes the width that the others
    // leave.
    table_->horizontalHeader()->setSectionResizeMode(ProblemColumn, QHeaderView::Stretch);

    list_ = PathEdit(this, "List");
    auto *chooseList = ChooseButton(this, "ChooseList");
    connect(chooseList, &QPushButton::clicked, this, &ImportWindow::ChooseList);
    makeMap_ = new QCheckBox(QString::fromUtf8("Αρχείο χάρτη από τους κωδικούς πεδίου"), this);
    makeMap_->setObjectName(QStringLiteral("MakeMap"));
    map_ = PathEdit(this, "MapFile");
    auto *chooseMap = ChooseButton(this, "ChooseMap");
    connect(chooseMap, &QPushButton::clicked, this, &ImportWindow::ChooseMap);
    codes_ = PathEdit(this, "Codes");
    codes_->setPlaceholderText(QString::fromUtf8("ο πίνακας του προγράμματος (examples/kodikoi.txt)"));
    auto *chooseCodes = ChooseButton(this, "ChooseCodes");
    connect(chooseCodes, &QPushButton::clicked, this, &ImportWindow::ChooseCodes);
    skipBad_ = new QCheckBox(QString::fromUtf8("Παράλειψη των γραμμών που δεν εισάγονται (γράφονται στην αναφορά)"),
                             this);
    skipBad_->setObjectName(QStringLiteral("SkipBad"));
    // Keeps the map and code table fields in step with the check box. The two buttons are captured
    // as pointers, which stay valid because they are children of this window.
    auto enableMap = [this, chooseMap, chooseCodes](bool on) {
        map_->setEnabled(on);
        chooseMap->setEnabled(on);
        codes_->setEnabled(on);
        chooseCodes->setEnabled(on);
    };
    connect(makeMap_, &QCheckBox::toggled, this, enableMap);
    // `toggled` reports changes only, and the box starts unchecked, so the first state has to be
    // set by hand.
    enableMap(false);

    auto *outputs = new QFormLayout;
    outputs->addRow(QString::fromUtf8("Κατάλογος συντεταγμένων:"), Row(this, list_, chooseList));
    outputs->addRow(makeMap_);
    outputs->addRow(QString::fromUtf8("Αρχείο χάρτη:"), Row(this, map_, chooseMap));
    outputs->addRow(QString::fromUtf8("Πίνακας κωδικών:"), Row(this, codes_, chooseCodes));
    outputs->addRow(skipBad_);

    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("Report"));
    report_->setReadOnly(true);
    names_ = new QTableWidget(0, 3, this);
    names_->setObjectName(QStringLiteral("Names"));
    names_->setHorizontalHeaderLabels(
        {QString::fromUtf8("Νέος αριθμός"), QString::fromUtf8("Παλιό όνομα"), QString::fromUtf8("Γραμμή")});
    names_->verticalHeader()->hide();
    names_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    names_->horizontalHeader()->setStretchLastSection(true);
    auto *results = new QSplitter(Qt::Horizontal, this);
    results->addWidget(report_);
    results->addWidget(names_);
    // Extra width is shared 3 to 1 between the report and the table of names.
    results->setStretchFactor(0, 3);
    results->setStretchFactor(1, 1);

    import_ = new QPushButton(QString::fromUtf8("Εισαγωγή"), this);
    import_->setObjectName(QStringLiteral("ImportButton"));
    // Enter in a path field runs the import. A focused «Επιλογή…» button still takes Enter for
    // itself, since buttons in a dialog are auto-default.
    import_->setDefault(true);
    connect(import_, &QPushButton::clicked, this, &ImportWindow::Import);
    auto *close = new QPushButton(QString::fromUtf8("Κλείσιμο"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(import_);
    buttons->addWidget(close);

    // The form and button layouts were made without a parent; adding them here gives them to the
    // window's layout, which then owns them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(guesses_);
    layout->addWidget(table_, 3);
    layout->addLayout(outputs);
    layout->addWidget(results, 2);
    layout->addLayout(buttons);
    resize(980, 760);
}

// Clears the report, names and result of an earlier import, but not the paths or settings. If the
// user then cancels the file dialog, the former input is still in place.
void ImportWindow::Open(const QString &input)
{
    report_->clear();
    names_->setRowCount(0);
    result_ = {};
    // The window is shown before the file is chosen or read, so messages from that work appear
    // over a visible window.
    show();
    raise();
    activateWindow();
    if (input.isEmpty())
        ChooseInput();
    else
        SetInput(input);
}

void ImportWindow::SetInput(const QString &input)
{
    input_->setText(input);
    const QFileInfo info(input);
    // A list beside the file, under a name that is not the file's own.
    QString list = info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
    // For an input points.txt the first proposal is the input itself, so the list becomes
    // points-list.txt. Without this step the import would be aimed at its own source.
    if (QFileInfo(list) == info)
        list = info.dir().filePath(info.completeBaseName() + QStringLiteral("-list.txt"));
    list_->setText(list);
    map_->setText(info.dir().filePath(info.completeBaseName() + QStringLiteral(".img")));
    Refresh();
}

// Reads the widgets anew at each call, so the caller gets a snapshot that later changes in the
// window do not touch.
ImportRequest ImportWindow::Request() const
{
    ImportRequest request;
    request.Input = ToPath(input_->text());
    request.List = ToPath(list_->text());
    request.Settings.Columns = Chosen<ColumnOrder>(columns_);
    request.Settings.Separator = Chosen<FieldSeparator>(separator_);
    request.Settings.Decimal = Chosen<DecimalMark>(decimal_);
    request.Settings.Encoding = Chosen<TextEncoding>(encoding_);
    request.Settings.Skip = skip_->value();
    // SetInput proposes a map path for every input, so a filled field does not mean that a map is
    // wanted. With the box unchecked both paths stay as ImportRequest sets them up.
    if (makeMap_->isChecked()) {
        request.MapFile = ToPath(map_->text());
        request.CodeTable = ToPath(codes_->text());
    }
    request.SkipBadRows = skipBad_->isChecked();
    return request;
}

// Needs an input path and returns at once without one, which lets the setting widgets call it
// before a file is chosen.
void ImportWindow::Refresh()
{
    if (input_->text().isEmpty())
        return;
    const auto request = Request();
    // Emptied first, so that a read that fails does not leave the rows of the former file behind
    // in Preview().
    preview_ = {};
    // On failure the table and the guesses are cleared and «Εισαγωγή» is disabled, until a later
    // Refresh, after another setting or file, succeeds.
    if (!RunCommand(dialogs_, this, [&] { preview_ = PreviewImport(request.Input, request.Settings); })) {
        table_->setRowCount(0);
        guesses_->clear();
        import_->setEnabled(false);
        return;
    }
    import_->setEnabled(true);
    ShowPreview();
}

// Shows preview_ as Refresh left it. Rows beyond the preview are not looked at, so the count of
// bad rows covers the shown ones only.
void ImportWindow::ShowPreview()
{
    const auto &layout = preview_.Layout;
    ShowGuess(columns_, ColumnsShown(layout.Columns));
    // Separator and decimal mark have no meaning for GSI, so both entries fall back to the plain
    // «Αυτόματα».
    ShowGuess(separator_, layout.Columns == ColumnOrder::Gsi ? QString() : SeparatorShown(layout.Separator));
    ShowGuess(decimal_, layout.Columns == ColumnOrder::Gsi
                            ? QString()
                            : QString::fromUtf8(layout.Decimal == DecimalMark::Comma ? "κόμμα" : "τελεία"));
    ShowGuess(encoding_,
              layout.Encoding == TextEncoding::Windows1253 ? QStringLiteral("Windows-1253") : QStringLiteral("UTF-8"));
    // Changing the special text leaves the value alone, so valueChanged stays silent and no
    // further Refresh follows.
    skip_->setSpecialValueText(QString::fromUtf8("Αυτόματα (%1)").arg(layout.Skip));
    QStringList statements;
    for (const auto &statement : layout.Statements)
        statements << FromUtf8(statement);
    int bad = 0;
    for (const auto &row : preview_.Rows)
        bad += row.Ok ? 0 : 1;
    // With 20 rows, 3 of them bad, and more in the file, this reads «Προεπισκόπηση: οι πρώτες 20
    // γραμμές του αρχείου· 3 δεν εισάγονται (με κόκκινο).» When the preview holds the whole file,
    // «του αρχείου» is left out.
    statements << QString::fromUtf8("Προεπισκόπηση: οι πρώτες %1 γραμμές%2· %3 δεν εισάγονται (με κόκκινο).")
                      .arg(preview_.Rows.size())
                      .arg(preview_.More ? QString::fromUtf8(" του αρχείου") : QString())
                      .arg(bad);
    guesses_->setText(statements.join(QLatin1Char('\n')));

    table_->setRowCount(static_cast<int>(preview_.Rows.size()));
    const QColor badBackground(255, 215, 215);
    for (int r = 0; r < table_->rowCount(); ++r) {
        const FieldRow &row = preview_.Rows[static_cast<size_t>(r)];
        // The order must follow the Column enum, since the index of a text here is also its table
        // column.
        const QString cells[ColumnCount] = {
            QString::number(row.Line),
            FromUtf8(row.Name),
            FromUtf8(row.X),
            FromUtf8(row.Y),
            FromUtf8(row.Elevation),
            FromUtf8(row.Code),
            row.Ok ? QString() : QString::fromUtf8("στήλη %1: %2").arg(row.Column).arg(FromUtf8(row.Problem))};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = Cell(cells[c]);
            // The reason is set as tool tip on each cell of the row, so it can be read without
            // reaching the last column.
            if (!row.Ok) {
                item->setBackground(badBackground);
                item->setForeground(QColor(160, 0, 0));
                item->setToolTip(cells[ProblemColumn]);
            }
            // setItem deletes the item it replaces. Fresh items on each pass mean that the red of
            // an earlier preview cannot stay on a good row.
            table_->setItem(r, c, item);
        }
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setSectionResizeMode(ProblemColumn, QHeaderView::Stretch);
}

// Runs in a fixed order: check the paths, settle replacement, import, show the result, offer the
// files. False covers missing paths, a refused replacement, a failure and a cancelled run.
bool ImportWindow::Import()
{
    // The path fields can be typed in or cleared by hand, so the list path may be empty even
    // though SetInput proposes one.
    if (input_->text().isEmpty() || list_->text().isEmpty()) {
        dialogs_.ShowMessage(QString::fromUtf8("Διάλεξε πρώτα το αρχείο σημείων και τον κατάλογο που θα γραφτεί."),
                             this);
        return false;
    }
    auto request = Request();
    // Files that are there already are replaced only when the user agrees.
    const auto existing = ExistingOutputs(request);
    if (!existing.empty()) {
        QStringList names;
        for (const auto &path : existing)
            names << QString::fromUtf8("«%1»").arg(FromPath(path.filename()));
        // Refusing ends the import before anything is written. Agreeing covers all the listed
        // files at once; there is no choice for single files.
        if (!dialogs_.OfferMessage(
                QString::fromUtf8("Υπάρχουν ήδη: %1. Να γραφτούν στη θέση τους;").arg(names.join(QStringLiteral(", "))),
                QString::fromUtf8("Αντικατάσταση"), this))
            return false;
        request.Replace = true;
    }
    // A local result, moved into result_ only after success. A run that fails leaves the former
    // result and report as they were.
    ImportResult result;
    bool done = RunCommand(dialogs_, this, [&] {
        // Lives inside the lambda, so it is destroyed on the way out also when the import throws.
        WorkProgress progress(*this, WorkProgress::Work::Build);
        // Beside the window, which paints the bar and hears «Άκυρο» also
        // while the files are put on the disk at the end.
        progress.Aside([&] {
            result = ImportPoints(request, [&](const ImportProgressReport &report) {
                // The value of GoOn goes back to ImportPoints as the answer whether to carry on,
                // which is how «Άκυρο» reaches the import.
                return progress.GoOn(report.Rows, report.BytesRead, report.TotalBytes);
            });
        });
    });
    if (!done)
        return false;
    // Must come before ShowResult, which reads result_ and not the local one.
    result_ = std::move(result);
    ShowResult(request);
    // A cancelled run still gets its report shown, but its files are not offered.
    if (result_.Cancelled)
        return false;
    const QString list = FromPath(request.List);
    // Stays empty unless the map was really written, even if one was asked for; FilesChosen
    // promises this to its listeners.
    const QString map = result_.Map.Written ? FromPath(request.MapFile) : QString();
    QString question = QString::fromUtf8("Να γίνει το «%1» το αρχείο συντεταγμένων του προγράμματος")
                           .arg(FromPath(request.List.filename()));
    if (!map.isEmpty())
        question += QString::fromUtf8(" και το «%1» το αρχείο χάρτη").arg(FromPath(request.MapFile.filename()));
    // The «;» is the Greek question mark, added last because the part about the map may lengthen
    // the sentence. Declining does not change the return value: the files are written either way.
    if (dialogs_.OfferMessage(question + QStringLiteral(";"), QString::fromUtf8("Ναι, να επιλεγούν"), this))
        emit FilesChosen(list, map);
    return true;
}

// Takes the request that was run instead of calling Request again, so the text describes that
// import, including the agreed replacement.
void ImportWindow::ShowResult(const ImportRequest &request)
{
    report_->setPlainText(FromUtf8(ImportResultText(request, result_)));
    names_->setRowCount(static_cast<int>(result_.Renamed.size()));
    for (int r = 0; r < names_->rowCount(); ++r) {
        const auto &renamed = result_.Renamed[static_cast<size_t>(r)];
        names_->setItem(r, 0, Cell(QString::number(renamed.Number)));
        names_->setItem(r, 1, Cell(FromUtf8(renamed.OldName)));
        names_->setItem(r, 2, Cell(QString::number(renamed.Line)));
    }
    // With nothing renamed the table is hidden and the report gets the whole width of the
    // splitter.
    names_->setVisible(result_.Renamed.size() > 0);
}

// An empty answer means that the user cancelled; the current input and its preview then stay. The
// other Choose methods treat it the same way.
void ImportWindow::ChooseInput()
{
    const QString chosen = dialogs_.ChooseOpenFile(
        QStringLiteral("All Files|*.*|Text Files|*.txt|CSV Files|*.csv|GSI Files|*.gsi"));
    if (!chosen.isEmpty())
        SetInput(chosen);
}

// No Refresh is needed after a change here, since the preview depends on the input and the reading
// settings alone.
void ImportWindow::ChooseList()
{
    const QString chosen = dialogs_.ChooseSaveFile(QStringLiteral("Text Files|*.txt|All Files|*.*"), list_->text(),
                                                   this);
    if (!chosen.isEmpty())
        list_->setText(chosen);
}

void ImportWindow::ChooseMap()
{
    const QString chosen = dialogs_.ChooseSaveFile(QStringLiteral("Map Files|*.img|All Files|*.*"), map_->text(), this);
    if (!chosen.isEmpty())
        map_->setText(chosen);
}

void ImportWindow::ChooseCodes()
{
    const QString chosen = dialogs_.ChooseOpenFile(QStringLiteral("Text Files|*.txt|All Files|*.*"));
    if (!chosen.isEmpty())
        codes_->setText(chosen);
}

} // namespace chartis
