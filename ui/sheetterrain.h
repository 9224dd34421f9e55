// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The ground on the sheet: the triangles in thin grey and the contours in
// brown, the index contours thicker and labelled with their elevation
// along the line (the text follows the line, is never upside down and
// interrupts the line beneath it), under the map's own lines.

#include <QRectF>

class QPainter;

namespace chartis {

struct MapFrame;
struct MapTerrain;

// `mapArea` is the map's area on the device, `frame` the sheet's frame
// (core/export/sheet.h), whose canvas units are micrometres of paper.
void PaintSheetTerrain(QPainter &painter, double dotsPerMm, const QRectF &mapArea, const MapFrame &frame,
                       const MapTerrain &terrain);

} // namespace chartis
