// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/sheetdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

#include <cmath>
#include <exception>

#include "core/text/failure.h"
#include "ui/dialogs.h"
#include "ui/progress.h"
#include "ui/qtext.h"

namespace chartis {

namespace {

constexpr int PreviewSide = 420;        // pixels: the longer side of the paper
constexpr int PauseBeforePreview = 200; // ms after the last change

QSettings Settings() { return QSettings(QStringLiteral("chartis"), QStringLiteral("chartis")); }

QString Today() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// The order matters: the widgets exist before RestoreChoices fills them, and WatchChoices connects
// them after that, so that restoring does not start the timer. The first preview is then drawn
// directly, without the pause.
SheetDialog::SheetDialog(const Session &session, const SheetRequest &files, QWidget *parent)
    : QDialog(parent), session_(session), files_(files)
{
    setObjectName(QStringLiteral("SheetDialog"));
    setWindowTitle(QString::fromUtf8("Φύλλο χάρτη"));
    QVBoxLayout *choices = MakeChoicesColumn();
    MakePreview();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(previewLabel_);
    RestoreChoices();
    WatchChoices();
    UpdatePreview();
}

// The choices with their labels, in the order of the tab key.
QFormLayout *SheetDialog::MakeChoices()
{
    // Each entry carries its value as item data, and Request reads that data, never the shown
    // text.
    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("Paper"));
    paper_->addItem(QStringLiteral("A4"), int(Paper::A4));
    paper_->addItem(QStringLiteral("A3"), int(Paper::A3));

    orientation_ = new QComboBox(this);
    orientation_->setObjectName(QStringLiteral("Orientation"));
    // Portrait must stay first and landscape second: RestoreChoices picks this entry by its index,
    // 0 or 1, not by its data.
    orientation_->addItem(QString::fromUtf8("Κατακόρυφο"), false);
    orientation_->addItem(QString::fromUtf8("Οριζόντιο"), true);

    scale_ = new QComboBox(this);
    scale_->setObjectName(QStringLiteral("Scale"));
    // The value 0 asks for the largest scale that fits. This entry must stay at index 0, where
    // UpdatePreview rewrites its text and where RestoreChoices falls back to.
    scale_->addItem(QString::fromUtf8("Η μεγαλύτερη που χωρά"), 0);
    for (int32_t scale : ListedScales)
        scale_->addItem(QStringLiteral("1:%1").arg(scale), scale);

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("Title"));
    // The file's name is just a hint in the empty field: with nothing typed, the request's title
    // stays empty.
    title_->setPlaceholderText(FileName(files_.MapFile));
    author_ = new QLineEdit(this);
    author_->setObjectName(QStringLiteral("Author"));
    // The date starts as today's in each new dialog; Remember does not store it.
    date_ = new QLineEdit(Today(), this);
    date_->setObjectName(QStringLiteral("Date"));

    grid_ = new QCheckBox(QString::fromUtf8("Κάνναβος συντεταγμένων ανά"), this);
    grid_->setObjectName(QStringLiteral("Grid"));
    interval_ = new QDoubleSpinBox(this);
    interval_->setObjectName(QStringLiteral("GridInterval"));
    // The minimum must stay 0: Qt shows the special value text, which UpdatePreview sets to
    // "automatic", in place of the number when the box is at its minimum.
    interval_->setRange(0, 100000);
    interval_->setDecimals(1);
    interval_->setSuffix(QStringLiteral(" m"));
    // 0 stands for the interval chosen for the scale.
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(grid_);
    gridRow->addWidget(interval_, 1);

    auto *form = new QFormLayout;
    form->addRow(QString::fromUtf8("&Χαρτί:"), paper_);
    form->addRow(QString::fromUtf8("&Προσανατολισμός:"), orientation_);
    form->addRow(QString::fromUtf8("&Κλίμακα:"), scale_);
    form->addRow(QString::fromUtf8("&Τίτλος:"), title_);
    form->addRow(QString::fromUtf8("&Σχεδίασε:"), author_);
    form->addRow(QString::fromUtf8("&Ημερομηνία:"), date_);
    form->addRow(gridRow);
    return form;
}

// The choices, what is wrong with them, and the buttons under them.
QVBoxLayout *SheetDialog::MakeChoicesColumn()
{
    // The choices are made before the buttons because Qt's tab order follows the order in which
    // widgets are created.
    QFormLayout *form = MakeChoices();

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("Problem"));
    problem_->setWordWrap(true);
    // Messages may quote file names, and plain text keeps a "<" in them from being read as markup.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->hide();

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("Συνέχεια…"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Άκυρο"));
    // Goes to this class's accept, which checks the choices once more before it closes the dialog.
    connect(buttons_, &QDialogButtonBox::accepted, this, &SheetDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &SheetDialog::reject);

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(problem_);
    left->addStretch(1);
    left->addWidget(buttons_);
    return left;
}

void SheetDialog::MakePreview()
{
    previewLabel_ = new QLabel(this);
    previewLabel_->setObjectName(QStringLiteral("Preview"));
    // 420 + 8 = 428 pixels, which leaves 4 pixels of grey around the paper's longer side. The size
    // is fixed so that the dialog keeps its shape when the paper is turned.
    previewLabel_->setFixedSize(PreviewSide + 8, PreviewSide + 8);
    previewLabel_->setAlignment(Qt::AlignCenter);
    previewLabel_->setStyleSheet(QStringLiteral("background: #808080"));
}

// What was chosen the last time.
void SheetDialog::RestoreChoices()
{
    QSettings settings = Settings();
    settings.beginGroup(QStringLiteral("sheet"));
    // findData gives -1 for a value that is not in the list, which max turns into the first entry.
    // A stored scale that is no longer listed thus becomes the largest that fits, and a first run
    // starts from the defaults given here.
    paper_->setCurrentIndex(std::max(0, paper_->findData(settings.value(QStringLiteral("paper"), 0).toInt())));
    orientation_->setCurrentIndex(settings.value(QStringLiteral("landscape"), false).toBool() ? 1 : 0);
    scale_->setCurrentIndex(std::max(0, scale_->findData(settings.value(QStringLiteral("scale"), 0).toInt())));
    // A title belongs to its map: another map starts with its own name.
    title_->setText(settings.value(QStringLiteral("titles")).toMap().value(MapKey()).toString());
    author_->setText(settings.value(QStringLiteral("author")).toString());
    grid_->setChecked(settings.value(QStringLiteral("grid"), true).toBool());
    interval_->setValue(settings.value(QStringLiteral("gridInterval"), 0.0).toDouble());
    settings.endGroup();
}

// A change of any choice shows itself in the preview a moment later.
void SheetDialog::WatchChoices()
{
    // Starting a running timer begins its wait anew. Three keys typed 100 ms apart therefore give
    // one preview, 200 ms after the third, and not three.
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(PauseBeforePreview);
    connect(pause_, &QTimer::timeout, this, &SheetDialog::UpdatePreview);
    // These signals come from changes made by code as well as by the user. UpdatePreview renames
    // an entry of the scales without changing the index, so it does not set the timer off again.
    for (QComboBox *box : {paper_, orientation_, scale_})
        connect(box, &QComboBox::currentIndexChanged, this, &SheetDialog::Changed);
    for (QLineEdit *edit : {title_, author_, date_})
        connect(edit, &QLineEdit::textChanged, this, &SheetDialog::Changed);
    connect(grid_, &QCheckBox::toggled, this, &SheetDialog::Changed);
    connect(interval_, &QDoubleSpinBox::valueChanged, this, &SheetDialog::Changed);
}

SheetDialog::~SheetDialog() = default;

// The key of this map's title in the settings. The absolute path makes a map opened by a relative
// path find the same title as one opened by its full path.
QString SheetDialog::MapKey() const { return QFileInfo(FromPath(files_.MapFile)).absoluteFilePath(); }

// Changes the wording alone; the choices and the checks are the same for both uses.
void SheetDialog::ForPrinting(bool printing)
{
    setWindowTitle(QString::fromUtf8(printing ? "Εκτύπωση φύλλου χάρτη" : "Εξαγωγή φύλλου χάρτη"));
    buttons_->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(printing ? "Εκτύπωση…" : "Εξαγωγή…"));
}

// Starts from a copy of files_, so that whatever the dialog offers no choice for passes through
// unchanged. The interval is passed even while the grid is off, which lets Remember keep it for
// the next time.
SheetRequest SheetDialog::Request() const
{
    SheetRequest request = files_;
    request.PaperSize = Paper(paper_->currentData().toInt());
    request.Landscape = orientation_->currentData().toBool();
    request.Scale = scale_->currentData().toInt();
    request.Title = title_->text().trimmed();
    request.Author = author_->text().trimmed();
    request.Date = date_->text().trimmed();
    request.Grid = grid_->isChecked();
    request.GridInterval = interval_->value();
    return request;
}

// The label's text doubles as the dialog's state: UpdatePreview sets it, and empty means that the
// sheet could be planned and painted with the choices of that moment.
QString SheetDialog::Problem() const { return problem_->text(); }

// The interval's box follows the tick at once; the preview, the problem and the OK button stay as
// they were until the pause is over.
void SheetDialog::Changed()
{
    interval_->setEnabled(grid_->isChecked());
    pause_->start();
}

// Plans the sheet twice, once for the largest scale and once as chosen, then paints it. Whatever
// fails ends as a text in `problem`, which decides what the paper shows and whether OK can be
// pressed.
void SheetDialog::UpdatePreview()
{
    // A direct call, as from accept, makes a waiting one needless.
    pause_->stop();
    interval_->setEnabled(grid_->isChecked());
    const SheetRequest request = Request();
    const SheetLayout layout = LayoutSheet(request.PaperSize, request.Landscape);
    // For an upright A4 sheet of 210 x 297 mm this is 420 / 297 = 1.41 dots per mm, and the image
    // comes out about 297 x 420 pixels.
    const double dotsPerMm = PreviewSide / std::max(layout.PaperWidth, layout.PaperHeight);
    // The first entry of the scales says which one it is for this paper.
    SheetRequest fit = request;
    // Planned apart from the request, because the first entry names the largest scale even while
    // another one is chosen.
    fit.Scale = 0;
    QString largest;
    try {
        largest = QStringLiteral(" (1:%1)").arg(PlanSheet(fit).Scale);
    } catch (const std::exception &) {
        // Nothing fits, or the database cannot be read: said below.
    }
    scale_->setItemText(0, QString::fromUtf8("Η μεγαλύτερη που χωρά") + largest);
    QString problem;
    QImage image(PaperPixels(layout, dotsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    try {
        SheetPlacement placement = PlanSheet(request);
        // What the box shows for 0: the interval that goes with the scale just planned.
        interval_->setSpecialValueText(QString::fromUtf8("αυτόματα (%1 m)")
                                           .arg(QString::fromStdString(MetresText(GridInterval(placement.Scale)))));
        QPainter painter(&image);
        // Caught in here, a Failure of the painting keeps the automatic interval set above, since
        // the plan itself succeeded. The outer catch, which resets that text, takes failures of
        // the plan and other exceptions.
        try {
            PaintSheet(painter, dotsPerMm, session_, request, placement);
        } catch (const Failure &failure) {
            problem = QString::fromUtf8(failure.what());
        }
    } catch (const std::exception &failure) {
        problem = QString::fromUtf8(failure.what());
        interval_->setSpecialValueText(QString::fromUtf8("αυτόματα"));
    }
    if (!problem.isEmpty()) {
        // A sentence of its own, and on the paper in place of the sheet.
        problem[0] = problem[0].toUpper();
        // Wipes what was painted before the failure. The first painter is gone by now, as its
        // scope was the try block; an image takes one active painter at a time.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QColor(0xb0, 0, 0));
        painter.drawText(image.rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, problem);
    }
    preview_ = image;
    previewLabel_->setPixmap(QPixmap::fromImage(image));
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    // With a problem the dialog can still be cancelled but not accepted.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

// Called from accept, so a cancelled dialog leaves the settings as they were. The names and types
// written here must match those that RestoreChoices reads.
void SheetDialog::Remember() const
{
    const SheetRequest request = Request();
    QSettings settings = Settings();
    settings.beginGroup(QStringLiteral("sheet"));
    settings.setValue(QStringLiteral("paper"), int(request.PaperSize));
    settings.setValue(QStringLiteral("landscape"), request.Landscape);
    settings.setValue(QStringLiteral("scale"), request.Scale);
    // One map of titles serves all map files, so it is read, changed at this file's key and
    // written back whole. An empty title removes its entry instead of storing an empty one.
    QVariantMap titles = settings.value(QStringLiteral("titles")).toMap();
    if (request.Title.isEmpty())
        titles.remove(MapKey());
    else
        titles.insert(MapKey(), request.Title);
    settings.setValue(QStringLiteral("titles"), titles);
    settings.setValue(QStringLiteral("author"), request.Author);
    settings.setValue(QStringLiteral("grid"), request.Grid);
    settings.setValue(QStringLiteral("gridInterval"), request.GridInterval);
    settings.endGroup();
}

// The preview may lag behind the last change by the length of the pause, so it is brought up to
// date before the problem is looked at. With a problem the base class is not called, and the
// dialog stays open.
void SheetDialog::accept()
{
    UpdatePreview();
    if (!Problem().isEmpty())
        return;
    Remember();
    QDialog::accept();
}

// Returns a line that reports the written file, or an empty text when the user cancels either
// dialog. Failures of the export leave as exceptions, for the caller to show.
QString ExportSheetCommand(QWidget *parent, const Session &session, const SheetRequest &files, Dialogs &dialogs)
{
    SheetDialog dialog(session, files, parent);
    dialog.ForPrinting(false);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const SheetRequest request = dialog.Request();

    // Offered: the map file's name, in the folder and of the type of the
    // last export.
    QSettings settings = Settings();
    const QFileInfo mapFile(FromPath(files.MapFile));
    // Before any export has been stored, the map file's own folder and PDF are offered.
    const QString folder = settings.value(QStringLiteral("sheet/folder"), mapFile.absolutePath()).toString();
    // The stored type is tried as the ending of a made-up name, and one that SheetFormatOf does
    // not know gives way to pdf. The code below relies on `ending` being a known type.
    QString ending = settings.value(QStringLiteral("sheet/type"), QStringLiteral("pdf")).toString();
    if (!SheetFormatOf(QStringLiteral("x.") + ending))
        ending = QStringLiteral("pdf");
    // completeBaseName drops the last ending alone: "site.v2.dat" is offered as "site.v2.pdf".
    const QString offered = folder + QLatin1Char('/') + mapFile.completeBaseName() + QLatin1Char('.') + ending;
    QString name = dialogs.ChooseSaveFile(QStringLiteral("PDF|*.pdf|SVG|*.svg|PNG 300 dpi|*.png"), offered, parent);
    if (name.isEmpty())
        return {};
    // A name without a known ending gets the offered one: "plan" becomes "plan.pdf". From here on
    // SheetFormatOf(name) has a value, which both calls of ExportSheet need.
    if (!SheetFormatOf(name))
        name += QLatin1Char('.') + ending;
    // Stored before the export runs, so the folder and type are remembered even if it fails or is
    // stopped.
    const QFileInfo chosen(name);
    settings.setValue(QStringLiteral("sheet/folder"), chosen.absolutePath());
    settings.setValue(QStringLiteral("sheet/type"), chosen.suffix().toLower());
    SheetPlacement placement;
    // The progress needs a window to belong to; without one the export runs on this thread.
    if (!parent) {
        placement = ExportSheet(session, request, ToPath(name), *SheetFormatOf(name));
    } else {
        // On a worker thread: the writers' long ends (a PDF's, a PNG's)
        // leave the windows painted.
        WorkProgress progress(*parent, WorkProgress::Work::Sheet);
        // The work fills `placement` and reads the locals by reference, so Aside must not return
        // before the work has ended.
        progress.Aside([&] {
            placement = ExportSheet(session, request, ToPath(name), *SheetFormatOf(name), &progress.ForDraw());
        });
    }
    // The scale is the placement's, since the request holds 0 when the largest was asked for.
    return QString::fromUtf8("Γράφτηκε το %1: 1:%2, %3 %4")
        .arg(chosen.fileName())
        .arg(placement.Scale)
        .arg(request.PaperSize == Paper::A3 ? QStringLiteral("A3") : QStringLiteral("A4"))
        .arg(QString::fromUtf8(request.Landscape ? "οριζόντιο" : "κατακόρυφο"));
}

// Shows the choices, then Qt's preview, from which the user prints. An empty result means that the
// choices were cancelled or that there is nothing to report; a failure is thrown after the preview
// has closed.
QString PrintSheetCommand(QWidget *parent, const Session &session, const SheetRequest &files)
{
    SheetDialog dialog(session, files, parent);
    dialog.ForPrinting(true);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const SheetRequest request = dialog.Request();
    QPrinter printer(QPrinter::HighResolution);
    // Done before the preview is made, so that its first pages already use the chosen paper. The
    // preview holds a pointer to the printer, which is declared first and so outlives it.
    PreparePrinter(printer, request);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QString::fromUtf8("Εκτύπωση φύλλου"));
    // No exception may leave a slot: the first is kept for after the preview.
    std::exception_ptr failed;
    // Kept apart because they end in different messages: `stopped` is for a print,
    // `previewStopped` for pages made for the view.
    bool stopped = false, previewStopped = false;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        // The same signal asks for the preview's pages and for the print itself; the target tells
        // which.
        const bool previewing = IsPreview(*target);
        try {
            if (!parent) {
                PrintSheet(*target, session, request);
                return;
            }
            // The bar over the preview once it is open, over the map
            // window while its first pages are made.
            WorkProgress progress(preview.isVisible() ? static_cast<QWidget &>(preview) : *parent,
                                  WorkProgress::Work::Sheet);
            // The view of a preview may not paint while its engine makes
            // the new pages: it drops the pages the view shows as it
            // starts them.
            QWidget *pages = previewing ? preview.findChild<QPrintPreviewWidget *>() : nullptr;
            // Remembered so that a view whose updates were already off stays that way afterwards.
            const bool painting = pages && pages->updatesEnabled();
            if (pages)
                pages->setUpdatesEnabled(false);
            // Runs on an exception too, without which a stopped or failed preview would leave the
            // view frozen. Declared after the progress, it acts before the progress is destroyed.
            const auto again = qScopeGuard([pages, painting] {
                if (pages && painting)
                    pages->setUpdatesEnabled(true);
            });
            // On a worker thread, as an export is (a printer, a preview's
            // pages and a PDF may be painted on any thread), while the bar
            // moves: the sheet's ground is triangulated within one call.
            progress.Aside([&] { PrintSheet(*target, session, request, &progress.ForDraw()); });
            // Pages made for the view leave `stopped` alone, so redrawing the preview after a
            // stopped print does not lose the message about it.
            if (previewing)
                return;
            stopped = false; // a later preview or print went through
        } catch (const Failure &failure) {
            // A stop by the user is no failure and is not kept for rethrowing; it sets one of the
            // two flags instead.
            if (failure.Kind() != FailureKind::Cancelled) {
                if (!failed)
                    failed = std::current_exception();
            } else if (previewing) {
                // A preview stopped half made is no preview: it closes.
                previewStopped = true;
                // Queued, so that the dialog closes from the event loop and not in the middle of
                // the signal it is still sending.
                QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
            } else {
                stopped = true;
            }
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
    });
    // Returns when the preview closes. The slot runs inside this call and uses the locals above by
    // reference.
    preview.exec();
    // A failure outranks both stops, and a stopped print outranks a stopped preview.
    if (failed)
        std::rethrow_exception(failed);
    if (stopped)
        return QString::fromUtf8("Η εκτύπωση σταμάτησε: ό,τι είχε ετοιμαστεί δεν στάλθηκε");
    return previewStopped ? QString::fromUtf8("Η προεπισκόπηση σταμάτησε: δεν τυπώθηκε τίποτα") : QString();
}

} // namespace chartis
