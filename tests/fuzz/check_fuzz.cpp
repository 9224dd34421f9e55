// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The file check over an arbitrary coordinate list and map file. The input:
//   byte 0   bit 0  the coordinate list is chosen
//            bit 1  the map file is chosen
//            bit 2  a database (that does not exist) is chosen
//   2 bytes  the length of the list part (little-endian)
//   then the list part, then the map file.
// The check writes nothing, and agrees with the build and the map reader:
// it reports an error of reading the list exactly where the build fails
// (and none where the build succeeds), and one of reading the map file
// exactly where reading its instructions up to the end marker fails.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "core/build/databasebuild.h"
#include "core/check/check.h"
#include "core/io/valuereader.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "tests/fuzz/fuzzsupport.h"

namespace fs = std::filesystem;
using namespace chartis;

namespace {

std::string Where(const std::optional<TextPlace> &place)
{
    return place ? std::to_string(place->Line) + ":" + std::to_string(place->Column) : "nowhere";
}

// The kinds of finding that stand for a failed read of the file.
bool IsReadError(const chartis::Finding &finding)
{
    for (const char *kind : {"open", "read", "bad-value", "semicolon", "blank-separated", "no-end-entry",
                             "incomplete-entry", "no-end-marker", "incomplete-instruction"})
        if (finding.Kind == kind && finding.Level == Severity::Error)
            return true;
    return false;
}

// Where the check says reading `file` fails, if it does.
std::optional<TextPlace> CheckedFailure(const std::vector<chartis::Finding> &findings, const fs::path &file)
{
    std::optional<TextPlace> place;
    for (const auto &finding : findings) {
        if (finding.File != file || !IsReadError(finding))
            continue;
        if (place)
            fuzz::Finding("two read errors for " + file.filename().string());
        place = TextPlace{finding.Line, finding.Column};
    }
    return place;
}

std::optional<TextPlace> ReadFailure(const std::function<void()> &read)
{
    try {
        read();
    } catch (const Failure &failure) {
        return TextPlace{failure.Line(), failure.Column()};
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The list and the map file stay in the folder from input to input;
    // nothing else is ever there between inputs.
    static fuzz::ScratchFile listFile("list.txt"), mapFile("map.img");
    const auto &folder = fuzz::ScratchFolder();
    fuzz::InputReader input(data, size);
    auto flags = input.Byte();
    auto listPart = input.Take(input.Word());
    auto mapPart = input.Rest();
    CheckedFiles files;
    if (flags & 1) {
        files.CoordinateList = listFile.Path();
        listFile.Write(listPart);
    }
    if (flags & 2) {
        files.MapFile = mapFile.Path();
        mapFile.Write(mapPart);
    }
    if (flags & 4)
        files.Database = folder / "points.raf";

    std::vector<chartis::Finding> findings;
    try {
        findings = CheckFiles(files);
    } catch (const std::exception &other) {
        fuzz::Finding(std::string("the check threw: ") + other.what());
    }
    for (const auto &finding : findings) {
        if (finding.Kind.empty() || finding.Message.empty() || !fuzz::IsUtf8(finding.Message))
            fuzz::Finding("a finding without a kind or a UTF-8 message: " + finding.Kind);
        if (finding.Line < 0 || finding.Column < 0 || (finding.Line == 0) != (finding.Column == 0))
            fuzz::Finding("a finding at " + std::to_string(finding.Line) + ":" + std::to_string(finding.Column));
    }
    fuzz::CheckScratchFiles({"list.txt", "map.img"}, "the check made the file");

    if (!files.CoordinateList.empty()) {
        auto checked = CheckedFailure(findings, files.CoordinateList);
        auto builtPath = folder / "built.raf";
        auto built = ReadFailure([&] {
            Session session;
            BuildDatabase(session, files.CoordinateList, builtPath);
        });
        if (!built && unlink(builtPath.c_str()) != 0)
            fuzz::Finding("a successful build left no database");
        fuzz::CheckScratchFiles({"list.txt", "map.img"}, "the build left the file");
        // The build fails on what it reads; its place is the check's.
        if (checked.has_value() != built.has_value()
            || (built && (built->Line != checked->Line || built->Column != checked->Column)))
            fuzz::Finding("the check says the list fails at " + Where(checked) + ", the build at " + Where(built));
    }
    if (!files.MapFile.empty()) {
        auto checked = CheckedFailure(findings, files.MapFile);
        auto read = ReadFailure([&] {
            // The map file's bytes where they lie: the reader over a buffer
            // reads them as it reads the file.
            ValueReader map(mapPart, files.MapFile, FileRole::MapFile);
            while (ReadMapInstruction(map).FirstPoint != 0) {
            }
        });
        // A code that took the numbers' blanks is named where it begins.
        bool joined = false;
        for (const auto &finding : findings)
            joined = joined
                     || (finding.File == files.MapFile && finding.Level == Severity::Error
                         && (finding.Kind == "blank-separated" || finding.Kind == "semicolon"));
        if (checked.has_value() != read.has_value()
            || (read && !joined && (read->Line != checked->Line || read->Column != checked->Column)))
            fuzz::Finding("the check says the map file fails at " + Where(checked) + ", the reader at " + Where(read));
    }
    return 0;
}
