// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// What the map draws, as the layers of a GIS file, in map coordinates (the
// database's X and Y, the elevation as Z on every vertex):
//   segments    a segment `L` in a style that draws, as a line of two points;
//   chains      a chain `D` in a style that draws, as one line through its
//               records (a chain that is only its start dot has none);
//   symbols     a point symbol other than the elevation;
//   elevations  an elevation label (code 25), with the text the map prints;
//   points      every point that these draw at, once;
//   contours    the contour lines of the survey's surface, at their levels;
//   triangles   the triangles of that surface.
// The layers come from the drawing run itself, as its observer, so that
// they hold exactly what the map shows. Writing them is the GIS export's
// (core/export/gisexport.h), which needs GDAL; this part needs nothing.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/windowsystem.h"

namespace chartis {

class DrawObserver;
struct Session;

struct GisVertex
{
    double X = 0;
    double Y = 0;
    double Z = 0; // the elevation
};

// A segment or a chain.
struct GisLine
{
    int64_t Instruction = 0; // its number in the map file, from 1
    int64_t Line = 0;        // the line of the map file its code stands on
    int32_t Style = 0;
    std::string Colour; // "#0000fa"; style 1, the canvas's drawing colour, is black
    int32_t FirstPoint = 0;
    int32_t LastPoint = 0; // the point of the last record it runs through
    std::vector<GisVertex> Vertices;
};

struct GisSymbol
{
    int64_t Instruction = 0;
    int64_t Line = 0;
    int32_t Code = 0;
    std::string Text;    // as the map prints it: "Σ", "+ο", " 423.5" for an elevation
    std::string Meaning; // "σπίτι"
    int32_t Point = 0;
    double Elevation = 0;
    GisVertex At;
};

struct GisPoint
{
    int32_t Point = 0;
    double Elevation = 0;
    GisVertex At;
};

// A triangle of the surface, its corners counter-clockwise.
struct GisTriangle
{
    std::array<int32_t, 3> Points{}; // the corners' point numbers
    std::array<GisVertex, 3> Corners{};
};

// A contour line, every vertex at its level.
struct GisContour
{
    double Level = 0;
    bool Index = false;
    bool Closed = false;             // the last vertex repeats the first
    std::vector<GisVertex> Vertices; // Z: the level
};

struct GisLayers
{
    std::vector<GisLine> Segments;
    std::vector<GisLine> Chains;
    std::vector<GisSymbol> Symbols;
    std::vector<GisSymbol> Elevations; // Code is 25, Meaning «υψόμετρο»
    std::vector<GisPoint> Points;      // in the order the drawing first drew at them
    std::vector<GisContour> Contours;
    std::vector<GisTriangle> Triangles;
};

// The surface's layers: the triangulated surface of the database's points
// with the map's styled lines as breaklines (core/terrain/surface.h), and
// its contours at the interval chosen for its elevations, every fifth an
// index contour. A survey that has no surface (fewer than three points,
// all on one line, a build without the triangulation) has none, and its
// map is exported all the same.
inline constexpr std::array<std::string_view, 7> GisLayerNames{"segments", "chains",   "symbols",  "elevations",
                                                               "points",   "contours", "triangles"};

// "#rrggbb" of a line style that draws; black for the canvas's drawing colour.
std::string GisColour(int32_t style);

// Takes each feature as the drawing run draws it, in the run's order; a
// point as the first feature that ends at it is given; the surface's
// contours and triangles after the run.
class GisSink
{
public:
    virtual ~GisSink() = default;
    virtual void Segment(const GisLine &line) = 0;
    virtual void Chain(const GisLine &line) = 0;
    virtual void Symbol(const GisSymbol &symbol) = 0;
    virtual void Elevation(const GisSymbol &elevation) = 0;
    virtual void Point(const GisPoint &point) = 0;
    virtual void Contour(const GisContour &contour) = 0;
    virtual void Triangle(const GisTriangle &triangle) = 0;
};

// Runs the drawing run of the database and map file on a copy of `session`
// (which keeps what it holds), with a window system that draws nothing on
// a screen of `screen`, and gives what it draws to `sink`, feature by
// feature, so that no map is held whole. `watcher`, when given, is told
// what the run does, as a drawing run's observer is (a progress bar).
// Throws what the drawing run throws, what the sink and the watcher throw,
// and badvalue for an elevation that is no finite number.
void DrawGisLayers(const Session &session, const std::filesystem::path &database, const std::filesystem::path &mapFile,
                   ScreenSize screen, GisSink &sink, DrawObserver *watcher = nullptr);
// The same, with every feature kept.
GisLayers CollectGisLayers(const Session &session, const std::filesystem::path &database,
                           const std::filesystem::path &mapFile, ScreenSize screen);

// ---------------------------------------------------------------- coordinate systems

// The coordinate system a GIS file is in: an EPSG code, or none (the
// survey's own engineering system, without a code).
struct GisCrs
{
    std::optional<int32_t> Epsg = 2100; // GGRS87 / Greek Grid
};
// "EPSG:2100" (also "epsg:2100") or "none"; nothing for another text.
// Whether PROJ knows the code is the export's to tell.
std::optional<GisCrs> ParseGisCrs(std::string_view text);
std::string GisCrsText(const GisCrs &crs); // "EPSG:2100", "none"

// ---------------------------------------------------------------- styles

// The style of a layer as the desktop GIS QGIS reads it from a
// GeoPackage's layer_styles table (a QML document, UTF-8): the lines in
// their styles' colours and 2 pixels wide, the symbols' dots with their
// texts as labels to the right of and below them, as on the screen.
std::string GisLayerStyle(std::string_view layer);

} // namespace chartis
