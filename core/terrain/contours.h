// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Contour lines threaded through a triangulated surface by linear
// interpolation along the triangles' edges, the method that is taught,
// without smoothing.
//
// The rule for a level that equals a vertex's elevation: a vertex at the
// level counts as above it. An edge is crossed by level h when one end is
// below h and the other at or above it, at the fraction
// (h - H1) / (H2 - H1) from its lower end H1 (1, the upper end itself,
// when H2 = h). So a contour at h is the border of the ground at or above
// h: where it runs through a vertex it passes through it once, with no
// gap; an edge whose both ends lie at h is drawn once, by the triangle
// whose third corner lies below; a flat triangle at h draws nothing; and
// a patch of ground at h with no extent (a single summit point, a ridge
// edge with lower ground on both sides) draws no line, so no segment is
// ever drawn twice.
//
// Each line is followed from triangle to triangle across the edges it
// crosses: open where it reaches the edge of the surface (the hull, the
// outline, a hole), closed where it comes back to where it began. The
// ground above a line lies on its right.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/terrain/surface.h"

namespace chartis {

// An interval as a decimal: Units / 10^Decimals metres, so that every
// level is the double nearest its decimal value, as an elevation read
// from a file is.
struct ContourInterval
{
    int64_t Units = 1;
    int32_t Decimals = 0;
    double Metres() const;
    // The level k intervals above 0.
    double Level(int64_t k) const;
};

// Reads an interval in metres ("0.25", "2", "2.5"): up to six decimals,
// more than 0 and at most 10^6. Empty where the text is none.
std::optional<ContourInterval> ReadContourInterval(std::string_view text);
// The interval as "0.25", "1", "2.5".
std::string ContourIntervalText(const ContourInterval &interval);

// The round interval of 0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5, 10, 20, 25,
// 50 m that gives about 10 to 30 levels over the range (the smallest with
// at most 30; 50 m beyond that).
ContourInterval DefaultContourInterval(double minElevation, double maxElevation);

struct ContourSettings
{
    ContourInterval Interval;
    int32_t IndexEvery = 5; // every fifth level, counted from 0, is an index contour; 0: none
};

struct ContourPoint
{
    double X = 0;
    double Y = 0;
};

struct ContourLine
{
    double Level = 0;
    bool Index = false;
    bool Closed = false; // the last point joins the first (which is not repeated)
    size_t First = 0;    // into Contours::Points
    size_t Count = 0;
};

struct Contours
{
    ContourSettings Settings;
    std::vector<ContourPoint> Points;
    std::vector<ContourLine> Lines; // by level from the lowest, then as found
    int64_t Levels = 0;             // levels within the elevations, whether or not they draw a line

    std::span<const ContourPoint> PointsOf(const ContourLine &line) const
    {
        return std::span<const ContourPoint>(Points).subspan(line.First, line.Count);
    }
};

// No more levels than this in one set of contours.
inline constexpr int64_t MostContourLevels = 20000;

// The contours of the surface. Throws surface for an interval that gives
// more than MostContourLevels levels.
// `levelDone`, when given, is told each level traced (from 1) of all, and
// may throw to stop.
Contours TraceContours(const Surface &surface, const ContourSettings &settings,
                       const std::function<void(int64_t level, int64_t levels)> &levelDone = {});

// Where level h crosses the edge from vertex a to vertex b, by the rule
// above (the caller knows one end is below h and the other at or above).
struct EdgeCrossing
{
    int32_t Lower = 0;   // the vertex below h
    int32_t Upper = 0;   // the vertex at or above h
    double Fraction = 0; // (h - H1) / (H2 - H1), from the lower end
    double X = 0;
    double Y = 0;
};
EdgeCrossing CrossEdge(const Surface &surface, int32_t a, int32_t b, double level);

// The working of one triangle as taught: every level that crosses it and
// where it crosses its two edges, the entry edge first.
struct TriangleLevel
{
    double Level = 0;
    bool Index = false;
    std::array<EdgeCrossing, 2> Crossings;
};
std::vector<TriangleLevel> TriangleWorking(const Surface &surface, int32_t triangle, const ContourSettings &settings);

// The contour construction triangle by triangle, as it is stepped in the
// map window: every triangle of the surface once, in reading order (in
// rows from the top, each row from the left, a row as high as the
// triangles' usual size), and the pieces each adds to the contours: for
// every level that crosses it, the segment from where the level enters
// it to where it leaves (the ground above on its right). Together the
// pieces are the segments of TraceContours' lines, each once: a level
// that only touches a corner adds nothing, and an edge at the level with
// lower ground on both sides (drawn by both triangles) is kept by
// neither, as no line runs along it.
struct ContourPiece
{
    double Level = 0;
    bool Index = false;
    ContourPoint From;
    ContourPoint To;
};

struct ContourSteps
{
    ContourSettings Settings;
    std::vector<int32_t> Order; // the triangles, each once
    std::vector<size_t>
        FirstPiece; // Order.size() + 1 entries: step i adds Pieces[FirstPiece[i]] up to FirstPiece[i + 1]
    std::vector<ContourPiece> Pieces;
    int64_t Levels = 0; // as Contours::Levels

    size_t Steps() const { return Order.size(); }
    // The pieces of the triangles of the first `steps` steps.
    std::span<const ContourPiece> PiecesBefore(size_t steps) const
    {
        return std::span<const ContourPiece>(Pieces).first(FirstPiece[steps]);
    }
    // What step i (from 0) adds.
    std::span<const ContourPiece> PiecesOf(size_t step) const
    {
        return std::span<const ContourPiece>(Pieces).subspan(FirstPiece[step], FirstPiece[step + 1] - FirstPiece[step]);
    }
};

// Throws surface for an interval that gives more than MostContourLevels levels.
ContourSteps StepContours(const Surface &surface, const ContourSettings &settings);

} // namespace chartis
