// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The screen's map frame: the map window and its canvases laid out from
// the screen's size, and the scales that fit the extents onto the map canvas.

#include "core/map/mapframe.h"

namespace chartis {

struct Session;
class WindowSystem;

// The largest screen side the 16-bit layout takes; a wider screen is
// taken as this wide, so that the map window still opens on it.
inline constexpr double LargestScreenSide = 32767;

void LayoutMapWindow(Session &session, WindowSystem &windows);
// Throws division-by-zero for a zero extent; the scales then stay as they were.
void ComputeScales(Session &session);

} // namespace chartis
