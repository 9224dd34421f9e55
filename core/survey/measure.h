// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The measuring computations of surveying, as they are taught: distance
// and azimuth between two points (grads, 400 to the circle, clockwise
// from grid north, the +Y axis), height difference and slope, and the
// area of a polygon by the coordinate formula 2E = Σ X_i (Y_i+1 − Y_i−1).
// Coordinates are map units (metres on a Greek survey); every result
// keeps its working, and the texts say it in Greek.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/map/mapframe.h"

namespace chartis {

// One end of a measurement: a surveyed point (its number and elevation) or
// a place on the map picked away from any point.
struct SurveyEnd
{
    MapPoint Place;
    std::optional<int32_t> Number;
    std::optional<double> Elevation;
};

// How an azimuth follows from ΔX and ΔY.
enum class AzimuthRule : uint8_t {
    SamePoint, // ΔX = ΔY = 0: no direction
    North,     // ΔX = 0, ΔY > 0: 0
    East,      // ΔX > 0, ΔY = 0: 100
    South,     // ΔX = 0, ΔY < 0: 200
    West,      // ΔX < 0, ΔY = 0: 300
    First,     // ΔX > 0, ΔY > 0: α
    Second,    // ΔX > 0, ΔY < 0: 200 − α
    Third,     // ΔX < 0, ΔY < 0: 200 + α
    Fourth,    // ΔX < 0, ΔY > 0: 400 − α
};

struct Azimuth
{
    AzimuthRule Rule = AzimuthRule::SamePoint;
    double Angle = 0; // α = arctan |ΔX / ΔY|, grads (quadrants only)
    double Grads = 0; // the azimuth, in [0, 400)
};

Azimuth AzimuthOf(double dx, double dy);
inline constexpr double GradsToDegrees = 0.9;

struct DistanceAzimuth
{
    SurveyEnd From, To;
    double DX = 0, DY = 0;
    double Distance = 0; // S = √(ΔX² + ΔY²), horizontal
    Azimuth Direction;
    // When both ends have an elevation.
    std::optional<double> DH;
    // When there is also a horizontal distance.
    std::optional<double> SlopePercent, SlopeGrads;
    std::optional<double> SlopeDistance; // √(S² + ΔH²)
};

DistanceAzimuth MeasureDistanceAzimuth(const SurveyEnd &from, const SurveyEnd &to);

struct AreaTerm
{
    SurveyEnd Vertex;
    double Difference = 0; // Y_i+1 − Y_i−1
    double Product = 0;    // X_i (Y_i+1 − Y_i−1)
};

struct PolygonArea
{
    std::vector<AreaTerm> Terms;
    double TwiceArea = 0; // 2E, signed: positive when the vertices run anticlockwise
    double Area = 0;      // |E|
    double Perimeter = 0;
    // Two sides that cross or touch (indices of their first vertices, from
    // 0), the first such pair found; none for a simple polygon.
    std::optional<std::pair<size_t, size_t>> Crossing;
};

// At least three vertices, in order; the polygon closes from the last to
// the first. A vertex repeated right after itself counts once.
PolygonArea MeasureArea(std::vector<SurveyEnd> vertices);

// The value with `decimals` digits after the point, halves to the even
// neighbour, "." as the point, "-" in front of a negative value (never of
// a zero): FixedText(2.5, 0) is "2", FixedText(-0.0004, 3) is "0.000".
std::string FixedText(double value, int decimals);

// The working as a student writes it, in Greek, with the points' numbers:
// for copying as it stands.
std::string DistanceAzimuthText(const DistanceAzimuth &measured);
std::string AreaText(const PolygonArea &measured);

} // namespace chartis
