// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The file check over an arbitrary coordinate list and map file. The input:
//   byte 0   bit 0  the coordinate list is chosen
//            bit 1  the map file is chosen
//            bit 2  a database (that does not exist) is chosen
//            bit 3  separate scales for X and Y
//   2 bytes  the length of the list part (little-endian)
//   then the list part, then the map file.
// The check writes nothing, and agrees with the build and the map reader:
// it reports an error of reading the list exactly where the build fails
// (and none where the build succeeds), and one of reading the map file
// exactly where reading its instructions up to the end marker fails.
// Where the list builds, the drawing run is made on the database built,
// on the DXF export's screen, and so is the sheet's (its frame laid out as
// chartis sheet lays it out without options): the check's first error is
// where the run stops, and of the same kind, and where it finds none the
// run draws the whole map; what it says of the sheet is where the sheet's
// run stops. The DXF export does not start where the check says so, and
// else fails where the drawing run does. The map is checked against the
// database built, too, and held to the same.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

#include "core/build/databasebuild.h"
#include "core/check/check.h"
#include "core/check/commandoutcomes.h"
#include "core/export/dxf.h"
#include "core/export/sheet.h"
#include "core/io/valuereader.h"
#include "core/map/drawmap.h"
#include "core/map/nodrawing.h"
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

// Where a drawing run stopped: before its first instruction (0), at an
// instruction, or in reading the map file; or nowhere.
struct RunOutcome
{
    bool Failed = false;
    FailureKind Kind = FailureKind::Io;
    int64_t Instruction = 0; // the last one begun
    TextPlace Place;         // of the failure, where it has one
    std::string Text;
};

class InstructionWatch : public DrawObserver
{
public:
    explicit InstructionWatch(RunOutcome &outcome) : outcome_(outcome) {}
    void InstructionBegins(int64_t number, TextPlace, const MapInstruction &) override
    {
        outcome_.Instruction = number;
    }

private:
    RunOutcome &outcome_;
};

RunOutcome Draw(const fs::path &database, const fs::path &map, bool uniform, bool sheet)
{
    RunOutcome outcome;
    InstructionWatch watch(outcome);
    try {
        Session session;
        session.UniformScale = uniform;
        NoDrawing windows(DxfExportScreen);
        DrawOptions options{{}, &watch, false};
        SheetPlacement placement;
        if (sheet) {
            // As the sheet plans itself: its scale and grid from the header.
            PointDatabase points(database, false);
            Session header;
            ReadDatabaseHeader(header, points);
            const SheetLayout layout = LayoutSheet(CheckedSheetPaper, CheckedSheetLandscape);
            placement = PlaceMap(layout, header.Frame, 0);
            GridLinesOf(layout, placement, GridInterval(placement.Scale));
            options.Layout = [&placement](Session &run, WindowSystem &) { SetSheetFrame(run.Frame, placement); };
        }
        DrawMap(session, windows, database, map, options);
    } catch (const Failure &failure) {
        fuzz::CheckFailure(failure, {FailureKind::EndOfFile, FailureKind::BadValue, FailureKind::NoRecord,
                                     FailureKind::PointRange, FailureKind::Overflow, FailureKind::DivisionByZero,
                                     FailureKind::DoesNotFit});
        outcome.Failed = true;
        outcome.Kind = failure.Kind();
        outcome.Place = {failure.Line(), failure.Column()};
        outcome.Text = failure.Text();
    }
    return outcome;
}

RunOutcome Export(const fs::path &database, const fs::path &map, bool uniform, const fs::path &dxf)
{
    RunOutcome outcome;
    InstructionWatch watch(outcome);
    try {
        Session session;
        session.UniformScale = uniform;
        ExportDxf(session, database, map, dxf, DxfExportScreen, &watch);
        if (unlink(dxf.c_str()) != 0)
            fuzz::Finding("a DXF export that succeeded left no file");
    } catch (const Failure &failure) {
        fuzz::CheckFailure(failure, {FailureKind::EndOfFile, FailureKind::BadValue, FailureKind::NoRecord,
                                     FailureKind::PointRange, FailureKind::Overflow, FailureKind::DivisionByZero});
        outcome.Failed = true;
        outcome.Kind = failure.Kind();
        outcome.Place = {failure.Line(), failure.Column()};
        outcome.Text = failure.Text();
    }
    return outcome;
}

std::string Said(const RunOutcome &run)
{
    if (!run.Failed)
        return "draws the map";
    return "fails (" + std::string(FailureKindName(run.Kind)) + ") after instruction " + std::to_string(run.Instruction)
           + " begun: " + run.Text;
}

// What the check's finding says the run meets: its kind, and which
// instruction it stops at (0: before the first).
struct Foreseen
{
    FailureKind Kind;
    int64_t Instruction;
};

std::optional<FailureKind> KindOf(const chartis::Finding &finding)
{
    const std::string &kind = finding.Kind;
    if (kind == "missing-point")
        return FailureKind::NoRecord;
    if (kind == "point-range")
        return FailureKind::PointRange;
    if (kind == "canvas-overflow")
        return FailureKind::Overflow;
    if (kind == "zero-extent")
        return FailureKind::DivisionByZero;
    if (kind == "sheet-refused")
        return FailureKind::DoesNotFit;
    return std::nullopt;
}

// The run must stop where and as the finding says: a read of the map file
// at the finding's place (or where its joined code began), anything else
// at its instruction.
void ExpectStop(const RunOutcome &run, const chartis::Finding &finding, const std::string &what)
{
    auto mismatch = [&] {
        fuzz::Finding(what + ": the check says " + finding.Kind + " at instruction "
                      + std::to_string(finding.Instruction) + " (" + finding.Message + "), the run " + Said(run));
    };
    if (!run.Failed)
        mismatch();
    if (finding.Kind == "database") { // the header or the index: before the frame
        if (run.Instruction != 0)
            mismatch();
        return;
    }
    if (IsReadError(finding)) {
        if (run.Kind != FailureKind::BadValue && run.Kind != FailureKind::EndOfFile)
            mismatch();
        bool joined = finding.Kind == "blank-separated" || finding.Kind == "semicolon";
        if (!joined && (run.Place.Line != finding.Line || run.Place.Column != finding.Column))
            mismatch();
        return;
    }
    auto kind = KindOf(finding);
    if (!kind || run.Kind != *kind)
        mismatch();
    // A failure before any instruction has none; in an instruction, the
    // watch saw it begin.
    int64_t instruction = finding.File.filename() == "map.img" ? finding.Instruction : 0;
    if (instruction != 0 && finding.Instruction == 0)
        mismatch();
    if (run.Instruction != instruction)
        mismatch();
}

// The check's findings against the runs on the database the list built.
void CompareRuns(const std::vector<chartis::Finding> &findings, const fs::path &database, const fs::path &map,
                 bool uniform)
{
    for (const auto &finding : findings)
        if (finding.Kind == "points-not-checked")
            return; // it says nothing of the points
    // The drawing run: the first error.
    const chartis::Finding *firstError = nullptr;
    for (const auto &finding : findings)
        if (finding.Level == Severity::Error) {
            firstError = &finding;
            break;
        }
    RunOutcome screen = Draw(database, map, uniform, false);
    if (!firstError) {
        if (screen.Failed)
            fuzz::Finding("the check finds no error, the drawing run " + Said(screen));
    } else {
        ExpectStop(screen, *firstError, "the drawing run");
    }

    // The DXF export: the drawing run's failure, or its own.
    RunOutcome dxf = Export(database, map, uniform, database.parent_path() / "out.dxf");
    bool dxfRefused = false;
    for (const auto &finding : findings)
        dxfRefused = dxfRefused || finding.Kind == "dxf-refused";
    if (dxfRefused) {
        if (!dxf.Failed || dxf.Kind != FailureKind::Overflow || dxf.Instruction != 0)
            fuzz::Finding("the check says the DXF export does not start, the export " + Said(dxf));
    } else if (dxf.Failed != screen.Failed || dxf.Kind != screen.Kind || dxf.Instruction != screen.Instruction) {
        fuzz::Finding("the drawing run " + Said(screen) + ", the DXF export " + Said(dxf));
    }

    // The sheet: stopped by what stops its run, not by what stops only the
    // screen's (a zero extent, a point that the screen's frame cannot place).
    const chartis::Finding *sheetStop = nullptr;
    for (const auto &finding : findings) {
        bool stops = finding.Kind == "sheet-refused" || finding.Kind == "sheet-stops"
                     || (finding.Level == Severity::Error && finding.Kind != "zero-extent"
                         && finding.Kind != "canvas-overflow");
        if (stops) {
            sheetStop = &finding;
            break;
        }
    }
    RunOutcome sheet = Draw(database, map, uniform, true);
    if (!sheetStop) {
        if (sheet.Failed)
            fuzz::Finding("the check says nothing stops the sheet, its run " + Said(sheet));
    } else if (sheetStop->Kind == "sheet-stops") {
        if (!sheet.Failed || sheet.Instruction != sheetStop->Instruction)
            fuzz::Finding("the check says the sheet stops at instruction " + std::to_string(sheetStop->Instruction)
                          + ", its run " + Said(sheet));
    } else {
        ExpectStop(sheet, *sheetStop, "the sheet's run");
    }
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
    files.UniformScale = (flags & 8) == 0;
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
        if (!built && !files.MapFile.empty()) {
            CompareRuns(findings, builtPath, files.MapFile, files.UniformScale);
            // The same map checked against the database itself.
            CheckedFiles against{{}, builtPath, files.MapFile};
            against.UniformScale = files.UniformScale;
            CompareRuns(CheckFiles(against), builtPath, files.MapFile, files.UniformScale);
        }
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
