// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The database build over an arbitrary coordinate list, into a folder that
// may already hold a database. The input:
//   byte 0   what is there before the build:
//              bit 0  an earlier database, whose length follows (2 bytes)
//                     and then its bytes
//              bit 1  the database is chosen through a symbolic link
//              bit 2  (with bit 0 clear) the database is the list itself
//   the rest the coordinate list.
// A build either succeeds and leaves a whole database, or fails and leaves
// the folder as it was: the earlier database byte for byte, or none.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/databasebuild.h"
#include "core/failure.h"
#include "core/pointdatabase.h"
#include "core/session.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;
using namespace chartis;
using chartis::fuzz::Finding;

namespace {

PointRecord RecordAt(const std::string &bytes, int64_t record)
{
    return DecodeRecord(reinterpret_cast<const unsigned char *>(bytes.data()) + (record - 1) * RecordLength);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Only the list, the database (and the link to it) may be in the folder.
void CheckFolder(const fs::path &folder, const fs::path &list, const fs::path &database, const fs::path &link)
{
    for (const auto &entry : fs::directory_iterator(folder)) {
        const auto &path = entry.path();
        if (path != list && path != database && path != link)
            Finding("the build left a stray file " + path.filename().string());
    }
}

void CheckBuilt(const std::string &before, bool existed, const std::string &after)
{
    if (after.size() < 4 * RecordLength)
        Finding("a successful build left " + std::to_string(after.size()) + " bytes");
    auto count = RecordAt(after, 1);
    if (count.Number < 1)
        Finding("a successful build wrote the point count " + std::to_string(count.Number));
    int64_t end = (int64_t{count.Number} + 3) * RecordLength;
    int64_t expected = existed ? std::max<int64_t>(end, static_cast<int64_t>(before.size())) : end;
    if (static_cast<int64_t>(after.size()) != expected)
        Finding("a build of " + std::to_string(count.Number) + " points left " + std::to_string(after.size())
                + " bytes instead of " + std::to_string(expected));
    if (existed && static_cast<int64_t>(before.size()) > end
        && after.compare(static_cast<size_t>(end), std::string::npos, before, static_cast<size_t>(end)) != 0)
        Finding("the records past the new point count lost their old bytes");
    auto upperLeft = RecordAt(after, 2);
    auto lowerRight = RecordAt(after, 3);
    if (upperLeft.Number != count.Number || lowerRight.Number != count.Number
        || !SameBits(upperLeft.Elevation, count.Elevation) || !SameBits(lowerRight.Elevation, count.Elevation))
        Finding("the header records disagree");
    // The corners enclose every point, and each is taken by one of them.
    bool minX = false, maxX = false, minY = false, maxY = false;
    for (int64_t record = 4; record <= count.Number + 3; ++record) {
        auto point = RecordAt(after, record);
        if (point.X < upperLeft.X || point.X > lowerRight.X || point.Y < lowerRight.Y || point.Y > upperLeft.Y)
            Finding("record " + std::to_string(record) + " lies outside the header's corners");
        minX = minX || point.X == upperLeft.X;
        maxX = maxX || point.X == lowerRight.X;
        minY = minY || point.Y == lowerRight.Y;
        maxY = maxY || point.Y == upperLeft.Y;
        if (record > 4 && point.Number == 0)
            Finding("a point record after the first holds the point number 0");
    }
    if (!(minX && maxX && minY && maxY))
        Finding("a corner of the header is no point's coordinate");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The only files a run may leave; any other is a finding.
    fuzz::RemoveScratchFiles({"list.txt", "points.raf", "chosen.raf"});
    const auto &folder = fuzz::ScratchFolder();
    fuzz::InputReader input(data, size);
    auto flags = input.Byte();
    bool existed = (flags & 1) != 0;
    bool viaLink = (flags & 2) != 0;
    bool sameFile = !existed && (flags & 4) != 0;
    std::string before;
    if (existed)
        before = std::string(input.Take(input.Word()));
    auto listPath = folder / "list.txt";
    fuzz::WriteWholeFile(listPath, input.Rest());
    auto databasePath = sameFile ? listPath : folder / "points.raf";
    if (existed)
        fuzz::WriteWholeFile(databasePath, before);
    if (sameFile) {
        before = test::ReadFileBytes(listPath);
        existed = true;
    }
    fs::path link;
    auto chosen = databasePath;
    if (viaLink) {
        link = folder / "chosen.raf";
        fs::create_symlink(databasePath.filename(), link);
        chosen = link;
    }

    Session session;
    bool built = false;
    try {
        BuildDatabase(session, listPath, chosen);
        built = true;
    } catch (const Failure &failure) {
        if (sameFile)
            fuzz::CheckFailure(failure, {FailureKind::SameFile});
        else
            fuzz::CheckFailure(failure, {FailureKind::EndOfFile, FailureKind::BadValue, FailureKind::Overflow});
    } catch (const std::exception &other) {
        Finding(std::string("an exception that is no failure: ") + other.what());
    }

    CheckFolder(folder, listPath, databasePath, link);
    if (viaLink && !fs::is_symlink(link))
        Finding("the symbolic link to the database was replaced");
    bool exists = fs::exists(databasePath);
    if (built) {
        if (sameFile)
            Finding("a build from the database into itself succeeded");
        CheckBuilt(before, existed, test::ReadFileBytes(databasePath));
    } else if (!existed) {
        if (exists)
            Finding("a failed build made a database where there was none");
    } else if (!exists || test::ReadFileBytes(databasePath) != before) {
        Finding("a failed build changed the earlier database");
    }
    return 0;
}
