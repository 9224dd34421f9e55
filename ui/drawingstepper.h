// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Shows a recorded drawing run on the map window's canvases as it stood
// after any of its steps. Going on from the step shown replays only the
// operations in between; going back starts from the nearest kept picture
// of the map canvas, so that a step costs a bounded amount of drawing
// however long the map is. The pictures are kept at steps that lie about
// KeptOperations drawing operations apart, made as the replay passes them.

#include <QImage>
#include <QPointF>

#include <cstddef>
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
    // The step shown; none before the first ShowStep after Reset.
    bool Shows() const { return shown_; }
    size_t Step() const { return step_; }

    // The drawing operations between two kept pictures; a run of fewer
    // keeps none. Taken at the next Reset.
    static constexpr size_t KeptOperations = 16384;
    void SetKeptOperations(size_t operations) { keptOperations_ = operations > 0 ? operations : 1; }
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
    void ShowLegend(bool drawn);

    WindowSystem &windows_;
    ImageCanvas &map_;
    const RecordedRun *run_ = nullptr;
    size_t keptOperations_ = KeptOperations;
    size_t spacing_ = 0; // steps between kept pictures; 0: none kept
    std::map<size_t, Picture> pictures_;
    bool shown_ = false;
    size_t step_ = 0;
    bool legendDrawn_ = false;
};

} // namespace chartis
