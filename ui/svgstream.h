// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A paint device that writes SVG as it is painted. Qt's SVG writer keeps
// the whole body in memory until the painter ends, so that a sheet of a
// long map takes as much memory as its file; this one writes each element
// to its device as soon as it is painted, through a small buffer, and so
// takes the same memory for any size of file.
//
// What it writes: every pen (colour, opacity, width, cap, join, dashes),
// brush (a plain colour), transform and font as a group around what is
// drawn with them; lines and polylines, polygons, paths, rectangles,
// ellipses and points, texts as <text> in their font, and images as PNG.
// A clip becomes a <clipPath> around what it clips. Every text, the title
// included, is escaped for XML, and characters that XML cannot hold are
// left out, so that the file is well-formed for any text.
//
// Every write to the device is checked: after the first that fails
// nothing more is written, and the painter's end() returns false.

#include <QSize>
#include <QString>

#include <memory>

#include "ui/streamdevice.h"

class QIODevice;

namespace chartis {

class SvgStreamEngine;

class SvgStream : public StreamDevice
{
public:
    // `size` in device units of `dotsPerInch`; the SVG's user units are the
    // device units, and its width and height are given in millimetres.
    SvgStream(QIODevice &device, QSize size, int dotsPerInch, QString title, QString description);
    ~SvgStream() override;
    SvgStream(const SvgStream &) = delete;
    SvgStream &operator=(const SvgStream &) = delete;

    QPaintEngine *paintEngine() const override;

private:
    friend class SvgStreamEngine;
    QIODevice &device_;
    QString title_, description_;
    std::unique_ptr<SvgStreamEngine> engine_;
};

} // namespace chartis
