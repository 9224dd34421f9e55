// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/mapstudy.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QScreen>
#include <QShortcut>
#include <QToolTip>

#include <cmath>
#include <limits>

#include "core/map/drawmap.h"
#include "core/text/failure.h"
#include "core/text/numbertext.h"
#include "core/map/session.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/instructionwindow.h"
#include "ui/mapoverlay.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/twips.h"

namespace chartis {

namespace {

// How near a press must be to a point, and hovering to a drawn element, in pixels.
constexpr double NearPixels = 4;

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length = QPointF::dotProduct(ab, ab);
    double t = length > 0 ? QPointF::dotProduct(p - a, ab) / length : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

QString CoordinatesNote()
{
    return QString::fromUtf8("Ο κατάλογος συντεταγμένων άλλαξε: ο χάρτης θα τον δείξει μόνο όταν δημιουργηθεί "
                             "ξανά η βάση δεδομένων («Δημιούργησε Β. Δ.»).");
}

} // namespace

MapStudy::MapStudy(Form2 &form2, WindowSystem &windows, Session &session)
    : form2_(form2), windows_(windows), session_(session), stepper_(windows, *form2.MapCanvas())
{
    overlay_ = new MapOverlay(*form2.MapCanvas());
    window_ = std::make_unique<InstructionWindow>(&form2);

    auto item = [&](const char *name, const char *caption) {
        QAction *created = form2.AddMapItem(name, QString::fromUtf8(caption));
        created->setCheckable(true);
        return created;
    };
    instructionsItem_ = item("Map3", "Εντολές χάρτη");
    labelsItem_ = item("Map4", "Αριθμοί σημείων");
    connect(instructionsItem_, &QAction::toggled, this, &MapStudy::ShowInstructions);
    connect(labelsItem_, &QAction::toggled, this, [this](bool shown) {
        if (shown)
            LoadPoints();
        overlay_->ShowLabels(shown);
        if (!shown)
            pointInfo_.clear();
    });
    connect(window_.get(), &InstructionWindow::Closed, this, [this] { instructionsItem_->setChecked(false); });
    connect(window_.get(), &InstructionWindow::StepChosen, this, &MapStudy::ShowStep);
    connect(window_.get(), &InstructionWindow::InstructionSelected, this, [this](size_t number) {
        if (instructionsItem_->isChecked())
            overlay_->SetHighlight(run_.get(), number);
    });

    // The stepping keys work over the map window too while the list is open.
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Home, 0}, {Qt::Key_Left, 1}, {Qt::Key_Right, 2}, {Qt::Key_End, 3}};
    for (const auto &[key, which] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), &form2);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, [this, which = which] {
            const size_t step = window_->Step();
            const size_t steps = window_->Steps();
            const size_t to[] = {0, step > 0 ? step - 1 : 0, std::min(step + 1, steps), steps};
            if (run_ && run_->Started())
                ShowStep(to[which]);
        });
        stepKeys_.push_back(shortcut);
    }

    connect(&form2, &Form2::MapCanvasPressed, this, &MapStudy::Pressed);
    // The list goes with the map window.
    connect(&form2, &Form2::ExitChosen, this, [this] { instructionsItem_->setChecked(false); });
    form2.MapCanvas()->installEventFilter(this);
    // The list is the active window while the student looks at the map.
    form2.setAttribute(Qt::WA_AlwaysShowToolTips);

    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &MapStudy::CheckFiles);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
}

MapStudy::~MapStudy() = default;

// ------------------------------------------------------------ the drawing

std::unique_ptr<RecordedRun> MapStudy::Record(WorkProgress *progress)
{
    // Only recorded: the canvases keep what they show until the run is
    // replayed onto them.
    auto run = std::make_unique<RecordedRun>(&windows_, false);
    DrawOptions options;
    options.Observer = progress ? &progress->ForDraw(run.get()) : run.get();
    try {
        DrawMap(session_, *run, database_, mapFile_, options);
    } catch (const Failure &failure) {
        run->Failed(failure);
    }
    return run;
}

void MapStudy::Begin(const std::filesystem::path &database, const std::filesystem::path &mapFile,
                     const std::filesystem::path &coordinates)
{
    database_ = database;
    mapFile_ = mapFile;
    coordinates_ = coordinates;
    pointsLoaded_ = false;
    overlay_->SetNote({});
    Watch();
}

void MapStudy::DrawPoints(const std::filesystem::path &database, const std::filesystem::path &coordinates)
{
    Begin(database, {}, coordinates);
    Adopt(nullptr);
    PrepareSurveyDrawing(session_, windows_, database);
    drawn_ = true;
    if (labelsItem_->isChecked())
        LoadPoints();
}

void MapStudy::Draw(const std::filesystem::path &database, const std::filesystem::path &mapFile,
                    const std::filesystem::path &coordinates, WorkProgress *progress)
{
    Begin(database, mapFile, coordinates);
    auto run = Record(progress);
    const std::optional<Failure> failure = run->RunFailure();
    Adopt(std::move(run));
    if (failure)
        throw *failure;
}

void MapStudy::Adopt(std::unique_ptr<RecordedRun> run)
{
    // Nothing may look at the old run once it goes.
    overlay_->SetHighlight(nullptr, 0);
    window_->SetRun(nullptr);
    stepper_.Reset(nullptr);
    run_ = std::move(run);
    pointsLoaded_ = false;
    if (!run_)
        return;
    stepper_.Reset(run_.get());
    stepper_.ShowStep(run_->StepCount());
    drawn_ = drawn_ || run_->Started();
    window_->SetRun(run_.get());
    window_->Select(run_->FailingInstruction());
    ShowOutcome();
    if (labelsItem_->isChecked())
        LoadPoints();
}

void MapStudy::ShowOutcome()
{
    if (run_->RunFailure())
        window_->SetStatus(FromUtf8(run_->RunFailure()->Text()));
    else
        window_->SetStatus(QString::fromUtf8("Ο χάρτης σχεδιάστηκε: %1 εντολές.").arg(run_->InstructionCount()));
}

void MapStudy::ShowStep(size_t k)
{
    if (!run_)
        return;
    stepper_.ShowStep(k);
    window_->SetStep(stepper_.Step());
}

void MapStudy::ShowInstructions(bool shown)
{
    for (QShortcut *key : stepKeys_)
        key->setEnabled(shown);
    if (!shown) {
        // The map as the run left it, with nothing over it.
        window_->hide();
        overlay_->SetHighlight(nullptr, 0);
        if (run_)
            ShowStep(run_->StepCount());
        return;
    }
    if (!placed_) {
        // Under the map window where the screen leaves room, else in the
        // screen's lower right corner, over the legend's empty foot.
        const QRect frame = form2_.frameGeometry();
        const QRect screen = form2_.screen() ? form2_.screen()->availableGeometry() : frame;
        const int width = std::min(900, screen.width());
        if (screen.bottom() - frame.bottom() >= 240)
            window_->setGeometry(frame.left(), frame.bottom() + 1, width,
                                 std::min(400, screen.bottom() - frame.bottom()));
        else
            window_->setGeometry(screen.right() + 1 - width, screen.bottom() + 1 - 360, width, 360);
        placed_ = true;
    }
    window_->show();
    window_->raise();
    overlay_->SetHighlight(run_.get(), window_->Selected());
}

// ---------------------------------------------------------- point labels

void MapStudy::LoadPoints()
{
    if (pointsLoaded_ || !drawn_)
        return;
    try {
        overlay_->SetLabels(ReadSurveyPoints(session_, database_));
    } catch (const Failure &failure) {
        overlay_->SetLabels({});
        overlay_->SetNote(FromUtf8(failure.Text()));
    }
    pointsLoaded_ = true;
}

void MapStudy::Pressed(float x, float y)
{
    pointInfo_.clear();
    if (!labelsItem_->isChecked())
        return;
    LoadPoints();
    const QPointF at(x / TwipsPerPixel(), y / TwipsPerPixel());
    const SurveyPoint *nearest = nullptr;
    double best = NearPixels;
    for (const SurveyPoint &point : overlay_->Points()) {
        const QPointF p = TwipsPointToPixels(point.Position.X, point.Position.Y);
        const double distance = std::hypot(p.x() - at.x(), p.y() - at.y());
        if (distance <= best) {
            best = distance;
            nearest = &point;
        }
    }
    if (!nearest)
        return;
    pointInfo_ = QString::fromUtf8("Σημείο %1: υψόμετρο %2")
                     .arg(nearest->Number)
                     .arg(FromUtf8(NumberText(nearest->Elevation)).trimmed());
    ImageCanvas *canvas = form2_.MapCanvas();
    const QPoint widget = canvas->contentsRect().topLeft() + at.toPoint();
    QToolTip::showText(canvas->mapToGlobal(widget), pointInfo_, canvas);
}

// --------------------------------------------------------------- hovering

QString MapStudy::InstructionAt(QPoint pixel) const
{
    if (!run_ || !stepper_.Shows())
        return {};
    const QPointF p = pixel;
    ImageCanvas &canvas = *form2_.MapCanvas();
    const size_t last = std::min(stepper_.Step(), run_->InstructionCount());
    // The latest drawing lies on top.
    for (size_t number = last; number >= 1; --number) {
        int penWidth = 1;
        for (const RecordedOperation &operation : run_->Operations(number)) {
            bool hit = false;
            const double reach = penWidth / 2.0 + NearPixels / 2;
            switch (operation.What) {
            case RecordedOperation::Kind::PenWidth: penWidth = std::max(1, operation.X2); break;
            case RecordedOperation::Kind::Point: {
                const QPointF at = TwipsPointToPixels(operation.X2, operation.Y2);
                hit = std::hypot(p.x() - at.x(), p.y() - at.y()) <= reach;
                break;
            }
            case RecordedOperation::Kind::Line:
            case RecordedOperation::Kind::LineTo:
                hit = operation.FromKnown
                      && DistanceToSegment(p, TwipsPointToPixels(operation.X1, operation.Y1),
                                           TwipsPointToPixels(operation.X2, operation.Y2))
                             <= reach;
                break;
            case RecordedOperation::Kind::Text:
                if (operation.FromKnown) {
                    const QFontMetricsF metrics(canvas.TextFont(), &canvas.Image());
                    const QRectF box(TwipsPointToPixels(operation.X1, operation.Y1),
                                     QSizeF(metrics.horizontalAdvance(FromUtf8(run_->Text(operation))),
                                            metrics.height()));
                    hit = box.contains(p);
                }
                break;
            case RecordedOperation::Kind::Clear: break;
            }
            if (hit)
                return QString::fromUtf8("Εντολή %1 (γραμμή %2): %3")
                    .arg(number)
                    .arg(run_->Instruction(number).Place.Line)
                    .arg(FromUtf8(InstructionDescription(*run_, number)));
        }
    }
    return {};
}

bool MapStudy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched == form2_.MapCanvas() && instructionsItem_->isChecked()) {
        auto *help = static_cast<QHelpEvent *>(event);
        ImageCanvas *canvas = form2_.MapCanvas();
        const QString text = InstructionAt(help->pos() - canvas->contentsRect().topLeft());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, canvas);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// -------------------------------------------------------- redraw on save

MapStudy::FileState MapStudy::StateOf(const std::filesystem::path &path)
{
    std::error_code error;
    FileState state;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return state;
    state.Written = std::filesystem::last_write_time(path, error);
    state.Size = std::filesystem::file_size(path, error);
    state.Exists = !error;
    return state;
}

void MapStudy::Watch()
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    settle_.stop();
    // The folders too: an editor that saves by writing a new file and
    // renaming it over the old one leaves the watcher with no file.
    for (const auto &path : {mapFile_, coordinates_}) {
        if (path.empty())
            continue;
        const QString file = FromPath(path);
        const QString folder = FromPath(path.parent_path());
        if (std::filesystem::exists(path))
            watcher_.addPath(file);
        if (!folder.isEmpty() && !watcher_.directories().contains(folder))
            watcher_.addPath(folder);
    }
    mapState_ = StateOf(mapFile_);
    coordinatesState_ = StateOf(coordinates_);
}

void MapStudy::CheckFiles()
{
    for (const auto &path : {mapFile_, coordinates_}) {
        const QString file = FromPath(path);
        if (!path.empty() && !watcher_.files().contains(file) && std::filesystem::exists(path))
            watcher_.addPath(file);
    }
    if (!form2_.isVisible())
        return;
    // Not while a message waits for its answer: after it.
    if (QApplication::activeModalWidget()) {
        settle_.start();
        return;
    }
    const FileState coordinates = StateOf(coordinates_);
    if (coordinates != coordinatesState_) {
        coordinatesState_ = coordinates;
        if (coordinates.Exists) {
            overlay_->SetNote(CoordinatesNote());
            window_->SetStatus(CoordinatesNote());
        }
    }
    const FileState map = StateOf(mapFile_);
    if (map != mapState_) {
        mapState_ = map;
        if (map.Exists && !mapFile_.empty())
            RedrawOnSave();
    }
}

void MapStudy::RedrawOnSave()
{
    auto run = Record();
    if (run->HasFailed()) {
        // The last good drawing stays; the message comes once for this save.
        const QString text = FromUtf8(run->RunFailure()->Text());
        overlay_->SetNote(text);
        window_->SetStatus(text);
        emit RedrawnOnSave(false);
        return;
    }
    overlay_->SetNote({});
    const size_t selected = window_->Selected();
    Adopt(std::move(run));
    if (selected > 0 && selected <= run_->InstructionCount())
        window_->Select(selected);
    emit RedrawnOnSave(true);
}

} // namespace chartis
