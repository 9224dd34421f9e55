// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The ground's options of the commands that draw a map (dxf, sheet):
//   --contours METRES|auto  contours at that interval (auto: the round one
//                           that gives 10 to 30 levels)
//   --index N               every Nth level an index contour (5; 0: none)
//   --tin                   the triangles of the surface
//   --max-edge METRES       triangles with a longer edge are left out
//   --breaklines STYLES|none  the line styles (1 to 8, "1,2,5") whose
//                           segments and chains the surface keeps as edges;
//                           every style that draws by default

#include <array>
#include <string_view>

#include "core/command/commandline.h"
#include "core/terrain/mapterrain.h"

namespace chartis {

inline constexpr std::array<std::string_view, 4> TerrainValueOptions{"--contours", "--index", "--max-edge",
                                                                     "--breaklines"};
inline constexpr std::string_view TerrainFlag = "--tin";

// Throws UsageError for a value it cannot take, and for --index,
// --max-edge or --breaklines without --contours or --tin.
TerrainOptions TerrainOptionsFrom(const ParsedArguments &parsed);

} // namespace chartis
