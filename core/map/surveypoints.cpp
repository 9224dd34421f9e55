// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/surveypoints.h"

#include <algorithm>

#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"

namespace chartis {

// Walks a database's point records in file order and turns each into a number, an elevation and a
// position on the frame that the last drawing left in the session.
std::vector<SurveyPoint> ReadSurveyPoints(const Session &session, const std::filesystem::path &path)
{
    PointDatabase database(path);
    // Three header records come first: a count of 5 on a file of 6 records gives min(5, 6 - 3) =
    // 3. A file without its whole header gives a negative number, which the reserve below clamps
    // to 0.
    const int64_t records = std::min<int64_t>(session.PointCount, database.RecordsInFile() - (FirstPointRecord - 1));
    std::vector<SurveyPoint> points;
    points.reserve(static_cast<size_t>(std::max<int64_t>(records, 0)));
    PointRecord record;
    for (int64_t i = 0; i < records; ++i) {
        database.Read(static_cast<int32_t>(i + FirstPointRecord), record);
        try {
            points.push_back({record.Number,
                              record.Elevation,
                              CanvasPosition(session.Frame, {record.X, record.Y}),
                              {record.X, record.Y}});
        } catch (const Failure &) {
            // Off any canvas: no label to show.
        }
    }
    return points;
}

} // namespace chartis
