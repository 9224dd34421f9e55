// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The import of a field file over arbitrary bytes. The input:
//   byte 0   the settings: bits 0-2 the column order (0 auto, 1 PNEZD,
//            2 PENZD, 3 PNEZ, 4 PENZ, 5 NEZ, 6 ENZ, 7 GSI), bits 3-5 the
//            separator (0 auto, then comma, semicolon, tab, blanks), bits 6-7
//            the decimal mark (0 auto, then point, comma)
//   byte 1   bit 0 rows that do not import are left out; bit 1 a map file
//            from the codes; bits 2-3 the encoding (0 auto, 1 UTF-8,
//            2 Windows-1253); bits 4-7 the lines skipped, less one (0: found
//            from the file)
//   the rest the field file.
// An import either writes a list that the build reads back, point for
// point as it said, with a map file that the drawing's reader reads to its
// end marker; or it fails with a failure of the kinds below and writes
// nothing. The preview of the same file never fails otherwise. Read in
// blocks of a few bytes by several threads, the import writes the same
// files byte for byte, or fails the same way.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/build/databasebuild.h"
#include "core/import/importpoints.h"
#include "core/io/valuereader.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "tests/fuzz/fuzzsupport.h"

namespace fs = std::filesystem;
using namespace chartis;
using chartis::fuzz::Finding;

namespace {

std::string BytesOf(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What an import gave: its outputs' bytes, or its failure's text.
std::string OutcomeOf(const ImportRequest &request, const fs::path &names)
{
    try {
        auto result = ImportPoints(request);
        return BytesOf(request.List) + "\n--\n" + (result.Renumbered ? BytesOf(names) : "") + "\n--\n"
               + (result.Map.Written ? BytesOf(request.MapFile) : "") + "\n--\n" + ImportResultText(request, result);
    } catch (const Failure &failure) {
        return failure.Text();
    }
}

void CheckMapFile(const fs::path &path, int64_t points)
{
    ValueReader reader(path, FileRole::MapFile);
    for (int64_t count = 0;; ++count) {
        if (count > 3 * points + 1)
            Finding("the map file holds more instructions than the points can make");
        try {
            auto instruction = ReadMapInstruction(reader);
            if (instruction.FirstPoint == 0)
                break;
            if (instruction.FirstPoint < 1 || instruction.FirstPoint > 10000 || instruction.SecondPoint < 0
                || instruction.SecondPoint > 10000)
                Finding("the map file names a point outside 1 to 10000");
        } catch (const Failure &failure) {
            Finding("the map file does not read: " + failure.Text());
        }
    }
    if (!reader.AtEnd())
        Finding("the map file goes on after its end marker");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::ScratchFile field{"field.csv"};
    const fs::path list = fuzz::ScratchFolder() / "list.txt";
    const fs::path names = fuzz::ScratchFolder() / "list-names.txt";
    const fs::path map = fuzz::ScratchFolder() / "map.img";
    const fs::path database = fuzz::ScratchFolder() / "list.raf";

    fuzz::InputReader input(data, size);
    uint8_t settingsByte = input.Byte();
    uint8_t flags = input.Byte();
    field.Write(input.Rest());

    ImportRequest request;
    request.Input = field.Path();
    request.List = list;
    request.Settings.Columns = static_cast<ColumnOrder>(settingsByte & 7);
    request.Settings.Separator = static_cast<FieldSeparator>(((settingsByte >> 3) & 7) % 5);
    request.Settings.Decimal = static_cast<DecimalMark>(((settingsByte >> 6) & 3) % 3);
    request.Settings.Encoding = static_cast<TextEncoding>(((flags >> 2) & 3) % 3);
    request.Settings.Skip = (flags >> 4) == 0 ? -1 : (flags >> 4) - 1;
    request.SkipBadRows = (flags & 1) != 0;
    if (flags & 2)
        request.MapFile = map;

    try {
        auto preview = PreviewImport(request.Input, request.Settings, 20);
        if (preview.Rows.size() > 20)
            Finding("the preview holds more rows than it was asked for");
        for (const auto &row : preview.Rows)
            if (!row.Ok && (row.Problem.empty() || row.Column < 1))
                Finding("a row that does not import says no reason or place");
    } catch (const Failure &failure) {
        fuzz::CheckFailure(failure, {FailureKind::BadValue});
    }

    bool imported = false;
    ImportResult result;
    try {
        result = ImportPoints(request);
        imported = true;
    } catch (const Failure &failure) {
        fuzz::CheckFailure(failure, {FailureKind::BadValue, FailureKind::EndOfFile, FailureKind::Overflow});
    } catch (const std::exception &other) {
        Finding(std::string("an exception that is no failure: ") + other.what());
    }
    if (!field.InPlace())
        Finding("the import changed its input");

    if (imported) {
        if (result.Points < 1)
            Finding("an import wrote a list without points");
        Session session;
        try {
            BuildDatabase(session, list, database);
        } catch (const Failure &failure) {
            Finding("the list of an import does not build: " + failure.Text());
        }
        std::error_code error;
        auto bytes = fs::file_size(database, error);
        if (error || bytes != static_cast<uintmax_t>(result.Points + 3) * 28)
            Finding("the list's database does not hold the points the import counted");
        if (result.Map.Written)
            CheckMapFile(map, result.Points);
        fuzz::CheckScratchFiles({"field.csv", "list.txt", "list.raf", result.Renumbered ? "list-names.txt" : "",
                                 result.Map.Written ? "map.img" : ""},
                                "the import left a stray file");
    } else {
        fuzz::CheckScratchFiles({"field.csv"}, "a failed import left a file");
    }
    for (const auto &path : {list, names, map, database})
        fs::remove(path);

    ImportRequest whole = request;
    whole.Replace = true;
    ImportRequest blocks = whole;
    blocks.Threads = 3;
    blocks.BlockBytes = 16;
    const std::string first = OutcomeOf(whole, names);
    if (OutcomeOf(blocks, names) != first)
        Finding("the import read in blocks by several threads gives another outcome");
    for (const auto &path : {list, names, map})
        fs::remove(path);
    return 0;
}
