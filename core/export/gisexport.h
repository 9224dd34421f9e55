// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The map as a GIS file, written through GDAL/OGR: a GeoPackage, or GeoJSON
// for the web. Built only where GDAL is found (the CMake target chartis_gis,
// CHARTIS_GIS defined); the layers themselves are core/export/gislayers.h.
//
// The GeoPackage holds the layers of GisLayerNames in the chosen coordinate
// system (every coordinate the database's double), with their attributes in
// UTF-8, and a layer_styles table with each layer's QML style, which QGIS
// applies when it opens a layer. The GeoJSON file is one RFC 7946 feature
// collection in WGS 84, transformed by PROJ, each feature naming its layer
// in the property "layer"; the elevations stay as they are.

#include <filesystem>
#include <optional>

#include "core/export/gislayers.h"

namespace chartis {

// The screen the export lays its drawing run out on where it is given
// none, as the DXF export's: it decides nothing in the file, but the
// export fails where that screen's drawing run would.
inline constexpr ScreenSize GisExportScreen{28800, 16200};

enum class GisFormat { GeoPackage, GeoJson };
// By the ending of the name, in either case: ".gpkg" a GeoPackage,
// ".geojson" and ".json" GeoJSON; nothing for another ending.
std::optional<GisFormat> GisFormatOf(const std::filesystem::path &path);

// Runs the drawing run as CollectGisLayers does and writes what it drew to
// `output`, in the format of its ending (a GeoPackage for another), whole or not at all: a failing run writes no file,
// and an old file stays as it was. Throws badvalue for a coordinate system that PROJ does not know and for GeoJSON
// without one, and open for a file that cannot be made there, all before the run; then what the drawing run throws;
// then io. `watcher`, when given, is told what the run does, as a drawing run's observer is (a progress bar); what it
// throws abandons the export, and no file is written.
void ExportGis(const Session &session, const std::filesystem::path &database, const std::filesystem::path &mapFile,
               const std::filesystem::path &output, const GisCrs &crs, ScreenSize screen = GisExportScreen,
               DrawObserver *watcher = nullptr);

} // namespace chartis
