// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The sheet's lines and dots on an image, fast. Qt's raster engine strokes
// a round-capped polyline into one outline and fills it by cells that it
// keeps in a sorted list for each row of pixels: a chain across the whole
// sheet puts thousands of cells in a row, each new cell walks that list,
// and the time grows with the square of the chain's length (minutes for
// a map of long chains). Drawn here instead, on an image without a
// transform:
//   - each segment as a flat-ended line, which the raster engine fills
//     directly, without an outline;
//   - at each of its points a round dot of the pen's width, which makes
//     the round ends and the round joins; a dot is an image of the disc,
//     drawn once for each eighth of a pixel of the dot's place and then
//     copied;
//   - thousands of them in bands of the image's rows side by side on the
//     processors, each band drawing what reaches its rows (pixels on the
//     rows where two bands meet may differ by a shade from one drawing).
// The lines cover what the round-capped polyline covers; only pixels on an
// antialiased edge differ, by a shade, where a dot and a line or two
// segments overlap (each is blended over the other, where the polyline's
// outline is filled once), and a dot's place is rounded to an eighth of a
// pixel. Other devices (PDF, SVG, a printer's preview) get the polylines
// and dots as they are, as do a painter with a transform or without
// antialiasing and pens of at most a pixel, which the raster engine draws
// with its cosmetic stroker.

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QThreadPool>

#include <functional>
#include <vector>

class QPainter;

namespace chartis {

class RoundPens
{
public:
    RoundPens();
    ~RoundPens();
    RoundPens(const RoundPens &) = delete;
    RoundPens &operator=(const RoundPens &) = delete;

    // The polylines with round caps and joins, in `colour` and `width`
    // device units wide.
    void DrawPolylines(QPainter &painter, const QColor &colour, double width, const std::vector<QPolygonF> &lines);
    // Round dots of `diameter` device units at `at`.
    void DrawDots(QPainter &painter, const QColor &colour, double diameter, const QPolygonF &at);

private:
    // A disc at each of Steps x Steps places within a pixel.
    struct Discs
    {
        QColor Colour;
        double Diameter;
        int Half; // pixels from an image's corner to its middle
        std::vector<QImage> At;
    };
    const Discs &DiscsOf(const QColor &colour, double diameter);
    static void Draw(QPainter &painter, const Discs &discs, QPointF centre);
    // `draw(painter, top, bottom)` for bands of the image's rows side by
    // side on the processors, each painter drawing on rows [top, bottom)
    // only, in the image's coordinates; on `painter` itself, for all rows,
    // where that is not worth it (`work` lines and dots) or not an image.
    void InBands(QPainter &painter, size_t work, const std::function<void(QPainter &, int, int)> &draw);

    static constexpr int Bands = 8; // at most
    std::vector<Discs> discs_;      // of the pens used so far
    QThreadPool bands_;             // the bands but this thread's
};

} // namespace chartis
