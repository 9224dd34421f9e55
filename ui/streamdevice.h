// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the sheet's streamed paint devices (SVG, PDF) tell a painter of
// themselves: a page of `size` device units at `dotsPerInch`.

#include <QPaintDevice>
#include <QSize>

namespace chartis {

class StreamDevice : public QPaintDevice
{
protected:
    StreamDevice(QSize size, int dotsPerInch) : size_(size), dotsPerInch_(dotsPerInch) {}
    int metric(PaintDeviceMetric metric) const override;

    QSize size_;
    int dotsPerInch_;
};

} // namespace chartis
