// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// `chartis gpkg DATABASE MAPFILE -o OUT.gpkg|OUT.geojson [--crs EPSG:N|none]`,
// the GIS export on the command line. Part of the GIS export's target
// (chartis_gis, with GDAL): the program that has it passes the command to
// RunCommandLine; the name and texts are in PaintedCommands(), so that
// the program without it hands it over or says that it lacks it.

#include "core/command/commandline.h"

namespace chartis {

CommandLineCommand GisCommand();

} // namespace chartis
