// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the sheet's streamed paint devices (SVG, PDF) tell a painter of
// themselves: a page of `size` device units at `dotsPerInch`; what their
// engines share.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

#include <cstddef>

namespace chartis {

// What the streamed engines draw themselves; for the rest (gradients,
// patterns, perspective, composition modes) the painter hands them images
// or plain primitives instead.
inline constexpr QPaintEngine::PaintEngineFeatures StreamFeatures =
    QPaintEngine::AllFeatures
    & ~(QPaintEngine::PatternBrush | QPaintEngine::PatternTransform | QPaintEngine::PerspectiveTransform
        | QPaintEngine::LinearGradientFill | QPaintEngine::RadialGradientFill | QPaintEngine::ConicalGradientFill
        | QPaintEngine::PorterDuff | QPaintEngine::BlendModes | QPaintEngine::RasterOpModes | QPaintEngine::BrushStroke
        | QPaintEngine::MaskedBrush | QPaintEngine::ObjectBoundingModeGradients);
// A page's units.
inline constexpr double MmPerInch = 25.4;
inline constexpr double PointsPerInch = 72;
inline constexpr double MmPerPoint = MmPerInch / PointsPerInch;

// What waits in their memory before it goes to the device.
inline constexpr size_t StreamBufferBytes = size_t{64} * 1024;

class StreamDevice : public QPaintDevice
{
protected:
    StreamDevice(QSize size, int dotsPerInch) : size_(size), dotsPerInch_(dotsPerInch) {}
    int metric(PaintDeviceMetric metric) const override;

    QSize size_;
    int dotsPerInch_;
};

} // namespace chartis
