// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <type_traits>

#include "core/io/valuereader.h"
#include "core/store/pointdatabase.h"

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
    if constexpr (std::is_same_v<std::remove_cvref_t<AfterValue>, NoValueHook>) {
        // Nobody looks between the values: they are read in one go.
        list.ReadWholeAndThreeNumbers(into.Number, into.X, into.Y, into.Elevation);
        return;
    }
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
//
// `progress`, when given, is told now and then (every BuildProgressPoints
// points) how far the build has come: the points read so far, the bytes of
// the list read so far and the list's size in bytes (0 where it cannot be
// told). What it throws abandons the build. `watch`, when given, is told
// of the build's last part, where the database is written to its end and
// put on the disk, and carries out the calls that block there; what it
// throws abandons the build up to the moment the new database takes the
// old one's place.
struct BuildProgressReport
{
    int64_t Points = 0;
    int64_t BytesRead = 0;
    int64_t TotalBytes = 0;
};
using BuildProgress = std::function<void(const BuildProgressReport &report)>;
inline constexpr int32_t BuildProgressPoints = 4096;

void BuildDatabase(Session &session, const std::filesystem::path &list, const std::filesystem::path &database,
                   const BuildProgress &progress = {}, WorkWatch *watch = nullptr);

} // namespace chartis
