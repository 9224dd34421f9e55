// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The map on paper: a sheet with its frame, the map at 1:N drawn by the
// program's drawing run, the coordinate grid, a scale bar, a north arrow,
// the legend and a title block; painted on any paint device (PDF, SVG, an
// image, a printer). Making a sheet changes nothing of the session: the
// run works on a copy.

#include <QSize>
#include <QString>

#include <filesystem>
#include <optional>

#include "core/export/sheet.h"
#include "core/terrain/mapterrain.h"

class QPainter;
class QPrinter;

namespace chartis {
class DrawObserver;
}

namespace chartis {

struct Session;

enum class SheetFormat { Pdf, Svg, Png };

// By the name's ending, whatever its case: .pdf, .svg, .png.
std::optional<SheetFormat> SheetFormatOf(const QString &fileName);

struct SheetRequest
{
    std::filesystem::path Database;
    std::filesystem::path MapFile;
    std::filesystem::path CoordinateList; // only named in the title block; may be empty
    Paper PaperSize = Paper::A4;
    bool Landscape = false;
    int32_t Scale = 0; // N of 1:N; 0: the largest listed scale that fits
    QString Title;     // empty: the map file's name
    QString Author;
    QString Date;
    bool Grid = true;
    double GridInterval = 0; // metres; 0: the one chosen for the scale
    TerrainOptions Terrain;  // the ground under the map: none by default
};

// Image resolution of a PNG sheet.
inline constexpr int PngDotsPerInch = 300;
// The most memory a sheet's image may take (an A3 sheet at 300 dpi takes 70 MB).
inline constexpr int64_t MostImageBytes = int64_t{128} * 1024 * 1024;

// The name of a file, without its folder, as the sheet shows it.
QString FileName(const std::filesystem::path &path);
// A text as the paper shows it: a line of characters that any of the
// formats holds (an SVG is XML, which has no control characters): tabs and
// line ends become blanks, other control characters, lone surrogates and
// the non-characters U+FFFE and U+FFFF are left out.
QString PaperText(const QString &text);
// The sheet's title, as the paper shows it: the one given, or the map
// file's name.
QString SheetTitle(const SheetRequest &request);
// The paper's size in device units of `dotsPerMm` to the millimetre.
QSize PaperPixels(const SheetLayout &layout, double dotsPerMm);

// Where the map goes: reads the database's header (the run reads it again).
// Throws Failure: the database's, and the refusal of a scale at which the
// map does not fit.
SheetPlacement PlanSheet(const SheetRequest &request);

// Paints the sheet with `painter`, whose device has the paper's top-left
// corner at (0, 0) and `dotsPerMm` device units to the millimetre; with
// `wholeUnits` the map's places are rounded to whole device units. Runs
// the drawing run on a copy of `session`. Throws Failure as the run does;
// what was painted stays.
// `watcher`, when given, is told what the run does (a progress bar); what
// it throws abandons the painting.
void PaintSheet(QPainter &painter, double dotsPerMm, const Session &session, const SheetRequest &request,
                const SheetPlacement &placement, bool wholeUnits = false, DrawObserver *watcher = nullptr);

// Writes the sheet to `output` whole, or leaves it as it was. Throws Failure:
// the refusal before anything is written, the run's, CannotWrite.
SheetPlacement ExportSheet(const Session &session, const SheetRequest &request, const std::filesystem::path &output,
                           SheetFormat format, DrawObserver *watcher = nullptr);

// Sets the printer's paper and orientation for the request.
void PreparePrinter(QPrinter &printer, const SheetRequest &request);
// Whether `printer` is a print preview's, making its pages.
bool IsPreview(const QPrinter &printer);
// Prints the sheet on a printer prepared so, or into a print preview's
// pages. Throws Failure; a print stopped by `watcher` (Cancelled) or failed
// on the way has sent the printer nothing. Printed to a file, it is the
// export's PDF, written whole.
void PrintSheet(QPrinter &printer, const Session &session, const SheetRequest &request,
                DrawObserver *watcher = nullptr);
// What a printer gets: the sheet painted whole (where the watcher may stop
// it), then played onto the printer, which can no longer be stopped then.
// Any printer, also Qt's own PDF printer (the tests' way of seeing it).
void PrintWholeSheet(QPrinter &printer, const Session &session, const SheetRequest &request,
                     const SheetPlacement &placement, DrawObserver *watcher = nullptr);

} // namespace chartis
