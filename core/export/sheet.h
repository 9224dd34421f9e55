// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A sheet of paper with the map on it at a true scale 1:N: where the
// frame, the map area, the legend, the scale bar, the north arrow and the
// title block lie, which scale the map fits at, and how map coordinates
// (metres, Y upwards) become places on the paper (millimetres from the
// sheet's top-left corner, y downwards). The drawing itself is the
// program's drawing run, given the frame that SheetFrame makes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/map/mapframe.h"

namespace chartis {

enum class Paper { A4, A3 };

// The scales a user picks from, largest first.
inline constexpr std::array<int32_t, 9> ListedScales{100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000};
// What a scale given by number may be (the command line takes any).
inline constexpr int32_t LargestScaleNumber = 1000000;

// Pens and texts on paper.
inline constexpr double StyledLineWidth = 0.35; // mm, a line of the map's styles
inline constexpr double DotDiameter = 0.6;      // mm, a point symbol's dot
inline constexpr double MapTextPoints = 7;      // the map's symbols and elevations
inline constexpr double SheetTextPoints = 8;    // legend, title block, scale

// Inside the map area the map keeps this far from its edges, so that the
// dots and symbols of its outermost points stay on it.
inline constexpr double MapAreaPadding = 5; // mm

// A rectangle on the paper, mm from the sheet's top-left corner, y downwards.
struct SheetRect
{
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
    friend bool operator==(const SheetRect &, const SheetRect &) = default;
};

struct PaperPoint
{
    double X = 0; // mm from the left edge of the paper
    double Y = 0; // mm from the top edge, downwards
};

// Where everything lies on a sheet.
struct SheetLayout
{
    Paper PaperSize = Paper::A4;
    bool Landscape = false;
    double PaperWidth = 0;  // mm
    double PaperHeight = 0; // mm
    SheetRect Frame;        // the border; a wider margin on the left, for filing
    SheetRect MapArea;      // the map is drawn here and clipped to it
    SheetRect Legend;       // the legend's box; its text starts at the top-left
    SheetRect ScaleBox;     // north arrow, scale bar, scale text
    SheetRect TitleBlock;   // title, author, date, files, program
};

SheetLayout LayoutSheet(Paper paper, bool landscape);
std::string PaperName(Paper paper); // "A4", "A3"

// The map at 1:N on a sheet: which map coordinates the map area shows.
struct SheetPlacement
{
    int32_t Scale = 0;  // N
    double MapLeft = 0; // map X at the left edge of the map area, metres
    double MapTop = 0;  // map Y at its top edge
    double MmPerMetre() const { return 1000.0 / Scale; }
};

// Whether the extents (of a frame) at 1:N fit the map area with its padding.
bool MapFits(const SheetLayout &layout, const MapFrame &extents, int32_t scale);
// Whether a map coordinate can be placed on the paper at 1:N: the doubles
// next to it lie at most a canvas unit apart there. Far from the origin
// they lie metres apart, and the map would be drawn in steps.
bool PlacesOnPaper(double coordinate, int32_t scale);
// The largest listed scale at which the map fits, if any.
std::optional<int32_t> LargestFittingScale(const SheetLayout &layout, const MapFrame &extents);
// The map centred in the map area at 1:scale; a scale of 0 picks the
// largest listed one that fits. Throws Failure::ScaleDoesNotFit, naming
// the largest listed scale that fits, when the map does not fit, and
// Failure::NotOnPaper for extents whose coordinates cannot be placed on
// the paper at that scale.
SheetPlacement PlaceMap(const SheetLayout &layout, const MapFrame &extents, int32_t scale);

// Map coordinates on the paper.
PaperPoint ToPaper(const SheetLayout &layout, const SheetPlacement &placement, MapPoint point);

// The sheet's canvas: micrometres of paper from the map area's top-left
// corner, so that a canvas position rounded to whole units is within
// 0.0005 mm of the true place.
inline constexpr double CanvasUnitsPerMm = 1000;
// Sets the frame's extents and scales so that the drawing run places
// every point on the sheet's canvas at 1:N; the layout values of the
// screen stay as they are.
void SetSheetFrame(MapFrame &frame, const SheetPlacement &placement);

// A round grid interval in metres for 1:N: the largest of 1, 2, 2.5 and 5
// times a power of ten that is at most 50 mm on the paper.
double GridInterval(int32_t scale);
// A grid is drawn only where its lines lie at least FinestGridMm apart on
// the paper, and never with more than MostGridLines lines a direction.
inline constexpr double FinestGridMm = 1;
inline constexpr int64_t MostGridLines = 2000;
// The finest round interval (1, 2, 2.5 or 5 times a power of ten metres)
// whose lines lie at least FinestGridMm apart at 1:N.
double FinestGridInterval(int32_t scale);
// The grid's lines inside the map area: map X values of the vertical
// lines and map Y values of the horizontal ones, whole multiples of the
// interval, from left to right and from bottom to top; none for an
// interval of 0. Throws Failure::GridTooFine, naming the finest interval
// that is drawn, for a finer one, and Failure::NotOnPaper where the lines'
// numbers cannot be counted.
struct GridLines
{
    std::vector<double> X;
    std::vector<double> Y;
};
GridLines GridLinesOf(const SheetLayout &layout, const SheetPlacement &placement, double interval);

// The scale bar: a round length of 1, 2 or 5 times a power of ten metres,
// at most 50 mm on the paper, in alternating segments of round length.
struct ScaleBar
{
    double Metres = 0;
    int Segments = 0;
    double Millimetres = 0; // its length on the paper
};
ScaleBar ScaleBarFor(int32_t scale);

// "50", "12.5", "0.25": a length or coordinate in metres as the sheet
// prints it, without trailing zeros, at most three decimals.
std::string MetresText(double metres);
// "Κλίμακα 1:500"
std::string ScaleText(int32_t scale);

// The part of the segment from a to b inside the rectangle, if any
// (Liang-Barsky); in any one unit.
struct Segment
{
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
std::optional<Segment> ClipSegment(Segment segment, double left, double top, double right, double bottom);

} // namespace chartis
