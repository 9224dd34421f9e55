// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Shows a recorded drawing run on the map window's canvases as it stood
// after any of its steps. Going on from the step shown replays only the
// operations in between; going back (or far ahead) starts from the nearest
// kept picture of the map canvas before the step, so that a step costs a
// bounded amount of drawing however long the map is. A picture is kept
// wherever the replay has drawn for ReplayBudget since the last one, made
// as the replay first passes there: the first showing of the whole run
// places them all.

#include <QImage>
#include <QPointF>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>

namespace chartis {

class ImageCanvas;
class RecordedRun;
class WindowSystem;

class DrawingStepper
{
public:
    // `windows` draws on the map window's canvases; `map` is its map canvas.
    DrawingStepper(WindowSystem &windows, ImageCanvas &map);

    // A new run, nothing of it shown yet: the canvases are as they were.
    void Reset(const RecordedRun *run);
    // The canvases after step k (0 to the run's StepCount()).
    void ShowStep(size_t k);
    // The map canvas was drawn over (another view of the run) and shows
    // step k there: the next ShowStep draws it afresh from a kept picture.
    // The legend canvas is made to show step k's legend.
    void DrawnElsewhere(size_t k);
    // Told the step reached and the steps wanted now and then while a
    // showing replays; false from it stops the showing at that step.
    // Empty: none.
    using Progress = std::function<bool(size_t step, size_t to)>;
    void SetProgress(Progress progress) { progress_ = std::move(progress); }

    // The step shown; none before the first ShowStep after Reset.
    bool Shows() const { return shown_; }
    size_t Step() const { return step_; }

    // The drawing time between two kept pictures, at first; when more than
    // MostPictures would be kept, every other one goes and the time doubles.
    static constexpr std::chrono::milliseconds ReplayBudget{20};
    static constexpr size_t MostPictures = 16;
    // Pictures every `steps` steps instead, whatever the time (for tests
    // that must know where they lie), doubled as the time would be; 0: by
    // the time again.
    void KeepPicturesEvery(size_t steps) { every_ = steps; }
    size_t KeptPictures() const { return pictures_.size(); }
    size_t KeptBytes() const;

private:
    struct Picture
    {
        QImage Image;
        QPointF Position;
        int PenWidth = 1;
    };
    void Forward(size_t to);
    void Keep();
    void ShowLegend(bool drawn);

    WindowSystem &windows_;
    ImageCanvas &map_;
    const RecordedRun *run_ = nullptr;
    Progress progress_;
    size_t every_ = 0;
    std::map<size_t, Picture> pictures_;
    // Replay time since the last picture at or before the step shown.
    std::chrono::steady_clock::duration sincePicture_{};
    std::chrono::steady_clock::duration budget_ = ReplayBudget;
    bool shown_ = false;
    bool drawnOver_ = false; // the canvas does not show step_ as replayed
    size_t step_ = 0;
    bool legendDrawn_ = false;
};

} // namespace chartis
