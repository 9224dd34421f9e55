// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <filesystem>

#include "core/pointdatabase.h"
#include "core/valuereader.h"

namespace chartis {

struct Session;

// One entry of the coordinate list: point number, X, Y, elevation.
// `afterValue(list)` is called after each of the four values, so that the
// file check sees the line structure as the build reads it.
struct NoValueHook
{
    void operator()(const ValueReader &) const noexcept {}
};
template <typename AfterValue = NoValueHook>
void ReadListEntry(ValueReader &list, PointRecord &into, AfterValue &&afterValue = {})
{
    into.Number = list.ReadWholeNumber();
    afterValue(list);
    into.X = list.ReadNumber();
    afterValue(list);
    into.Y = list.ReadNumber();
    afterValue(list);
    into.Elevation = list.ReadNumber();
    afterValue(list);
}

// The build command: every entry of the coordinate list becomes a point
// record from record 4 on, in list order, up to the end entry (point number
// 0; the first entry is always a point); the header records 1 to 3 are
// written last. The database is replaced only when the whole build
// succeeded. Throws a Failure whose text says that no database was made.
void BuildDatabase(Session &session, const std::filesystem::path &list, const std::filesystem::path &database);

} // namespace chartis
