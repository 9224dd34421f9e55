// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/streamdevice.h"

#include <cmath>

namespace chartis {

// Answers a painter's questions from the page's size and one resolution, the same for both axes.
// Millimetres are rounded to whole ones: 2480 units at 300 to the inch are 209.97 mm, told as 210.
int StreamDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    case PdmWidthMM: return static_cast<int>(std::lround(size_.width() * MmPerInch / dotsPerInch_));
    case PdmHeightMM: return static_cast<int>(std::lround(size_.height() * MmPerInch / dotsPerInch_));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return dotsPerInch_;
    case PdmNumColors: return 0x7FFFFFFF;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    // Qt asks for the ratio times a fixed factor, so an int can carry fractions.
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

} // namespace chartis
