// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/drawingstepper.h"

#include <algorithm>

#include "core/map/mapstyle.h"
#include "core/map/recordedrun.h"
#include "ui/imagecanvas.h"

namespace chartis {

namespace {

// Steps replayed between two looks at the clock.
constexpr size_t StepsPerLook = 64;

} // namespace

DrawingStepper::DrawingStepper(WindowSystem &windows, ImageCanvas &map) : windows_(windows), map_(map) {}

void DrawingStepper::Reset(const RecordedRun *run)
{
    run_ = run;
    pictures_.clear();
    shown_ = false;
    drawnOver_ = false;
    step_ = 0;
    sincePicture_ = {};
    budget_ = ReplayBudget;
}

void DrawingStepper::DrawnElsewhere(size_t k)
{
    if (!run_ || !run_->Started())
        return;
    step_ = std::min(k, run_->StepCount());
    shown_ = true;
    drawnOver_ = true;
    // The legend canvas is not part of the view: it shows step k here.
    ShowLegend(run_->LegendAfter(step_));
}

void DrawingStepper::ShowStep(size_t k)
{
    if (!run_ || !run_->Started())
        return;
    k = std::min(k, run_->StepCount());
    if (shown_ && k == step_ && !drawnOver_)
        return;
    // From the step shown when it lies before k, or from the last picture
    // before k where that is nearer, or else from the clearing at the start.
    const bool fromShown = shown_ && !drawnOver_ && step_ <= k;
    drawnOver_ = false;
    bool restored = false;
    if (auto after = pictures_.upper_bound(k); after != pictures_.begin()) {
        const auto &[step, picture] = *std::prev(after);
        if (!fromShown || step > step_) {
            restored = map_.RestoreDrawing(picture.Image, picture.Position, picture.PenWidth);
            if (restored) {
                step_ = step;
                sincePicture_ = {};
            } else {
                pictures_.clear(); // the canvas has another size now
            }
        }
    }
    if (!fromShown && !restored) {
        run_->Replay(windows_, 0, run_->OperationsEnd(0));
        step_ = 0;
        sincePicture_ = {};
        legendDrawn_ = false;
    }
    Forward(k);
    ShowLegend(run_->LegendAfter(step_));
    shown_ = true;
}

void DrawingStepper::Forward(size_t to)
{
    while (step_ < to) {
        const size_t chunk = every_ > 0 ? every_ - step_ % every_ : StepsPerLook;
        const size_t next = std::min(to, step_ + chunk);
        const auto start = std::chrono::steady_clock::now();
        run_->Replay(windows_, run_->OperationsEnd(step_), run_->OperationsEnd(next));
        sincePicture_ += std::chrono::steady_clock::now() - start;
        // Passing a picture already kept starts the count again.
        if (auto kept = pictures_.upper_bound(step_); kept != pictures_.end() && kept->first <= next)
            sincePicture_ = {};
        step_ = next;
        const bool due = every_ > 0 ? step_ % every_ == 0 : sincePicture_ >= budget_;
        if (due && step_ < run_->InstructionCount())
            Keep();
        if (progress_ && step_ < to && !progress_(step_, to))
            return;
    }
}

void DrawingStepper::Keep()
{
    // Only beyond the last one: the pass that placed those measured the
    // time between them already.
    if (!pictures_.empty() && step_ <= pictures_.rbegin()->first)
        return;
    sincePicture_ = {};
    if (pictures_.size() >= MostPictures) {
        bool drop = true;
        for (auto picture = pictures_.begin(); picture != pictures_.end(); drop = !drop)
            picture = drop ? pictures_.erase(picture) : std::next(picture);
        budget_ *= 2;
        every_ *= 2;
        if (every_ > 0 && step_ % every_ != 0)
            return;
    }
    pictures_[step_] = {map_.Image(), map_.CurrentPosition(), map_.PenWidth()};
}

void DrawingStepper::ShowLegend(bool drawn)
{
    if (drawn == legendDrawn_)
        return;
    windows_.ClearCanvas(Target::LegendCanvas);
    if (drawn)
        DrawLegend(windows_);
    legendDrawn_ = drawn;
}

size_t DrawingStepper::KeptBytes() const
{
    size_t bytes = 0;
    for (const auto &[step, picture] : pictures_)
        bytes += static_cast<size_t>(picture.Image.sizeInBytes());
    return bytes;
}

} // namespace chartis
