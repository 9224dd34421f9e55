// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The drawing run over an arbitrary database and an arbitrary map file, on
// a window system that keeps a hash of the calls. The input:
//   byte 0    bit 0     the database is described (see DescribedDatabase)
//                       rather than given byte for byte
//             bit 1     separate scales for X and Y
//             bits 2-4  the screen (Screens)
//             bit 5     the run is repeated in the same session
//   2 bytes   the length of the database part (little-endian)
//   then the database part, then the map file.
// A run ends either with the legend as its last twelve lines, or in a
// failure before any legend line; a repeated run draws the same lines and
// fails the same way, since each run starts afresh from its own files.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/map/windowsystem.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace chartis;
using chartis::fuzz::Finding;

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double Largest = std::numeric_limits<double>::max();

constexpr std::array<double, 24> Interesting{
    0.0,          -0.0,
    1.0,          -1.0,
    0.5,          1e-300,
    5e-324,       1e300,
    -1e300,       Largest,
    -Largest,     Infinity,
    -Infinity,    std::numeric_limits<double>::quiet_NaN(),
    2147483648.0, -2147483649.0,
    2147483647.5, 1e10,
    4294967296.0, 1000.0,
    1000.000001,  412250.0,
    4423420.0,    -412250.0,
};

constexpr std::array<ScreenSize, 8> Screens{{
    {28800, 16200},
    {20490, 11520},
    {15, 15},
    {0, 0},
    {std::numeric_limits<double>::quiet_NaN(), 16200},
    {1e300, 1e300},
    {-1e9, 16200},
    {38400, 21600},
}};

double Coordinate(fuzz::InputReader &input)
{
    auto choice = input.Byte();
    if (choice < 192)
        return 1000.0 + choice * 7.5;
    if (choice < 240)
        return Interesting[choice % Interesting.size()];
    return std::bit_cast<double>(input.Quad());
}

int32_t PointNumber(fuzz::InputReader &input)
{
    auto choice = input.Byte();
    if (choice < 200)
        return choice % 30 + 1;
    if (choice < 215)
        return 0;
    if (choice < 230)
        return HighestPointNumber;
    if (choice < 240)
        return HighestPointNumber + 1;
    if (choice < 248)
        return -1;
    return static_cast<int32_t>(input.Long());
}

// A database that looks like one the build writes, with its header and
// its points drawn from a short list of choices, so that most inputs get
// past the header and the index:
//   byte     number of point records present (0 to 23)
//   byte     the header's PointCount: mostly that number, else 0, -1,
//            the largest 32-bit number, or more than there are
//   per point: number, X, Y, elevation
//   4 bytes  each corner: mostly the points' own extent
//   byte     mostly nothing; else the file is cut short
std::string DescribedDatabase(fuzz::InputReader &input)
{
    int32_t present = input.Byte() % 24;
    int32_t count = present;
    switch (input.Byte() % 10) {
    case 6: count = 0; break;
    case 7: count = -1; break;
    case 8: count = std::numeric_limits<int32_t>::max(); break;
    case 9: count = present + 1 + input.Byte() % 4; break;
    default: break;
    }
    std::string points;
    double minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
    for (int32_t i = 0; i < present; ++i) {
        PointRecord point{PointNumber(input), Coordinate(input), Coordinate(input), Coordinate(input)};
        minX = std::fmin(minX, point.X);
        maxX = std::fmax(maxX, point.X);
        minY = std::fmin(minY, point.Y);
        maxY = std::fmax(maxY, point.Y);
        auto bytes = EncodeRecord(point);
        points.append(bytes.begin(), bytes.end());
    }
    auto corner = [&input](double own) {
        auto choice = input.Byte();
        return choice < 160 ? own : choice < 240 ? Interesting[choice % Interesting.size()] : Coordinate(input);
    };
    double upperLeftX = corner(minX), upperLeftY = corner(maxY);
    double lowerRightX = corner(maxX), lowerRightY = corner(minY);
    std::string database;
    for (const auto &record : {PointRecord{count, 0, 0, 0}, PointRecord{count, upperLeftX, upperLeftY, 0},
                               PointRecord{count, lowerRightX, lowerRightY, 0}}) {
        auto bytes = EncodeRecord(record);
        database.append(bytes.begin(), bytes.end());
    }
    database += points;
    if (auto cut = input.Byte(); cut >= 200)
        database.resize(database.size() - std::min<size_t>(database.size(), input.Byte() % 64));
    return database;
}

// What a run asked of the window system, as far as the checks need it.
struct RunRecord
{
    uint64_t Hash = 14695981039346656037ull; // FNV-1a over every call and its arguments
    size_t Calls = 0;
    size_t LegendLines = 0;
    size_t LegendLinesAtEnd = 0; // legend lines since the last call of another kind
    int Pen = 1;
    bool Failed = false;
    std::string FailureText;
};

// A window system that keeps of each call only what the checks need: no
// trace line is formatted.
class CallLog : public WindowSystem
{
public:
    CallLog(ScreenSize screen, RunRecord &run) : screen_(screen), run_(run) {}

    ScreenSize GetScreenSize() override { return screen_; }
    void SetWidth(Target target, int16_t twips) override { Call(1, target, {twips}); }
    void SetHeight(Target target, int16_t twips) override { Call(2, target, {twips}); }
    void SetTop(Target target, int16_t twips) override { Call(3, target, {twips}); }
    void SetLeft(Target target, int16_t twips) override { Call(4, target, {twips}); }
    void ClearCanvas(Target canvas) override { Call(5, canvas, {}); }
    void SetPoint(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override
    {
        Call(6, canvas, {x, y}, colour);
        if (canvas == Target::MapCanvas && run_.Pen != 1)
            Finding("a point drawn with the styled pen");
    }
    void DrawLine(Target canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<Colour> colour) override
    {
        Call(7, canvas, {x1, y1, x2, y2}, colour);
    }
    void DrawLineTo(Target canvas, int32_t x, int32_t y, std::optional<Colour> colour) override
    {
        Call(8, canvas, {x, y}, colour);
    }
    void PrintLine(Target canvas, std::string_view text) override
    {
        Call(9, canvas, {static_cast<int64_t>(text.size())});
        for (char c : text)
            Mix(static_cast<unsigned char>(c));
        if (canvas == Target::LegendCanvas) {
            ++run_.LegendLines;
            ++run_.LegendLinesAtEnd;
        } else if (canvas == Target::MapCanvas && run_.Pen != 1) {
            Finding("a text printed with the styled pen: " + std::string(text));
        }
    }
    void SetPenWidth(Target canvas, int32_t pixels) override
    {
        Call(10, canvas, {pixels});
        if (canvas != Target::MapCanvas || (pixels != 1 && pixels != 2))
            Finding("an unexpected pen of " + std::to_string(pixels) + " pixels");
        run_.Pen = pixels;
    }
    void SetMousePointer(Pointer pointer) override { Call(11, Target::MapWindow, {static_cast<int64_t>(pointer)}); }
    void SetLabelText(Label label, std::string_view text) override
    {
        Call(12, Target::MapWindow, {static_cast<int64_t>(label), static_cast<int64_t>(text.size())});
        for (char c : text)
            Mix(static_cast<unsigned char>(c));
    }

private:
    void Mix(uint64_t byte) { run_.Hash = (run_.Hash ^ byte) * 1099511628211ull; }
    void Call(int kind, Target target, std::initializer_list<int64_t> values,
              std::optional<Colour> colour = std::nullopt)
    {
        ++run_.Calls;
        if (kind != 9 || target != Target::LegendCanvas)
            run_.LegendLinesAtEnd = 0;
        Mix(static_cast<uint64_t>(kind));
        Mix(static_cast<uint64_t>(target));
        for (auto value : values)
            for (int shift = 0; shift < 64; shift += 8)
                Mix(static_cast<uint64_t>(value) >> shift & 0xFF);
        Mix(colour ? 1 : 0);
        if (colour) {
            Mix(colour->Red);
            Mix(colour->Green);
            Mix(colour->Blue);
        }
    }

    ScreenSize screen_;
    RunRecord &run_;
};

RunRecord Draw(Session &session, ScreenSize screen, const std::filesystem::path &database,
               const std::filesystem::path &mapFile)
{
    RunRecord run;
    CallLog windows(screen, run);
    try {
        DrawMap(session, windows, database, mapFile);
    } catch (const Failure &failure) {
        fuzz::CheckFailure(failure, {FailureKind::EndOfFile, FailureKind::BadValue, FailureKind::NoRecord,
                                     FailureKind::PointRange, FailureKind::Overflow, FailureKind::DivisionByZero});
        run.Failed = true;
        run.FailureText = failure.Text();
    } catch (const std::exception &other) {
        Finding(std::string("an exception that is no failure: ") + other.what());
    }
    if (run.Pen != 1)
        Finding("the run left the styled pen");
    if (run.Failed && run.LegendLines != 0)
        Finding("a failed run drew the legend: " + run.FailureText);
    if (!run.Failed && (run.LegendLines != 12 || run.LegendLinesAtEnd != 12))
        Finding("a run ended without the legend as its last lines");
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The two files take each input's bytes in place; nothing else is ever
    // in the folder.
    fuzz::InputReader input(data, size);
    auto flags = input.Byte();
    auto part = input.Take(input.Word());
    std::string database;
    if (flags & 1) {
        fuzz::InputReader description(reinterpret_cast<const uint8_t *>(part.data()), part.size());
        database = DescribedDatabase(description);
    } else {
        database = std::string(part);
    }
    static fuzz::ScratchFile databaseFile("points.raf"), mapFile("map.img");
    databaseFile.Write(database);
    mapFile.Write(input.Rest());
    const auto &databasePath = databaseFile.Path();
    const auto &mapPath = mapFile.Path();

    Session session;
    session.UniformScale = (flags & 2) == 0;
    auto screen = Screens[(flags >> 2) & 7];
    auto first = Draw(session, screen, databasePath, mapPath);
    if (database.empty() && first.FailureText.find("είναι κενή") == std::string::npos)
        Finding("an empty database without its message: " + first.FailureText);
    if (flags & 32) {
        auto second = Draw(session, screen, databasePath, mapPath);
        if (second.Hash != first.Hash || second.Calls != first.Calls || second.FailureText != first.FailureText)
            Finding("a second run in the same session differs from the first: " + first.FailureText + " / "
                    + second.FailureText);
    }
    fuzz::CheckScratchFiles({"points.raf", "map.img"}, "the drawing run left the file");
    if (!databaseFile.InPlace() || !mapFile.InPlace())
        Finding("the drawing run moved, replaced or changed its files");
    return 0;
}
