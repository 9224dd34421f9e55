// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The ground in a DXF, as CAD programs exchange a surface: each contour
// as a 3D polyline at its level on CHARTIS_CONTOUR (CHARTIS_CONTOUR_INDEX
// for the index contours, thicker), closed where it closes; each triangle
// of the surface as a 3DFACE through its three points on CHARTIS_TIN.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/export/dxfwriter.h"

namespace chartis {

struct MapTerrain;

inline constexpr std::string_view ContourLayer = "CHARTIS_CONTOUR";
inline constexpr std::string_view IndexContourLayer = "CHARTIS_CONTOUR_INDEX";
inline constexpr std::string_view TinLayer = "CHARTIS_TIN";

// The layers the terrain's entities lie on, in the order of the table.
std::vector<DxfLayer> TerrainDxfLayers(const MapTerrain &terrain);
// How many handles its entities take.
uint64_t TerrainDxfHandles(const MapTerrain &terrain);
void AddTerrainExtents(DxfExtents &extents, const MapTerrain &terrain);
// The entities, in the model space, with handles from `next` on.
void WriteTerrainDxf(DxfGroups &out, const MapTerrain &terrain, uint64_t next);

} // namespace chartis
