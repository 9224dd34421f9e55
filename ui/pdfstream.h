// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A paint device that writes a one-page PDF as it is painted. Qt's PDF
// writer keeps the whole page's content in memory until the painter ends
// and then compresses a copy of it, so that a sheet of a long map takes
// as much memory as its drawing; this one hands what is painted to
// PoDoFo's streamed document, which compresses the page's content and
// writes it to the device as it comes, so that the memory stays the same
// for any size of drawing. Only the fonts' subsets and the images wait
// until the end.
//
// What it writes: every pen (colour, opacity, width, cap, join, miter
// limit, dashes), brush (a plain colour, with its opacity), transform and
// clip; lines and polylines, polygons and paths (even-odd or winding),
// rectangles, ellipses and points; texts in their own font, embedded as a
// subset with the characters it stands for (a reader finds the text),
// each glyph where Qt's layout puts it; images (with their alpha as a soft
// mask). The title, the author and the creator go into the document's
// information.
//
// Every write to the device is checked: after the first that fails
// nothing more is written, and the painter's end() returns false.

#include <QSize>
#include <QString>

#include <memory>

#include "ui/streamdevice.h"

class QIODevice;

namespace chartis {

class PdfStreamEngine;

class PdfStream : public StreamDevice
{
public:
    // `size` in device units of `dotsPerInch`: the page is exactly as large.
    // An empty title or author is left out of the document's information.
    PdfStream(QIODevice &device, QSize size, int dotsPerInch, QString title, QString author, QString creator);
    ~PdfStream() override;
    PdfStream(const PdfStream &) = delete;
    PdfStream &operator=(const PdfStream &) = delete;

    QPaintEngine *paintEngine() const override;

private:
    friend class PdfStreamEngine;
    QIODevice &device_;
    QString title_, author_, creator_;
    std::unique_ptr<PdfStreamEngine> engine_;
};

} // namespace chartis
