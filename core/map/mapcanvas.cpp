// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/mapcanvas.h"

#include <string>

#include "core/map/refusals.h"
#include "core/map/session.h"
#include "core/map/windowsystem.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "core/text/numbertext.h"

namespace chartis {

namespace {

// The position of the record in RecordBuffer, read as `record`.
CanvasPoint RecordBufferPosition(const Session &session, int32_t record)
{
    return PlaceOnCanvas(session.Frame, session.RecordBuffer, record);
}

} // namespace

CanvasPoint MapToCanvas(Session &session, PointDatabase &database, int32_t record)
{
    database.Read(record, session.RecordBuffer); // ReadPointRecord without its call
    return RecordBufferPosition(session, record);
}

CanvasPoint MapToCanvas(Session &session, PointDatabase &database, int32_t record, int32_t point)
{
    database.ReadPoint(point, record, session.RecordBuffer);
    return RecordBufferPosition(session, record);
}

MapPoint CanvasToMap(const Session &session, float canvasX, float canvasY)
{
    return CanvasToMap(session.Frame, canvasX, canvasY);
}

void PressMapCanvas(Session &session, WindowSystem &windows, float canvasX, float canvasY)
{
    auto map = CanvasToMap(session, canvasX, canvasY);
    // X and Y are Latin letters here.
    windows.SetLabelText(Label::Readout, "    X =  " + NumberText(map.X) + "    Y =  " + NumberText(map.Y));
}

} // namespace chartis
