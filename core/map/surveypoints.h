// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Every point of a database where the last drawing put it, for marking
// the points with their numbers beside a map, or without one (a drawing
// without a map file is StartDrawing alone, core/map/drawmap.h).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/map/mapframe.h"

namespace chartis {

struct Session;

struct SurveyPoint
{
    int32_t Number = 0;
    double Elevation = 0;
    CanvasPoint Position; // map-canvas twips
    MapPoint Map;         // its coordinates, map units
};

// The points of records 4 to PointCount + 3 as far as the file holds them,
// placed on the session's frame; a point whose position does not fit the
// canvas's 32 bits is left out. The records are read past RecordBuffer,
// which keeps what the drawing run left. Throws open when the database
// cannot be opened.
std::vector<SurveyPoint> ReadSurveyPoints(const Session &session, const std::filesystem::path &database);

} // namespace chartis
