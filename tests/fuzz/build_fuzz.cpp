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
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "core/build/databasebuild.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "tests/fuzz/fuzzsupport.h"

namespace fs = std::filesystem;
using namespace chartis;
using chartis::fuzz::Finding;

namespace {

PointRecord RecordAt(std::string_view bytes, int64_t record)
{
    return DecodeRecord(reinterpret_cast<const unsigned char *>(bytes.data()) + (record - 1) * RecordLength);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckBuilt(std::string_view before, bool existed, std::string_view after)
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
        && after.substr(static_cast<size_t>(end)) != before.substr(static_cast<size_t>(end)))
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

// What the folder holds between inputs: the list, the database where the
// input before left one, and the link to it where it made one.
struct Folder
{
    fuzz::ScratchFile List{"list.txt"};
    fs::path DatabasePath = fuzz::ScratchFolder() / "points.raf";
    fs::path LinkPath = fuzz::ScratchFolder() / "chosen.raf";
    int Database = -1;      // open on the database that the folder holds
    std::string LinkTarget; // what the link names, empty where there is none
    std::string Bytes;      // the database's

    // The database that the folder holds afterwards, opened by its name:
    // whether there is one.
    bool Reopen()
    {
        if (Database >= 0)
            close(Database);
        Database = open(DatabasePath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (Database < 0 && errno != ENOENT)
            Finding("the database cannot be opened afterwards: " + std::string(std::strerror(errno)));
        return Database >= 0;
    }
    void Remove()
    {
        if (Database < 0)
            return;
        close(Database);
        Database = -1;
        if (unlink(DatabasePath.c_str()) != 0)
            Finding("the database of the input before cannot be removed");
    }
    void Write(std::string_view bytes)
    {
        if (Database < 0)
            Database = open(DatabasePath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Database < 0)
            Finding("cannot make the earlier database");
        fuzz::WriteWhole(Database, bytes, "the earlier database");
        if (ftruncate(Database, static_cast<off_t>(bytes.size())) != 0)
            Finding("cannot write the earlier database");
    }
    void Link(const std::string &target)
    {
        if (target == LinkTarget)
            return;
        if (!LinkTarget.empty() && unlink(LinkPath.c_str()) != 0)
            Finding("the link of the input before cannot be removed");
        if (!target.empty() && symlink(target.c_str(), LinkPath.c_str()) != 0)
            Finding("cannot make the link to the database");
        LinkTarget = target;
    }
    bool LinkInPlace() const
    {
        char named[64];
        auto length = readlink(LinkPath.c_str(), named, sizeof named);
        return length >= 0 && std::string_view(named, static_cast<size_t>(length)) == LinkTarget;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Folder folder;
    fuzz::InputReader input(data, size);
    auto flags = input.Byte();
    bool existed = (flags & 1) != 0;
    bool viaLink = (flags & 2) != 0;
    bool sameFile = !existed && (flags & 4) != 0;
    std::string_view before;
    if (existed) {
        before = input.Take(input.Word());
        folder.Write(before);
    } else {
        folder.Remove();
    }
    auto listBytes = input.Rest();
    folder.List.Write(listBytes);
    const auto &listPath = folder.List.Path();
    const auto &databasePath = sameFile ? listPath : folder.DatabasePath;
    if (sameFile) {
        before = listBytes;
        existed = true;
    }
    folder.Link(viaLink ? databasePath.filename().string() : std::string());
    const auto &chosen = viaLink ? folder.LinkPath : databasePath;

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

    if (!folder.List.InPlace())
        Finding("the build moved, replaced or changed the list");
    if (viaLink && !folder.LinkInPlace())
        Finding("the symbolic link to the database was replaced");
    bool exists = sameFile || ((built || existed) ? folder.Reopen() : false);
    std::string_view after;
    if (exists && sameFile) {
        after = folder.List.Bytes();
    } else if (exists) {
        fuzz::ReadWhole(folder.Database, folder.Bytes, databasePath);
        after = folder.Bytes;
    }
    // A failed build that made a database where there was none shows as
    // a stray file of that name.
    fuzz::CheckScratchFiles({"list.txt", exists && !sameFile ? "points.raf" : "", viaLink ? "chosen.raf" : ""},
                            "the build left a stray file");
    if (built) {
        if (sameFile)
            Finding("a build from the database into itself succeeded");
        if (!exists)
            Finding("a successful build left no database");
        CheckBuilt(before, existed, after);
    } else if (existed && (!exists || after != before)) {
        Finding("a failed build changed the earlier database");
    }
    return 0;
}
