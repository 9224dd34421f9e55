// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the map window offers for studying a drawing, beside the drawing
// itself: the draw command records the run once and shows it through a
// replay, so that «Εντολές χάρτη» can list its instructions, highlight
// what each drew and step through it, and a tip over the canvas names the
// instruction under the pointer (InstructionHover); «Αριθμοί σημείων»
// marks every point of the database with its number (PointLabels); and
// while the map window is shown, a save of the map file redraws it, a save
// of the coordinate list says that the database must be built again
// (MapFileWatch).

#include <QObject>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/map/mapscene.h"
#include "core/map/recordedrun.h"
#include "core/map/surveypoints.h"
#include "ui/drawingstepper.h"
#include "ui/instructionhover.h"
#include "ui/mapfilewatch.h"
#include "ui/maprelayout.h"
#include "ui/measuretools.h"
#include "ui/pointlabels.h"
#include "ui/terrainview.h"

class QAction;
class QShortcut;

namespace chartis {

struct Session;
class Form2;
class InstructionWindow;
class MapOverlay;
class WindowSystem;
class WorkProgress;

class MapStudy : public QObject
{
    Q_OBJECT

public:
    // `windows` is the window system over `form2`, as the draw command uses it.
    MapStudy(Form2 &form2, WindowSystem &windows, Session &session);
    ~MapStudy() override;

    // The draw command, once the map window is shown: the run is recorded,
    // then shown; a failure is thrown on after the drawing up to it is
    // shown and its instruction selected. `coordinates` (may be empty) is
    // watched for the note. `progress`, when given, is told how far the
    // run has come.
    void Draw(const std::filesystem::path &database, const std::filesystem::path &mapFile,
              const std::filesystem::path &coordinates = {}, WorkProgress *progress = nullptr);
    // The draw command without a map file: the map window is laid out for
    // the database and its canvases cleared, for the point numbers alone.
    void DrawPoints(const std::filesystem::path &database, const std::filesystem::path &coordinates = {});

    QAction *InstructionsItem() { return instructionsItem_; }
    PointLabels &Labels() { return *labels_; }
    // «Τρίγωνα», «Ισοϋψείς» and «Ισοϋψείς…».
    TerrainView &Ground() { return *terrain_; }
    InstructionHover &Hover() { return *hover_; }
    MapFileWatch &FileWatch() { return fileWatch_; }
    InstructionWindow &Instructions() { return *window_; }
    MapOverlay &Overlay() { return *overlay_; }
    DrawingStepper &Stepper() { return stepper_; }
    MapRelayout &Relayout() { return *relayout_; }
    MeasureTools &Tools() { return *tools_; }
    const RecordedRun *Run() const { return run_.get(); }

    // The canvases after step k of the run, as the instruction window asks.
    void ShowStep(size_t k);
    // The frame the shown drawing was laid out on.
    const MapFrame &DrawnFrame() const { return drawnFrame_; }

signals:
    // After a save of the map file was drawn (`drawn`) or failed to draw.
    void RedrawnOnSave(bool drawn);

private:
    void Begin(const std::filesystem::path &database, const std::filesystem::path &mapFile,
               const std::filesystem::path &coordinates);
    // A drawing run tried on a copy of the session: the session becomes
    // what it made only when the run is shown, so that what the screen
    // shows and what its readout converts with never part.
    class DeferredLayout;
    struct Trial
    {
        Trial();
        Trial(Trial &&) noexcept;
        Trial &operator=(Trial &&) noexcept;
        ~Trial();
        // The window's layout that the run asked for, carried out on the
        // map window only when the run is shown.
        std::unique_ptr<DeferredLayout> Layout;
        std::unique_ptr<RecordedRun> Run;
        std::unique_ptr<Session> Drawn;
    };
    // The drawing run of the chosen files, recorded; a failure is kept in
    // it. With `deferLayout` the window is laid out only when it is shown.
    Trial Record(WorkProgress *progress = nullptr, bool deferLayout = false);
    // Shows the run and takes its session where it laid out the window.
    void Adopt(Trial trial);
    void Adopt(std::nullptr_t);
    void ShowOutcome();
    void RedrawOnSave();
    // A redraw on save that could not be made: a note, the last drawing stays.
    void NotRedrawn(const QString &text);
    void CoordinatesSaved();
    void ShowInstructions(bool shown);
    // The map canvas in the viewport's view: the drawing as it was laid out
    // in the identity view, drawn anew from the scene in any other.
    void ShowView();
    void DrawView();
    // The drawing of the points alone in the viewport's view.
    void DrawPointsOnly();

    Form2 &form2_;
    WindowSystem &windows_;
    Session &session_;
    std::unique_ptr<DeferredLayout> runLayout_; // what run_ was recorded through
    std::unique_ptr<RecordedRun> run_;
    DrawingStepper stepper_;
    MapOverlay *overlay_ = nullptr;
    std::unique_ptr<InstructionWindow> window_;
    QAction *instructionsItem_ = nullptr;
    std::vector<QShortcut *> stepKeys_;
    bool placed_ = false; // the window was placed beside the map window
    std::unique_ptr<PointLabels> labels_;
    std::unique_ptr<TerrainView> terrain_;
    std::unique_ptr<InstructionHover> hover_;
    MapFileWatch fileWatch_;

    std::filesystem::path database_, mapFile_;
    MapFrame drawnFrame_;
    bool drawnUniform_ = true; // the scale option the drawing was laid out with
    std::unique_ptr<MapRelayout> relayout_;
    std::unique_ptr<MeasureTools> tools_;
    std::unique_ptr<MapScene> scene_; // of run_, made at its first zoom
    bool viewDrawn_ = false;
    std::vector<SurveyPoint>
        pointsOnly_; // of a drawing of the points alone          // the canvas shows another view than the identity
};

} // namespace chartis
