// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/mapstudy.h"

#include <QAction>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/map/drawmap.h"
#include "core/map/mapstyle.h"
#include "core/map/session.h"
#include "core/map/surveypoints.h"
#include "core/text/failure.h"
#include "core/text/numbers.h"
#include "ui/form2.h"
#include "ui/imagecanvas.h"
#include "ui/instructionwindow.h"
#include "ui/mapoverlay.h"
#include "ui/mapviewport.h"
#include "ui/progress.h"
#include "ui/qtext.h"
#include "ui/runcommand.h"
#include "ui/statusnote.h"
#include "ui/toolwindows.h"

namespace chartis {

namespace {

QString CoordinatesNote()
{
    return QString::fromUtf8("Ο κατάλογος συντεταγμένων άλλαξε: ο χάρτης θα τον δείξει μόνο όταν δημιουργηθεί "
                             "ξανά η βάση δεδομένων («Δημιούργησε Β. Δ.»).");
}

} // namespace

MapStudy::MapStudy(Form2 &form2, WindowSystem &windows, Session &session)
    : form2_(form2), windows_(windows), session_(session), stepper_(windows, *form2.MapCanvas()), fileWatch_(form2)
{
    overlay_ = new MapOverlay(*form2.MapCanvas());
    window_ = std::make_unique<InstructionWindow>(&form2);

    instructionsItem_ = form2.AddMapItem("instructionsAction", QString::fromUtf8("Ε&ντολές χάρτη"));
    instructionsItem_->setCheckable(true);
    labels_ = std::make_unique<PointLabels>(form2, session, *overlay_);
    terrain_ = std::make_unique<TerrainView>(form2, session);
    hover_ = std::make_unique<InstructionHover>(*form2.MapCanvas(), stepper_, *instructionsItem_);
    connect(instructionsItem_, &QAction::toggled, this, &MapStudy::ShowInstructions);
    // A tool window of the map window, where the user left it; its item
    // brings it to the front while it is open.
    RememberPlace(*window_, QStringLiteral("instructions"));
    BringToFrontFromItem(*instructionsItem_, *window_);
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
        // Within the map window only: the list, its tool window, has its own.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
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
    // While the contours are stepped, the keys over the map window step them.
    connect(terrain_.get(), &TerrainView::SteppingChanged, this, [this](bool stepping) {
        for (QShortcut *key : stepKeys_)
            key->setEnabled(!stepping && instructionsItem_->isChecked());
    });

    // The list goes with the map window.
    connect(&form2, &Form2::ExitChosen, this, [this] { instructionsItem_->setChecked(false); });
    form2.Viewport().AddMenu(form2);
    connect(&form2.Viewport(), &MapViewport::ViewChanged, this, &MapStudy::ShowView);
    relayout_ = std::make_unique<MapRelayout>(
        form2, windows, session, [this] { return &drawnFrame_; }, [this] { return drawnUniform_; });
    tools_ = std::make_unique<MeasureTools>(
        form2, [this]() -> const std::vector<SurveyPoint> & { return labels_->Points(); },
        [this]() -> const MapFrame * { return form2_.Viewport().Enabled() ? &drawnFrame_ : nullptr; },
        [this] {
            // The points of the selected chain, in its order.
            std::vector<SurveyEnd> corners;
            const size_t selected = window_->Selected();
            if (!run_ || selected == 0 || selected > run_->InstructionCount() || !run_->Code(selected).starts_with('D'))
                return corners;
            for (const PlacedPoint &point : run_->Placed(selected))
                corners.push_back({point.Map, point.Number, std::nullopt});
            return corners;
        });
    labels_->SetPressTaken([this] { return tools_->Active() != MeasureTools::Tool::None; });
    terrain_->SetPressTaken([this] { return tools_->Active() != MeasureTools::Tool::None; });
    // The list is the active window while the student looks at the map.
    form2.setAttribute(Qt::WA_AlwaysShowToolTips);

    connect(&fileWatch_, &MapFileWatch::MapFileSaved, this, &MapStudy::RedrawOnSave);
    connect(&fileWatch_, &MapFileWatch::CoordinatesSaved, this, &MapStudy::CoordinatesSaved);
    connect(&fileWatch_, &MapFileWatch::Failed, this, [this](const QString &text) {
        StatusNote::Of(form2_).Show(text);
        window_->SetStatus(text);
    });
}

// Defined here because the header only declares InstructionWindow, and the unique_ptr needs the
// complete type to delete it.
MapStudy::~MapStudy() = default;

// ------------------------------------------------------------ the drawing

// The screen's size and everything a drawing run asks of the windows
// besides its canvases, kept until the run is shown: a trial run that
// fails leaves the map window as it was laid out.
class MapStudy::DeferredLayout : public WindowSystem
{
public:
    // `deferred` false: carried out at once (a drawing that is shown
    // whatever comes of it, and whose progress shows in the window as laid out).
    DeferredLayout(WindowSystem &windows, bool deferred) : windows_(windows), deferred_(deferred) {}

    // Carries out what was asked, in its order.
    void Apply()
    {
        for (const auto &step : steps_)
            step(windows_);
        steps_.clear();
    }

    ScreenSize GetScreenSize() override { return windows_.GetScreenSize(); }
    void SetWidth(Target target, int16_t twips) override
    {
        Do([=](WindowSystem &w) { w.SetWidth(target, twips); });
    }
    void SetHeight(Target target, int16_t twips) override
    {
        Do([=](WindowSystem &w) { w.SetHeight(target, twips); });
    }
    void SetTop(Target target, int16_t twips) override
    {
        Do([=](WindowSystem &w) { w.SetTop(target, twips); });
    }
    void SetLeft(Target target, int16_t twips) override
    {
        Do([=](WindowSystem &w) { w.SetLeft(target, twips); });
    }
    void SetMousePointer(Pointer pointer) override
    {
        Do([=](WindowSystem &w) { w.SetMousePointer(pointer); });
    }
    void SetLabelText(Label label, std::string_view text) override
    {
        Do([label, text = std::string(text)](WindowSystem &w) { w.SetLabelText(label, text); });
    }
    // The recording keeps the canvas operations itself.
    void ClearCanvas(Target) override {}
    void SetPoint(Target, int32_t, int32_t, std::optional<Colour>) override {}
    void DrawLine(Target, int32_t, int32_t, int32_t, int32_t, std::optional<Colour>) override {}
    void DrawLineTo(Target, int32_t, int32_t, std::optional<Colour>) override {}
    void PrintLine(Target, std::string_view) override {}
    void SetPenWidth(Target, int32_t) override {}

private:
    void Do(std::function<void(WindowSystem &)> step)
    {
        if (deferred_)
            steps_.push_back(std::move(step));
        else
            step(windows_);
    }

    WindowSystem &windows_;
    bool deferred_;
    std::vector<std::function<void(WindowSystem &)>> steps_;
};

MapStudy::Trial::Trial() = default;
MapStudy::Trial::Trial(Trial &&) noexcept = default;
MapStudy::Trial &MapStudy::Trial::operator=(Trial &&) noexcept = default;
MapStudy::Trial::~Trial() = default;

MapStudy::Trial MapStudy::Record(WorkProgress *progress, bool deferLayout)
{
    // Only recorded: the canvases keep what they show until the run is
    // replayed onto them.
    Trial trial;
    trial.Layout = std::make_unique<DeferredLayout>(windows_, deferLayout);
    trial.Run = std::make_unique<RecordedRun>(trial.Layout.get(), false);
    trial.Drawn = std::make_unique<Session>(session_);
    DrawOptions options;
    options.Observer = progress ? &progress->ForDraw(trial.Run.get()) : trial.Run.get();
    try {
        DrawMap(*trial.Drawn, *trial.Run, database_, mapFile_, options);
    } catch (const Failure &failure) {
        trial.Run->Failed(failure);
    }
    return trial;
}

void MapStudy::Begin(const std::filesystem::path &database, const std::filesystem::path &mapFile,
                     const std::filesystem::path &coordinates)
{
    database_ = database;
    mapFile_ = mapFile;
    labels_->SetDatabase(database);
    terrain_->SetFiles(database, mapFile);
    overlay_->SetNote({});
    if (StatusNote::ShownIn(form2_))
        StatusNote::Of(form2_).Close();
    fileWatch_.Watch(mapFile, coordinates);
}

void MapStudy::DrawPoints(const std::filesystem::path &database, const std::filesystem::path &coordinates)
{
    Begin(database, {}, coordinates);
    Adopt(nullptr);
    // On a copy: a database that does not draw leaves the readout as it was.
    Session drawn = session_;
    StartDrawing(drawn, windows_, database, {});
    // Each point as the elevation symbol draws it: a dot and its elevation.
    pointsOnly_ = ReadSurveyPoints(drawn, database);
    for (const SurveyPoint &point : pointsOnly_)
        DrawPointSymbol(windows_, ElevationCode, point.Position.X, point.Position.Y, point.Elevation);
    session_ = drawn;
    drawnFrame_ = session_.Frame;
    drawnUniform_ = session_.UniformScale;
    form2_.Viewport().SetEnabled(true);
    labels_->Redrawn(true);
}

void MapStudy::Draw(const std::filesystem::path &database, const std::filesystem::path &mapFile,
                    const std::filesystem::path &coordinates, WorkProgress *progress)
{
    Begin(database, mapFile, coordinates);
    Trial trial = Record(progress);
    const std::optional<Failure> failure = trial.Run->RunFailure();
    if (progress && !failure) {
        // Shown on the canvases as a phase of its own, which may be
        // stopped too: what is on them by then stays.
        progress->SetWork(WorkProgress::Work::Show);
        stepper_.SetProgress([progress](size_t step, size_t to) {
            return progress->GoOn(static_cast<int64_t>(step), static_cast<int64_t>(step), static_cast<int64_t>(to));
        });
    }
    Adopt(std::move(trial));
    stepper_.SetProgress({});
    if (failure && failure->Kind() == FailureKind::Cancelled)
        overlay_->SetNote(FromUtf8(failure->Text()));
    if (!failure && stepper_.Step() < run_->StepCount()) {
        const QString note = QString::fromUtf8("Η εμφάνιση του χάρτη σταμάτησε από τον χρήστη («Άκυρο»): "
                                               "φαίνονται οι %1 πρώτες από τις %2 εντολές.")
                                 .arg(stepper_.Step())
                                 .arg(run_->InstructionCount());
        overlay_->SetNote(note);
        window_->SetStatus(note);
        window_->SetStep(stepper_.Step());
    }
    if (failure)
        throw *failure;
}

void MapStudy::Adopt(Trial trial)
{
    // A run that never started draws nothing: the canvases keep the last
    // drawing, which is then shown whole, not at the step it was left at;
    // and the session stays the one it was laid out with.
    if (!trial.Run->Started() && run_ && run_->Started())
        stepper_.ShowStep(run_->StepCount());
    if (trial.Run->Started())
        session_ = *trial.Drawn;
    Adopt(nullptr);
    if (trial.Run->Started())
        trial.Layout->Apply();
    runLayout_ = std::move(trial.Layout);
    run_ = std::move(trial.Run);
    form2_.Viewport().SetEnabled(run_->Started());
    drawnFrame_ = session_.Frame;
    drawnUniform_ = session_.UniformScale;
    if (tools_->Active() != MeasureTools::Tool::None)
        tools_->Start(tools_->Active()); // the picks were on the drawing before
    stepper_.Reset(run_.get());
    stepper_.ShowStep(run_->StepCount());
    window_->SetRun(run_.get());
    hover_->SetRun(run_.get());
    overlay_->SetMapTexts(run_.get());
    window_->Select(run_->FailingInstruction());
    ShowOutcome();
    labels_->Redrawn(run_->Started());
    terrain_->Redrawn(run_->Started());
}

void MapStudy::Adopt(std::nullptr_t)
{
    // Nothing may look at the old run once it goes.
    overlay_->SetHighlight(nullptr, 0);
    overlay_->SetMapTexts(nullptr);
    window_->SetRun(nullptr);
    hover_->SetRun(nullptr);
    hover_->SetScene(nullptr);
    stepper_.Reset(nullptr);
    run_.reset();
    runLayout_.reset();
    scene_.reset();
    pointsOnly_.clear();
    // Every drawing is shown as it was laid out, whole.
    viewDrawn_ = false;
    form2_.Viewport().SetHome({}, true);
    overlay_->SetView({});
    hover_->SetView({});
    form2_.Viewport().SetEnabled(false);
}

void MapStudy::ShowOutcome()
{
    // Needs a run; Adopt calls it after its test for null.
    if (run_->RunFailure())
        window_->SetStatus(FromUtf8(run_->RunFailure()->Text()));
    else
        window_->SetStatus(QString::fromUtf8("Ο χάρτης σχεδιάστηκε: %1 εντολές.").arg(run_->InstructionCount()));
}

void MapStudy::ShowStep(size_t k)
{
    if (!run_)
        return;
    if (viewDrawn_) {
        stepper_.DrawnElsewhere(k);
        DrawView();
    } else {
        stepper_.ShowStep(k);
    }
    window_->SetStep(stepper_.Step());
}

void MapStudy::ShowView()
{
    const MapView &view = form2_.Viewport().View();
    overlay_->SetView(view, &drawnFrame_);
    hover_->SetView(view);
    if (!view.IsIdentity()) {
        DrawView();
        return;
    }
    if (!viewDrawn_)
        return;
    viewDrawn_ = false;
    if (run_) {
        stepper_.DrawnElsewhere(stepper_.Step());
        stepper_.ShowStep(stepper_.Step());
    } else {
        DrawPointsOnly();
    }
}

void MapStudy::DrawPointsOnly()
{
    const MapView &view = form2_.Viewport().View();
    windows_.ClearCanvas(Target::MapCanvas);
    const double width = form2_.Viewport().Width(), height = form2_.Viewport().Height();
    for (const SurveyPoint &point : pointsOnly_) {
        if (view.IsIdentity()) {
            DrawPointSymbol(windows_, ElevationCode, point.Position.X, point.Position.Y, point.Elevation);
            continue;
        }
        const CanvasPlace at = MapToView(drawnFrame_, view, point.Map);
        // Its text reaches to the right and down.
        if (at.X >= -3000 && at.X <= width && at.Y >= -600 && at.Y <= height)
            DrawPointSymbol(windows_, ElevationCode, RoundToInt32(at.X), RoundToInt32(at.Y), point.Elevation);
    }
}

void MapStudy::DrawView()
{
    MapViewport &viewport = form2_.Viewport();
    viewDrawn_ = true;
    if (!run_ || !run_->Started()) {
        DrawPointsOnly();
        return;
    }
    if (!scene_) {
        scene_ = std::make_unique<MapScene>(*run_, drawnFrame_);
        hover_->SetScene(scene_.get());
    }
    const size_t step = stepper_.Shows() ? stepper_.Step() : run_->StepCount();
    chartis::DrawView(*scene_, viewport.View(), step, viewport.Width(), viewport.Height(), windows_);
}

void MapStudy::ShowInstructions(bool shown)
{
    for (QShortcut *key : stepKeys_)
        key->setEnabled(shown && !terrain_->Stepping());
    if (!shown) {
        // The map as the run left it, with nothing over it.
        window_->hide();
        overlay_->SetHighlight(nullptr, 0);
        if (run_)
            ShowStep(run_->StepCount());
        return;
    }
    if (!placed_ && RestorePlace(*window_, QStringLiteral("instructions")))
        placed_ = true;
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

// -------------------------------------------------------- redraw on save

void MapStudy::CoordinatesSaved()
{
    StatusNote::Of(form2_).Show(CoordinatesNote());
    window_->SetStatus(CoordinatesNote());
}

void MapStudy::RedrawOnSave()
{
    // Started by the file watcher's timer: through the menu commands' catch.
    std::optional<QString> failed = RunCaught([this] {
        Trial trial = Record(nullptr, true);
        if (trial.Run->HasFailed()) {
            // The last good drawing stays, and with it the session its
            // readout converts with.
            NotRedrawn(FromUtf8(trial.Run->RunFailure()->Text()));
            return;
        }
        if (StatusNote::ShownIn(form2_))
            StatusNote::Of(form2_).Close();
        const size_t selected = window_->Selected();
        Adopt(std::move(trial));
        if (selected > 0 && selected <= run_->InstructionCount())
            window_->Select(selected);
        emit RedrawnOnSave(true);
    });
    if (failed)
        NotRedrawn(*failed);
}

void MapStudy::NotRedrawn(const QString &text)
{
    // The message comes once for this save, in the status line below the
    // canvases: the drawing stays whole in view.
    StatusNote::Of(form2_).Show(text);
    window_->SetStatus(text);
    emit RedrawnOnSave(false);
}

} // namespace chartis
