// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

#include <filesystem>

#include "core/build/databasebuild.h"
#include "core/check/check.h"
#include "core/command/commandline.h"
#include "core/map/mapcanvas.h"
#include "core/map/mapframe.h"
#include "core/map/recordedrun.h"
#include "ui/checkwindow.h"
#include "ui/dialogs.h"
#include "ui/dxfexport.h"
#include "ui/form2.h"
#include "ui/gisexport.h"
#include "ui/importwindow.h"
#include "ui/instructionwindow.h"
#include "ui/mapstudy.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/qtwindowsystem.h"
#include "ui/runcommand.h"
#include "ui/sheetdialog.h"
#include "ui/toolwindows.h"
#include "ui/twips.h"

namespace chartis {

namespace {

// Builds the main window in code and turns its menu items, and those it adds to the map window,
// into commands. The file items fill state_ with paths and flags; the build, draw and export
// commands test the flags first, then run inside RunCommand with the window that a message goes
// over. Signals of the map window come back to slots here, so both windows work on the same
// session_ and windows_. The constructor has to make form2_ and Label7 before windows_, and
// windows_ before study_, as each is handed on by reference.
QString GuardText() { return QString::fromUtf8(" Βάλε πρώτα τα αρχεία (α) συντεταγμένων, (β) Βάσης δεδομένων"); }

QString InformationText()
{
    return QString::fromUtf8(
               "Chartis, σχεδίαση ψηφιακού τοπογραφικού χάρτη από μετρημένα σημεία, έκδοση %1. "
               "Πνευματικά δικαιώματα © 2026 οι συγγραφείς του έργου chartis. "
               "Το πρόγραμμα διατίθεται με την άδεια MIT: επιτρέπεται σε κάθε πρόσωπο να το χρησιμοποιεί, "
               "να το αντιγράφει, να το τροποποιεί και να το διανέμει ελεύθερα, εφόσον σε κάθε αντίγραφο "
               "διατηρείται η παρούσα σημείωση πνευματικών δικαιωμάτων και άδειας. "
               "Προορίζεται για τη διδασκαλία της σχεδίασης χάρτη και δεν υποκαθιστά επαγγελματικό "
               "τοπογραφικό λογισμικό· ο χρήστης ελέγχει ο ίδιος τα αποτελέσματά του. "
               "Το λογισμικό παρέχεται «ως έχει», χωρίς καμία εγγύηση και χωρίς καμία ευθύνη των "
               "συγγραφέων για οποιαδήποτε ζημία προκύψει από τη χρήση του. "
               "Επικοινωνία: με αναφορά στον κατάλογο ζητημάτων (προβλημάτων και προτάσεων) του έργου chartis.")
        .arg(FromUtf8(ProgramVersion()));
}

// The label belongs to `parent`, which deletes it; the members keep bare pointers.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QRect place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Labels show file paths, and a name such as "a<b>.txt" could otherwise be taken for rich text
    // and lose its "<b>".
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setGeometry(place);
    return label;
}

} // namespace

Form1::Form1(Dialogs &dialogs, QWidget *parent) : QMainWindow(parent), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8("Σχεδίαση Ψηφιακού Χάρτη"));

    // The window's width is fixed, and the four menus need most of it: a
    // fixed narrow face keeps the last one from being pushed behind the
    // menu bar's overflow button on a desktop with a large font.
    menuBar()->setFont(QFont(QStringLiteral("DejaVu Sans Condensed"), 9));
    // Each caption as it reads, with the mark of its Alt letter ("&"),
    // which is not shown: the letter is underlined.
    auto menu = [this](const char *name, const char *caption) {
        QMenu *created = menuBar()->addMenu(QString::fromUtf8(caption));
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    auto item = [this](QMenu *in, const char *name, const char *caption, void (Form1::*slot)(),
                       const QKeySequence &keys = {}) {
        QAction *created = in->addAction(QString::fromUtf8(caption));
        created->setObjectName(QString::fromLatin1(name));
        created->setShortcut(keys);
        connect(created, &QAction::triggered, this, slot);
        return created;
    };
    // The first letter of "aρχείου" is the Latin a.
    F1 = menu("F1", "&Αρχείο");
    ff1 = item(F1, "ff1", "Άνοιγμα \x61ρχείου συν/νων &ASCII", &Form1::ff1Click, QKeySequence(Qt::CTRL | Qt::Key_1));
    ff2 = item(F1, "ff2", "Άνοιγμα \x61ρχείου συν/νων &δυαδικού", &Form1::ff2Click, QKeySequence(Qt::CTRL | Qt::Key_2));
    ff3 = item(F1, "ff3", "Άνοιγμα \x61ρχείου &χάρτη ASCII", &Form1::ff3Click, QKeySequence(Qt::CTRL | Qt::Key_3));
    importAction_ = item(F1, "importAction", "&Εισαγωγή σημείων…", &Form1::ImportClick);
    checkFilesAction_ = item(F1, "checkFilesAction", "Έ&λεγχος αρχείων…", &Form1::CheckFilesClick,
                             QKeySequence(Qt::Key_F7));
    ff4 = item(F1, "ff4", "Έ&ξοδος", &Form1::ff4Click, QKeySequence(Qt::CTRL | Qt::Key_Q));
    Db = menu("Db", "&Δημιουργία βάσης δεδομένων");
    Db1 = item(Db, "Db1", "&Δημιούργησε Β. Δ.", &Form1::Db1Click, QKeySequence(Qt::CTRL | Qt::Key_B));
    Mp = menu("Mp", "&Σχεδίασε χάρτη");
    Mp1 = item(Mp, "Mp1", "&Σχεδίασε", &Form1::Mp1Click, QKeySequence(Qt::Key_F5));
    drawPointsAction_ = item(Mp, "drawPointsAction", "Σχεδίασε &μόνο τα σημεία", &Form1::DrawPointsClick,
                             QKeySequence(Qt::SHIFT | Qt::Key_F5));
    Pl0 = menu("Pl0", "&Πληροφορίες/άδεια/περιορισμοί");
    Pl11 = item(Pl0, "Pl11", "&Πληροφορίες/άδεια/περιορισμοί", &Form1::Pl11Click);
    // F10 opens the first menu, as on the desktops the students know.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(F1->menuAction()); });

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    // A narrow face, so that the longest texts fit their labels: the
    // places are fixed in twips.
    client->setFont(QFont(QStringLiteral("DejaVu Sans Condensed"), 8));
    setCentralWidget(client);

    Frame1 = new QGroupBox(client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(240, 1560, 7095, 2175));

    Command1 = new QPushButton(QString::fromUtf8("Κλίμακα"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(120, 360, 1815, 375));
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1Click);

    Label7 = MakeLabel(Frame1, "Label7", QString::fromUtf8(UniformScaleText), TwipsRect(1920, 360, 2295, 375));
    Label4 = MakeLabel(Frame1, "Label4", QString::fromUtf8("Συντεταγμένες  ASCII"), TwipsRect(120, 840, 2055, 375));
    Label1 = MakeLabel(Frame1, "Label1", QString(), TwipsRect(2160, 840, 4815, 375));
    Label5 = MakeLabel(Frame1, "Label5", QString::fromUtf8("Βάση Δεδομένων Binary"), TwipsRect(120, 1200, 2055, 375));
    Label2 = MakeLabel(Frame1, "Label2", QString(), TwipsRect(2160, 1200, 4815, 375));
    Label6 = MakeLabel(Frame1, "Label6", QString::fromUtf8("Κωδικοί Χάρτη ASCII"), TwipsRect(120, 1560, 2055, 375));
    Label3 = MakeLabel(Frame1, "Label3", QString(), TwipsRect(2160, 1560, 4815, 375));

    resize(TwipsToPixels(8505), TwipsToPixels(4650) + menuBar()->sizeHint().height());

    form2_ = std::make_unique<Form2>();
    windows_ = std::make_unique<QtWindowSystem>(*form2_, *Label7);
    connect(form2_.get(), &Form2::MapCanvasPressed, this, &Form1::Picture1MouseDown);
    connect(form2_.get(), &Form2::ExitChosen, this, &Form1::Map2Click);
    QAction *print = form2_->AddMapItem("printAction", QString::fromUtf8("&Εκτύπωση…"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &Form1::PrintClick);
    QAction *exportSheet = form2_->AddMapItem("exportSheetAction", QString::fromUtf8("Εξαγωγή &φύλλου…"));
    exportSheet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(exportSheet, &QAction::triggered, this, &Form1::ExportSheetClick);
    QAction *exportDxf = form2_->AddMapItem("exportDxfAction", QString::fromUtf8("Εξαγωγή &DXF…"));
    connect(exportDxf, &QAction::triggered, this, &Form1::ExportDxfClick);
    QAction *exportGis = form2_->AddMapItem("exportGisAction", QString::fromUtf8("Εξαγωγή &GeoPackage…"));
    connect(exportGis, &QAction::triggered, this, &Form1::ExportGisClick);
    study_ = std::make_unique<MapStudy>(*form2_, *windows_, session_);
}

// Defaulted here and not in the header, where the classes held by unique_ptr are only declared and
// could not be deleted.
Form1::~Form1() = default;

// Cancelling gives an empty string, which replaces an earlier path and empties the label. The flag
// therefore tells that the dialog was used, not that a path is held; Ck1Click tests the path too.
void Form1::ChooseFile(const QString &filter, QString &path, QLabel *label, bool &chosen)
{
    path = dialogs_.ChooseOpenFile(filter);
    label->setText(path);
    label->setToolTip(path); // a long path is cut off at the label's edge
    chosen = true;           // also after a cancel
}

void Form1::ff1Click()
{
    ChooseFile(QStringLiteral("All Files|*.*|Text Files|*.txt"), state_.CoordinatesPath, Label1,
               state_.CoordinatesChosen);
}

void Form1::ff2Click()
{
    ChooseFile(QStringLiteral("All Files|*.*|Random Files|*.raf"), state_.DatabasePath, Label2, state_.DatabaseChosen);
}

void Form1::ff3Click()
{
    ChooseFile(QStringLiteral("All Files|*.*|Text Files|*.txt|Map Files|*.img"), state_.MapFilePath, Label3,
               state_.MapFileChosen);
}

// Checks whichever files are chosen; writes nothing.
void Form1::CheckFilesClick()
{
    CheckedFiles files;
    QStringList checked;
    auto take = [&checked](bool chosen, const QString &path, std::filesystem::path &into) {
        if (chosen && !path.isEmpty()) {
            into = ToPath(path);
            checked << QFileInfo(path).fileName();
        }
    };
    take(state_.CoordinatesChosen, state_.CoordinatesPath, files.CoordinateList);
    take(state_.DatabaseChosen, state_.DatabasePath, files.Database);
    take(state_.MapFileChosen, state_.MapFilePath, files.MapFile);
    // The ground too while the map window shows it, so that the report
    // covers what is on the screen (as `chartis check --tin`).
    files.Ground = study_->Ground().Options().Any();
    files.UniformScale = session_.UniformScale; // the drawing's, as «Κλίμακα» has set it
    if (checked.isEmpty()) {
        dialogs_.ShowMessage(
            QString::fromUtf8("Διάλεξε πρώτα από το μενού «Αρχείο» τα αρχεία που θέλεις να ελεγχθούν."), this);
        return;
    }
    std::vector<Finding> findings;
    if (!RunCommand(dialogs_, this, [&] { findings = CheckFiles(files); }))
        return;
    const bool first = !checkWindow_;
    if (first) {
        // A tool window of the map window, above it, where it was left.
        checkWindow_ = std::make_unique<CheckWindow>(dialogs_, form2_.get());
        RememberPlace(*checkWindow_, QStringLiteral("check"));
        connect(checkWindow_.get(), &CheckWindow::ImportRequested, this, &Form1::OpenImport);
        // A finding's instruction selected in «Εντολές χάρτη», and shown
        // on the map, when a map is drawn.
        connect(checkWindow_.get(), &CheckWindow::InstructionChosen, this, [this](size_t number) {
            const RecordedRun *run = study_->Run();
            if (!run || !form2_->isVisible() || number > run->InstructionCount())
                return;
            study_->InstructionsItem()->setChecked(true);
            study_->Instructions().Select(number);
        });
    }
    QStringList inputs;
    for (const auto *path : {&files.CoordinateList, &files.Database, &files.MapFile})
        if (!path->empty())
            inputs << FromPath(*path);
    checkWindow_->SetInputs(inputs);
    checkWindow_->ShowFindings(std::move(findings), checked);
    if (first)
        RestorePlace(*checkWindow_, QStringLiteral("check"));
}

void Form1::ImportClick() { OpenImport(QString()); }

// The import's window, for `input` (empty: the user chooses the file). The
// files it wrote, when the user takes them, are chosen as the open items
// choose them.
void Form1::OpenImport(const QString &input)
{
    if (!importWindow_) {
        importWindow_ = std::make_unique<ImportWindow>(dialogs_, this);
        connect(importWindow_.get(), &ImportWindow::FilesChosen, this, [this](const QString &list, const QString &map) {
            auto take = [](const QString &path, QString &into, QLabel *label, bool &chosen) {
                into = path;
                label->setText(path);
                label->setToolTip(path);
                chosen = true;
            };
            take(list, state_.CoordinatesPath, Label1, state_.CoordinatesChosen);
            if (!map.isEmpty())
                take(map, state_.MapFilePath, Label3, state_.MapFileChosen);
        });
    }
    importWindow_->Open(input);
}

void Form1::ff4Click() { close(); }

void Form1::closeEvent(QCloseEvent *event)
{
    form2_->close();
    if (checkWindow_)
        checkWindow_->close();
    event->accept();
    // Ends the event loop even if some other window is still open.
    QCoreApplication::quit();
}

void Form1::Db1Click()
{
    if (!(state_.DatabaseChosen && state_.CoordinatesChosen)) {
        dialogs_.ShowMessage(GuardText(), this);
        return;
    }
    RunCommand(dialogs_, this, [this] {
        WorkProgress progress(*this, WorkProgress::Work::Build);
        BuildDatabase(session_, ToPath(state_.CoordinatesPath), ToPath(state_.DatabasePath), progress.ForBuild(),
                      &progress);
    });
}

void Form1::Mp1Click()
{
    if (!(state_.DatabaseChosen && state_.MapFileChosen)) {
        dialogs_.ShowMessage(GuardText(), this);
        return;
    }
    Draw(false);
}

// The points of the database alone, with their numbers and elevations,
// for a survey that has no map file yet.
void Form1::DrawPointsClick()
{
    if (!state_.DatabaseChosen) {
        dialogs_.ShowMessage(QString::fromUtf8("Βάλε πρώτα το αρχείο (β) Βάσης δεδομένων"), this);
        return;
    }
    study_->Labels().Item()->setChecked(true);
    Draw(true);
}

void Form1::Draw(bool pointsOnly)
{
    WorkProgress::ShowForWork(*form2_);
    // A failure is shown over the map window, where the student sees how
    // far the map came, and the map window stays in front after it. Before
    // the map window was ever laid out there is nothing to see: it goes
    // away again, and the message comes over this window.
    const auto over = [this]() -> QWidget * {
        if (form2_->LaidOut())
            return form2_.get();
        form2_->hide();
        return this;
    };
    const auto draw = [this, pointsOnly] {
        const auto coordinates = state_.CoordinatesChosen ? ToPath(state_.CoordinatesPath) : std::filesystem::path();
        WorkProgress progress(*form2_, WorkProgress::Work::Draw);
        if (pointsOnly)
            study_->DrawPoints(ToPath(state_.DatabasePath), coordinates);
        else
            study_->Draw(ToPath(state_.DatabasePath), ToPath(state_.MapFilePath), coordinates, &progress);
    };
    // The failure's box offers the file check, which explains it; its
    // report then comes in front.
    bool checking = false;
    if (!RunCommand(dialogs_, over, draw, QString::fromUtf8("Έλεγχος…"),
                    [this, &checking] {
                        checking = true;
                        CheckFilesClick();
                    })
        && form2_->isVisible() && !checking) {
        form2_->raise();
        form2_->activateWindow();
    }
}

void Form1::Pl11Click() { dialogs_.ShowMessage(InformationText(), this); }

void Form1::Command1Click() { SwitchScaleOption(session_, *windows_); }

void Form1::Picture1MouseDown(float x, float y)
{
    RunCommand(dialogs_, form2_.get(), [this, x, y] { PressMapCanvas(session_, *windows_, x, y); });
}

// Only the pointer is set back; this window and the session stay as they are.
void Form1::Map2Click() { windows_->SetMousePointer(Pointer::Default); }

// The map window's exports need the files of the draw command; without
// them the guard's message comes over the map window.
bool Form1::MapFilesChosen()
{
    // Stricter than Mp1Click: a database alone can be drawn with its point numbers, but is refused
    // here.
    if (state_.DatabaseChosen && state_.MapFileChosen)
        return true;
    dialogs_.ShowMessage(GuardText(), form2_.get());
    return false;
}

// The export of what the draw command draws, laid out on this screen.
void Form1::ExportDxfClick()
{
    if (!MapFilesChosen())
        return;
    ChooseAndExportDxf(dialogs_, form2_.get(), session_, ToPath(state_.DatabasePath), ToPath(state_.MapFilePath),
                       windows_->GetScreenSize());
}

// The same in GIS form.
void Form1::ExportGisClick()
{
    if (!MapFilesChosen())
        return;
    ChooseAndExportGis(dialogs_, form2_.get(), session_, ToPath(state_.DatabasePath), ToPath(state_.MapFilePath),
                       windows_->GetScreenSize());
}

namespace {

// The files of a sheet: those chosen now.
SheetRequest SheetFiles(const ProgramState &state)
{
    SheetRequest files;
    files.Database = ToPath(state.DatabasePath);
    files.MapFile = ToPath(state.MapFilePath);
    // Taken without looking at its flag, as MapFilesChosen does not ask for it; the string is
    // empty until a list is chosen.
    files.CoordinateList = ToPath(state.CoordinatesPath);
    return files;
}

} // namespace

void Form1::PrintClick()
{
    if (!MapFilesChosen())
        return;
    QString note;
    RunCommand(dialogs_, form2_.get(),
               [this, &note] { note = PrintSheetCommand(form2_.get(), session_, SheetFiles(state_)); });
    // A print stopped by the user, in the map window's status line.
    if (!note.isEmpty())
        form2_->statusBar()->showMessage(note);
}

void Form1::ExportSheetClick()
{
    if (!MapFilesChosen())
        return;
    QString written;
    RunCommand(dialogs_, form2_.get(), [this, &written] {
        written = ExportSheetCommand(form2_.get(), session_, SheetFiles(state_), dialogs_);
    });
    // What was written, in the map window's status line, outside the canvases.
    if (!written.isEmpty())
        form2_->statusBar()->showMessage(written);
}

} // namespace chartis
