// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/drawingstepper.h"

#include <algorithm>

#include "core/mapstyle.h"
#include "core/recordedrun.h"
#include "ui/imagecanvas.h"

namespace chartis {

DrawingStepper::DrawingStepper(WindowSystem &windows, ImageCanvas &map)
    : windows_(windows)
    , map_(map)
{
}

void DrawingStepper::Reset(const RecordedRun *run)
{
    run_ = run;
    pictures_.clear();
    shown_ = false;
    step_ = 0;
    spacing_ = 0;
    if (!run)
        return;
    size_t drawn = 0;
    for (const RecordedOperation &operation : run->AllOperations())
        if (operation.What != RecordedOperation::Kind::Clear && operation.What != RecordedOperation::Kind::PenWidth)
            ++drawn;
    if (drawn > keptOperations_)
        spacing_ = std::max<size_t>(1, run->InstructionCount() * keptOperations_ / drawn);
}

void DrawingStepper::ShowStep(size_t k)
{
    if (!run_ || !run_->Started())
        return;
    k = std::min(k, run_->StepCount());
    if (shown_ && k == step_)
        return;
    if (!shown_ || k < step_) {
        bool restored = false;
        auto after = pictures_.upper_bound(k);
        if (after != pictures_.begin()) {
            const auto &[step, picture] = *std::prev(after);
            restored = map_.RestoreDrawing(picture.Image, picture.Position, picture.PenWidth);
            if (restored)
                step_ = step;
            else
                pictures_.clear(); // the canvas has another size now
        }
        if (!restored) {
            run_->Replay(windows_, 0, run_->OperationsEnd(0));
            step_ = 0;
            legendDrawn_ = false;
        }
    }
    Forward(k);
    ShowLegend(run_->LegendAfter(k));
    shown_ = true;
}

void DrawingStepper::Forward(size_t to)
{
    while (step_ < to) {
        size_t next = to;
        if (spacing_ > 0)
            next = std::min(to, (step_ / spacing_ + 1) * spacing_);
        run_->Replay(windows_, run_->OperationsEnd(step_), run_->OperationsEnd(next));
        step_ = next;
        if (spacing_ > 0 && step_ % spacing_ == 0 && step_ < run_->InstructionCount() && !pictures_.count(step_))
            pictures_[step_] = {map_.Image(), map_.CurrentPosition(), map_.PenWidth()};
    }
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
