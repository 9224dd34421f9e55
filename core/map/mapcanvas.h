// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The session's records on the map canvas, and the way back for a press on
// it: the frame's transform applied to the session.

#include <cstdint>

#include "core/map/mapframe.h"

namespace chartis {

struct Session;
class PointDatabase;
class WindowSystem;

// Reads the record into RecordBuffer (it stays there) and gives its canvas
// position on the session's frame. Throws as ReadPointRecord does, and
// overflow, naming the point and the record, when a position does not fit
// 32 bits.
CanvasPoint MapToCanvas(Session &session, PointDatabase &database, int32_t record);
// The same for the record that the point index gives for `point`.
CanvasPoint MapToCanvas(Session &session, PointDatabase &database, int32_t record, int32_t point);
// CanvasToMap on the session's frame.
MapPoint CanvasToMap(const Session &session, float canvasX, float canvasY);

// A press on the map canvas: the readout label shows the map coordinates.
// On a failure the label keeps its text.
void PressMapCanvas(Session &session, WindowSystem &windows, float canvasX, float canvasY);

} // namespace chartis
