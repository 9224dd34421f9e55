// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/export/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/text/failure.h"

namespace chartis {

namespace {

// Margins of the frame, mm: wider on the left, where a sheet is filed.
constexpr double FilingMargin = 20;
// Used on the other three sides of the frame.
constexpr double Margin = 10;
// The strip beside the map that holds legend, scale and title block:
// below the map on an upright sheet, at its right on a landscape one.
constexpr double StripHeight = 52;
constexpr double StripWidth = 65;
constexpr double BoxWidth = 60;       // legend and scale box, upright
constexpr double ScaleBoxHeight = 42; // landscape
constexpr double TitleHeight = 60;    // landscape

// A length on the paper whose map length is `metres` at 1:N.
double Millimetres(double metres, int32_t scale) { return metres * 1000.0 / scale; }

// The largest of `mantissas` times a power of ten that is at most `limit`.
template <size_t Count> double RoundBelow(double limit, const std::array<double, Count> &mantissas)
{
    // The power of ten at or just below the limit: 10 for 25. The limit must be positive, or the
    // logarithm is no finite number.
    double power = std::pow(10.0, std::floor(std::log10(limit)));
    // The first mantissa that fits is returned, so they have to be listed from the largest down.
    // The small tolerance lets a limit of exactly 50 take 5 * 10 despite rounding.
    for (double mantissa : mantissas)
        if (mantissa * power <= limit * (1 + 1e-12))
            return mantissa * power;
    return power; // mantissas end with 1
}

// The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least `limit`.
double RoundAbove(double limit)
{
    double power = std::pow(10.0, std::floor(std::log10(limit)));
    // Ascending here, so that the first one to reach the limit is the smallest. The 10 serves
    // limits above 5 times the power: 7 gives 10.
    for (double mantissa : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (mantissa * power >= limit * (1 - 1e-12))
            return mantissa * power;
    return 10 * power;
}

// Grid numbers past this are no longer whole numbers apart as doubles.
constexpr double LargestCountedLine = 4503599627370496.0; // 2^52

// Turns the answer of PlacesOnPaper into a failure that also carries the gap to the next double,
// the finest step the coordinate can make.
void CheckOnPaper(double coordinate, int32_t scale)
{
    if (!PlacesOnPaper(coordinate, scale))
        throw Failure::NotOnPaper(coordinate, scale,
                                  std::nextafter(std::fabs(coordinate), std::numeric_limits<double>::infinity())
                                      - std::fabs(coordinate));
}

} // namespace

std::string PaperName(Paper paper) { return paper == Paper::A3 ? "A3" : "A4"; }

// All measures are millimetres from the paper's top-left corner, Y downwards. The boxes tile the
// frame without gaps, so a change to one size is taken from the neighbour computed as the
// remainder: the map area, the title block's width when upright, the legend's height in landscape.
SheetLayout LayoutSheet(Paper paper, bool landscape)
{
    SheetLayout sheet;
    sheet.PaperSize = paper;
    sheet.Landscape = landscape;
    double shortSide = paper == Paper::A3 ? 297 : 210;
    double longSide = paper == Paper::A3 ? 420 : 297;
    sheet.PaperWidth = landscape ? longSide : shortSide;
    sheet.PaperHeight = landscape ? shortSide : longSide;
    sheet.Frame = {FilingMargin, Margin, sheet.PaperWidth - FilingMargin - Margin, sheet.PaperHeight - 2 * Margin};
    const SheetRect &frame = sheet.Frame;
    if (!landscape) {
        double stripTop = frame.Bottom() - StripHeight;
        // On upright A4 the frame is 180 by 277 mm, which leaves the map 180 by 225.
        sheet.MapArea = {frame.Left, frame.Top, frame.Width, stripTop - frame.Top};
        sheet.Legend = {frame.Left, stripTop, BoxWidth, StripHeight};
        sheet.ScaleBox = {frame.Left + BoxWidth, stripTop, BoxWidth, StripHeight};
        sheet.TitleBlock = {frame.Left + 2 * BoxWidth, stripTop, frame.Width - 2 * BoxWidth, StripHeight};
    } else {
        double stripLeft = frame.Right() - StripWidth;
        sheet.MapArea = {frame.Left, frame.Top, stripLeft - frame.Left, frame.Height};
        sheet.ScaleBox = {stripLeft, frame.Top, StripWidth, ScaleBoxHeight};
        // The legend takes what the two fixed boxes leave: on landscape A4, 190 - 42 - 60 = 88 mm.
        sheet.Legend = {stripLeft, frame.Top + ScaleBoxHeight, StripWidth, frame.Height - ScaleBoxHeight - TitleHeight};
        sheet.TitleBlock = {stripLeft, frame.Bottom() - TitleHeight, StripWidth, TitleHeight};
    }
    return sheet;
}

bool MapFits(const SheetLayout &layout, const MapFrame &extents, int32_t scale)
{
    if (scale <= 0)
        return false;
    // The padding counts on both sides. An extent of 100 m at 1:500 takes 200 mm before it.
    double width = Millimetres(std::fabs(extents.MaxX - extents.MinX), scale) + 2 * MapAreaPadding;
    double height = Millimetres(std::fabs(extents.MaxY - extents.MinY), scale) + 2 * MapAreaPadding;
    // Written so that extents of NaN never fit.
    return width <= layout.MapArea.Width && height <= layout.MapArea.Height;
}

// Tests precision, not position: the gap between neighbouring doubles at this coordinate, drawn at
// the scale, may be at most one canvas unit. With a wider gap, nearby points would visibly jump on
// the paper.
bool PlacesOnPaper(double coordinate, int32_t scale)
{
    if (!std::isfinite(coordinate) || scale <= 0)
        return false;
    double magnitude = std::fabs(coordinate);
    // At the largest finite double the next value is infinity, so the step is infinite and the
    // test below fails.
    double step = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    return Millimetres(step, scale) * CanvasUnitsPerMm <= 1;
}

std::optional<int32_t> LargestFittingScale(const SheetLayout &layout, const MapFrame &extents)
{
    // The first scale that fits wins, so ListedScales has to run from the smallest N upwards for
    // the result to be the largest scale.
    for (int32_t scale : ListedScales)
        if (MapFits(layout, extents, scale))
            return scale;
    return std::nullopt;
}

SheetPlacement PlaceMap(const SheetLayout &layout, const MapFrame &extents, int32_t scale)
{
    // Worked out even when a scale was asked for, because the failure for one that does not fit
    // also reports the scale that would.
    auto largest = LargestFittingScale(layout, extents);
    // Zero or less asks for the largest listed scale that fits; if none does, the failure carries
    // 0 and no suggestion.
    if (scale <= 0) {
        if (!largest)
            throw Failure::ScaleDoesNotFit(PaperName(layout.PaperSize), layout.Landscape, 0, std::nullopt);
        scale = *largest;
    } else if (!MapFits(layout, extents, scale)) {
        throw Failure::ScaleDoesNotFit(PaperName(layout.PaperSize), layout.Landscape, scale, largest);
    }
    // Only after the scale is settled, as the precision a coordinate needs depends on it.
    for (double corner : {extents.MinX, extents.MaxX, extents.MinY, extents.MaxY})
        CheckOnPaper(corner, scale);
    SheetPlacement placement;
    placement.Scale = scale;
    double centreX = (extents.MinX + extents.MaxX) / 2;
    double centreY = (extents.MinY + extents.MaxY) / 2;
    // Centres the extents in the map area. Half the area's width in millimetres becomes metres:
    // 180 mm at 2 mm to the metre puts the left edge 45 m left of the centre. The top edge is
    // added instead, since map Y grows upwards.
    placement.MapLeft = centreX - layout.MapArea.Width / 2 / placement.MmPerMetre();
    placement.MapTop = centreY + layout.MapArea.Height / 2 / placement.MmPerMetre();
    return placement;
}

// Paper Y grows downwards and map Y upwards, hence the reversed difference for Y. A point at
// MapLeft and MapTop lands on the map area's top-left corner.
PaperPoint ToPaper(const SheetLayout &layout, const SheetPlacement &placement, MapPoint point)
{
    return {layout.MapArea.Left + (point.X - placement.MapLeft) * placement.MmPerMetre(),
            layout.MapArea.Top + (placement.MapTop - point.Y) * placement.MmPerMetre()};
}

void SetSheetFrame(MapFrame &frame, const SheetPlacement &placement)
{
    // CanvasPosition adds CanvasMargin; the extents take it back, so that
    // canvas (0, 0) is the map area's top-left corner.
    double scale = CanvasUnitsPerMm * placement.MmPerMetre();
    // Canvas units per metre, the same on both axes so that the map is not distorted. MaxX and
    // MinY are left as they were.
    frame.ScaleX = scale;
    frame.ScaleY = scale;
    frame.MinX = placement.MapLeft + CanvasMargin / scale;
    frame.MaxY = placement.MapTop - CanvasMargin / scale;
}

// 0.05 * scale metres are 50 mm on the paper, so grid lines stand at most that far apart. At 1:500
// the limit is 25 m and 2.5 * 10 meets it; at 1:200 it is 10 m, which gives 10.
double GridInterval(int32_t scale) { return RoundBelow(0.05 * scale, std::array<double, 4>{5, 2.5, 2, 1}); }

// The finest spacing on paper, turned into metres and rounded up, so that the suggested interval
// passes the test in GridLinesOf.
double FinestGridInterval(int32_t scale) { return RoundAbove(FinestGridMm * scale / 1000.0); }

GridLines GridLinesOf(const SheetLayout &layout, const SheetPlacement &placement, double interval)
{
    GridLines lines;
    // An interval of 0 means no grid.
    if (interval == 0)
        return lines;
    // Negated so that an interval of NaN is refused as well; a negative one fails here too.
    if (!(interval * placement.MmPerMetre() >= FinestGridMm))
        throw Failure::GridTooFine(interval, placement.Scale, FinestGridInterval(placement.Scale));
    double right = placement.MapLeft + layout.MapArea.Width / placement.MmPerMetre();
    double bottom = placement.MapTop - layout.MapArea.Height / placement.MmPerMetre();
    // Counted in whole numbers: a double counter stops advancing where
    // adding 1 no longer changes it.
    auto inside = [&](double low, double high, std::vector<double> &into) {
        // The first and last multiples of the interval in the range: from 100 to 200 by 25 they
        // are 4 and 8.
        double first = std::ceil(low / interval);
        double last = std::floor(high / interval);
        // Comes before the casts to int64_t below, which are undefined for values out of range;
        // the negated test also stops NaN.
        for (double end : {first, last})
            if (!(std::fabs(end) <= LargestCountedLine))
                throw Failure::NotOnPaper(std::fabs(low) > std::fabs(high) ? low : high, placement.Scale, interval);
        // Counts both ends, and before anything is stored, so that an excessive grid fails without
        // filling the vector.
        if (last - first + 1 > static_cast<double>(MostGridLines))
            throw Failure::GridTooFine(interval, placement.Scale, FinestGridInterval(placement.Scale));
        for (auto k = static_cast<int64_t>(first); k <= static_cast<int64_t>(last); ++k) {
            // Multiplied out for each line instead of adding the interval repeatedly, which would
            // pile up rounding errors.
            double at = static_cast<double>(k) * interval;
            if (at > low && at < high)
                into.push_back(at);
        }
    };
    inside(placement.MapLeft, right, lines.X);
    inside(bottom, placement.MapTop, lines.Y);
    return lines;
}

ScaleBar ScaleBarFor(int32_t scale)
{
    ScaleBar bar;
    // The bar is at most 50 mm long. At 1:500 the limit is 25 m, so it shows 20 m in 40 mm.
    bar.Metres = RoundBelow(0.05 * scale, std::array<double, 3>{5, 2, 1});
    // 2 is cut in four halves, 1 and 5 in five.
    double leading = bar.Metres / std::pow(10.0, std::floor(std::log10(bar.Metres) + 1e-12));
    // Rounded because the division may miss 2 by a hair. A bar of 20 m gets four parts of 5 m, one
    // of 50 m five of 10 m.
    bar.Segments = std::lround(leading) == 2 ? 4 : 5;
    bar.Millimetres = Millimetres(bar.Metres, scale);
    return bar;
}

std::string MetresText(double metres)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", metres);
    std::string shown = text;
    // The format always writes three decimals for a finite number, so the loop stops at the point
    // at the latest and leaves the zeros of a whole number alone: "100.000" becomes "100.", then
    // "100".
    while (shown.back() == '0')
        shown.pop_back();
    if (shown.back() == '.')
        shown.pop_back();
    // A small negative such as -0.0001 is printed "-0.000" and would otherwise be shown with a
    // sign.
    if (shown == "-0")
        shown = "0";
    return shown;
}

std::string ScaleText(int32_t scale) { return "Κλίμακα 1:" + std::to_string(scale); }

// Treats the segment as start + t * (dx, dy) with t from 0 to 1 and narrows that range edge by
// edge. `top` is the smaller Y, as on the paper. Returns nothing when no part lies inside.
std::optional<Segment> ClipSegment(Segment segment, double left, double top, double right, double bottom)
{
    double dx = segment.X2 - segment.X1;
    double dy = segment.Y2 - segment.Y1;
    double enter = 0, leave = 1;
    // For each edge: p * t <= q keeps the segment's point at t inside.
    const std::array<std::pair<double, double>, 4> edges{{
        {-dx, segment.X1 - left},
        {dx, right - segment.X1},
        {-dy, segment.Y1 - top},
        {dy, bottom - segment.Y1},
    }};
    for (auto [p, q] : edges) {
        // The segment runs parallel to this edge, so it is either wholly on the inner side or
        // wholly outside; dividing by p is impossible here.
        if (p == 0) {
            if (q < 0)
                return std::nullopt;
            continue;
        }
        double t = q / p;
        // A negative p means the segment crosses this edge inwards, a positive one outwards. From
        // X = -10 to 30 between edges 0 and 20, dx is 40: it enters at 10/40 = 0.25 and leaves at
        // 30/40 = 0.75.
        if (p < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        // Equality is kept, so a segment that only touches a corner comes back with zero length.
        if (enter > leave)
            return std::nullopt;
    }
    Segment clipped = segment;
    // An end that was not cut keeps its exact coordinates instead of being recomputed, so rounding
    // cannot shift it.
    if (enter > 0) {
        clipped.X1 = segment.X1 + enter * dx;
        clipped.Y1 = segment.Y1 + enter * dy;
    }
    if (leave < 1) {
        clipped.X2 = segment.X1 + leave * dx;
        clipped.Y2 = segment.Y1 + leave * dy;
    }
    return clipped;
}

} // namespace chartis
