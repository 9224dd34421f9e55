// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/export/gislayers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <unordered_set>

#include "core/map/drawmap.h"
#include "core/map/mapstyle.h"
#include "core/map/nodrawing.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/terrain/contours.h"
#include "core/terrain/surface.h"
#include "core/text/numbers.h"

namespace chartis {

namespace {

// Watches the drawing run and keeps, as each instruction ends, what it drew.
class GisDrawing : public DrawObserver
{
public:
    GisDrawing(GisSink &sink, DrawObserver *watcher) : sink_(sink), watcher_(watcher) {}

    // The run reports only beginnings, so a new instruction is also what closes the one before it.
    // EndInstruction has to come before the fields below are overwritten, since it still reads the
    // earlier instruction's number, line, column and placed points.
    void InstructionBegins(int64_t number, TextPlace place, const MapInstruction &instruction) override
    {
        if (watcher_)
            watcher_->InstructionBegins(number, place, instruction);
        EndInstruction();
        current_ = instruction;
        number_ = number;
        line_ = place.Line;
        column_ = place.Column;
        placed_.clear();
        // Both flags hold for the whole instruction, so PointPlaced can decide which points of a
        // chain to keep without looking the style up at every point.
        chain_ = CodeCharacter(instruction) == "D";
        chainDraws_ = chain_ && LineStyleOf(instruction.Mode).Draws;
    }
    // X and Y have passed the canvas transform, so they are finite; the
    // elevation has not.
    void PointPlaced(int32_t record, const PointRecord &point, CanvasPoint position) override
    {
        if (watcher_)
            watcher_->PointPlaced(record, point, position);
        // Checked before the point is stored, so no vertex, label or breakline is ever built from
        // an elevation that is NaN or infinite.
        if (!std::isfinite(point.Elevation))
            throw Failure::NoGisNumber(point.Number, record);
        // A chain in a style that draws nothing keeps only its start dot.
        if (!chain_ || placed_.empty() || chainDraws_)
            placed_.push_back({record, point});
    }
    // The last instruction has no successor to close it, so it is closed here. Without this call
    // its feature, points and breaklines would be missing. The watcher hears of the end only after
    // the sink has taken that last feature.
    void InstructionsEnded(int64_t instructions) override
    {
        EndInstruction();
        if (watcher_)
            watcher_->InstructionsEnded(instructions);
    }

private:
    struct Placed
    {
        // The record's place in the database, counted from FirstPointRecord. It is not the
        // survey's point number, which is Point.Number.
        int32_t Record = 0;
        PointRecord Point{};
    };

    static GisVertex Vertex(const Placed &at) { return {at.Point.X, at.Point.Y, at.Point.Elevation}; }

    // Each record once, however many features end at it.
    void Mark(const Placed &at)
    {
        // The key is the record, not the point number: two segments that meet at one record give
        // one point, while two records that carry the same number give two.
        if (marked_.insert(at.Record).second)
            sink_.Point({at.Point.Number, at.Point.Elevation, Vertex(at)});
    }

    // The surface may not cross a styled line: each of its pieces, from
    // record to record, is a breakline.
    void Breaklines(size_t first, size_t last)
    {
        // `last` is included as an end point, so points 0 to 3 give the three pieces 0-1, 1-2 and
        // 2-3. Subtracting FirstPointRecord turns a record into an index of the vector that
        // DatabasePoints returns, which is how the surface refers to its vertices.
        for (size_t k = first; k < last; ++k)
            breaklines_.push_back(Breakline{static_cast<uint32_t>(placed_[k].Record - FirstPointRecord),
                                            static_cast<uint32_t>(placed_[k + 1].Record - FirstPointRecord), number_,
                                            TextPlace{line_, column_}});
    }

    // Both indices are inclusive and must lie within placed_. The vertices keep the order in which
    // the run placed them.
    GisLine Line(int32_t style, size_t first, size_t last) const
    {
        GisLine line;
        line.Instruction = number_;
        line.Line = line_;
        line.Style = style;
        line.Colour = GisColour(style);
        line.FirstPoint = placed_[first].Point.Number;
        line.LastPoint = placed_[last].Point.Number;
        for (size_t k = first; k <= last; ++k)
            line.Vertices.push_back(Vertex(placed_[k]));
        return line;
    }

    // What the instruction drew, now that all its points are placed. A
    // chain's start dot is drawn whatever its style; a segment or chain in
    // a style that draws nothing, and a symbol code without a symbol, draw
    // nothing.
    void EndInstruction()
    {
        // Nothing is pending before the first instruction begins.
        if (!current_)
            return;
        const MapInstruction &instruction = *current_;
        current_.reset();
        auto code = CodeCharacter(instruction);
        bool draws = LineStyleOf(instruction.Mode).Draws;
        // A segment needs its two points in placed_ by now; indices 0 and 1 are its start and its
        // end.
        if (code == "L") {
            if (draws) {
                Breaklines(0, 1);
                sink_.Segment(Line(instruction.Mode, 0, 1));
                Mark(placed_[0]);
                Mark(placed_[1]);
            }
        } else if (code == "D") {
            // In a style that draws nothing, PointPlaced has kept only the start, so the size is
            // at most one. A chain that draws but has a single record gives no line either.
            if (draws && placed_.size() > 1) {
                Breaklines(0, placed_.size() - 1);
                sink_.Chain(Line(instruction.Mode, 0, placed_.size() - 1));
            }
            // In a chain that draws, every record is marked; in one that does not, only the start
            // dot is left to mark.
            for (const auto &at : placed_)
                Mark(at);
        } else if (auto meaning = SymbolMeaning(instruction.Mode); !meaning.empty()) {
            // A symbol stands at one point, the first that the instruction placed.
            const Placed &at = placed_[0];
            GisSymbol symbol{number_,
                             line_,
                             instruction.Mode,
                             SymbolText(instruction.Mode, at.Point.Elevation),
                             std::string(meaning),
                             at.Point.Number,
                             at.Point.Elevation,
                             Vertex(at)};
            // Elevation labels share the symbols' structure but go to a layer of their own, chosen
            // by the code alone.
            if (instruction.Mode == ElevationCode)
                sink_.Elevation(symbol);
            else
                sink_.Symbol(symbol);
            Mark(at);
        }
    }

    GisSink &sink_;
    DrawObserver *watcher_;
    // Gathered over the whole run and complete only once InstructionsEnded has closed the last
    // instruction; the surface is built from them afterwards.
    std::vector<Breakline> breaklines_;

public:
    const std::vector<Breakline> &DrawnBreaklines() const { return breaklines_; }

private:
    // A copy, because the instruction is worked on only when the next one begins or the run ends.
    // Empty means that nothing is pending.
    std::optional<MapInstruction> current_;
    int64_t number_ = 0;
    int64_t line_ = 0;
    int64_t column_ = 0;
    std::vector<Placed> placed_;
    bool chain_ = false;
    bool chainDraws_ = false;
    // Kept from one instruction to the next, unlike placed_, so that a point is given once for the
    // whole map.
    std::unordered_set<int32_t> marked_;
};

// The database's points, in record order, for the surface.
std::vector<SurfaceVertex> DatabasePoints(const Session &drawn, const std::filesystem::path &path)
{
    PointDatabase database(path, false);
    std::vector<SurfaceVertex> points;
    // A negative count would turn into a huge size_t; clamped to 0 it reserves nothing, and the
    // loop below does not run.
    points.reserve(static_cast<size_t>(std::max(drawn.PointCount, 0)));
    PointRecord record;
    for (int32_t k = 0; k < drawn.PointCount; ++k) {
        // Index k holds record FirstPointRecord + k. Breaklines relies on exactly this order, so
        // no record may be skipped or sorted here.
        database.Read(CheckedAdd<int32_t>(FirstPointRecord, k), record);
        points.push_back({record.Number, record.X, record.Y, record.Elevation});
    }
    return points;
}

// The surface of the drawn database and its contours, into the sink.
void SurfaceLayers(const Session &drawn, const std::filesystem::path &database, std::span<const Breakline> breaklines,
                   GisSink &sink)
{
    auto points = DatabasePoints(drawn, database);
    // Declared outside the try so that it outlives it; past the catch it always holds a surface.
    std::optional<Surface> surface;
    try {
        surface = BuildSurface(points, breaklines, SurfaceSettings{});
    } catch (const Failure &failure) {
        // A survey without a surface is still a map: the surface's
        // layers stay empty.
        if (failure.Kind() != FailureKind::Surface)
            throw;
        return;
    }
    const auto &vertices = surface->Vertices;
    auto corner = [&](int32_t k) {
        const SurfaceVertex &v = vertices[static_cast<size_t>(k)];
        return GisVertex{v.X, v.Y, v.Elevation};
    };
    ContourSettings settings;
    // The interval follows from the surface's own range of elevations, so it can only be set once
    // the surface is built.
    settings.Interval = DefaultContourInterval(surface->MinElevation, surface->MaxElevation);
    Contours contours = TraceContours(*surface, settings);
    for (const ContourLine &line : contours.Lines) {
        GisContour contour{line.Level, line.Index, line.Closed, {}};
        // Z is the line's level itself, so all its vertices agree exactly.
        for (const ContourPoint &point : contours.PointsOf(line))
            contour.Vertices.push_back({point.X, point.Y, line.Level});
        // A ring traced as A, B, C is written A, B, C, A. The test for empty keeps front() from
        // being called on no vertices.
        if (line.Closed && !contour.Vertices.empty())
            contour.Vertices.push_back(contour.Vertices.front());
        sink.Contour(contour);
    }
    for (const auto &triangle : surface->Triangles) {
        GisTriangle out;
        for (size_t k = 0; k < 3; ++k) {
            // The triangle holds indices into the surface's vertices; the layer gives the survey's
            // point numbers instead.
            out.Points[k] = vertices[static_cast<size_t>(triangle[k])].Number;
            out.Corners[k] = corner(triangle[k]);
        }
        sink.Triangle(out);
    }
}

} // namespace

std::string GisColour(int32_t style)
{
    Colour colour = LineStyleOf(style).Colour.value_or(Colour{0, 0, 0});
    static constexpr std::string_view Digits = "0123456789abcdef";
    std::string text = "#";
    for (uint8_t component : {colour.Red, colour.Green, colour.Blue}) {
        // High four bits first, then the low four: 250 is 15 * 16 + 10, which gives "fa".
        text += Digits[component >> 4];
        text += Digits[component & 15];
    }
    return text;
}

void DrawGisLayers(const Session &session, const std::filesystem::path &database, const std::filesystem::path &mapFile,
                   ScreenSize screen, GisSink &sink, DrawObserver *watcher)
{
    // The screen's own drawing run and layout, on a copy: the export
    // changes nothing that the map window's readout or the next drawing
    // run reads, and fails where the screen's run would.
    Session copy = session;
    NoDrawing windows(screen);
    GisDrawing drawing(sink, watcher);
    DrawMap(copy, windows, database, mapFile, DrawOptions{{}, &drawing, false});
    // Has to follow the run, which fills the breaklines, and reads the session copy that the run
    // worked on. The indices in the breaklines match the points read here only because both come
    // from the same database.
    SurfaceLayers(copy, database, drawing.DrawnBreaklines(), sink);
}

GisLayers CollectGisLayers(const Session &session, const std::filesystem::path &database,
                           const std::filesystem::path &mapFile, ScreenSize screen)
{
    struct Collect : GisSink
    {
        GisLayers Layers;
        void Segment(const GisLine &line) override { Layers.Segments.push_back(line); }
        void Chain(const GisLine &line) override { Layers.Chains.push_back(line); }
        void Symbol(const GisSymbol &symbol) override { Layers.Symbols.push_back(symbol); }
        void Elevation(const GisSymbol &elevation) override { Layers.Elevations.push_back(elevation); }
        void Point(const GisPoint &point) override { Layers.Points.push_back(point); }
        void Contour(const GisContour &contour) override { Layers.Contours.push_back(contour); }
        void Triangle(const GisTriangle &triangle) override { Layers.Triangles.push_back(triangle); }
    } collect;
    DrawGisLayers(session, database, mapFile, screen, collect);
    // Layers is a member of a local object, so without std::move the return would copy every
    // feature.
    return std::move(collect.Layers);
}

std::optional<GisCrs> ParseGisCrs(std::string_view text)
{
    if (text == "none")
        return GisCrs{std::nullopt};
    constexpr std::string_view Prefix = "EPSG:";
    // Also ensures that the loop below stays within the text and that digits[0] exists.
    if (text.size() <= Prefix.size())
        return std::nullopt;
    // Clearing bit 0x20 turns a lower-case letter into its capital, so "epsg:" and "Epsg:" pass.
    // It would spoil the colon, which is why the character is also compared as it stands.
    for (size_t k = 0; k < Prefix.size(); ++k)
        if ((text[k] & ~0x20) != Prefix[k] && text[k] != Prefix[k])
            return std::nullopt;
    auto digits = text.substr(Prefix.size());
    int32_t code = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // The end test refuses trailing text such as "2100x", the error test an empty parse or a
    // number too large for int32_t, and `code <= 0` both "0" and "-5".
    if (error != std::errc{} || end != digits.data() + digits.size() || code <= 0 || digits[0] == '+')
        return std::nullopt;
    return GisCrs{code};
}

// The result can be read back by ParseGisCrs as long as the code is positive.
std::string GisCrsText(const GisCrs &crs) { return crs.Epsg ? "EPSG:" + std::to_string(*crs.Epsg) : "none"; }

} // namespace chartis
