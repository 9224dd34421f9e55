// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/export/dxf.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/export/dxfwriter.h"
#include "core/export/terraindxf.h"
#include "core/io/wholefile.h"
#include "core/map/drawmap.h"
#include "core/map/maplayout.h"
#include "core/map/mapstyle.h"
#include "core/map/nodrawing.h"
#include "core/map/refusals.h"
#include "core/map/session.h"
#include "core/text/utf8.h"

namespace chartis {

namespace {

// How far a text may reach from where it is placed, in text heights: a
// character is at most this wide (the widest capitals of a sans-serif font
// are about 1.3 heights), and the text at most this far above and below
// its insertion point (descenders below a top-aligned one, accents above).
constexpr double MostCharacterWidth = 1.5;
constexpr double MostTextReach = 1.5;
// No text of the file is longer (an elevation in its shortest form, a
// point number, a symbol), and none is taken for longer.
constexpr size_t MostTextCharacters = 32;

// A styled line is 2 pixels wide on the screen: at 96 dpi half a
// millimetre, in hundredths of a millimetre.
constexpr int32_t StyledLineWeight = 50;

// A point as the drawing run placed it: its record and its values.
struct Placed
{
    int32_t Record = 0;
    PointRecord Point{};
};

// A POINT entity, written after all the others.
struct MarkedPoint
{
    uint64_t Handle = 0;
    double X = 0, Y = 0, Z = 0;
};

// What the sections before the entities need to know of the drawing:
// the first run finds it, the second writes it first and must find it
// again.
struct DrawingSummary
{
    DxfExtents Extents;        // of every entity, texts included
    std::set<int32_t> Styles;  // line styles that drew
    std::set<int32_t> Symbols; // symbol codes that drew
    uint64_t NextHandle = 0;   // after the entities
    double TextHeight = 0;     // map units
    friend bool operator==(const DrawingSummary &, const DrawingSummary &) = default;
};

// Watches the drawing run and writes, as each instruction ends, what it
// drew to `out`: measuring, it only learns the summary.
class DxfDrawing : public DrawObserver
{
public:
    DxfDrawing(const MapFrame &frame, DxfGroups &out, bool keepPoints)
        : frame_(frame), entities_(out), keepPoints_(keepPoints)
    {
    }

    void InstructionBegins(int64_t, TextPlace, const MapInstruction &instruction) override
    {
        EndInstruction();
        current_ = instruction;
        placed_.clear();
        chain_ = CodeCharacter(instruction) == "D";
        chainStyle_.reset();
        if (chain_ && LineStyleOf(instruction.Mode).Draws)
            chainStyle_ = instruction.Mode;
    }
    // X and Y have passed the canvas transform, so they are finite; the
    // elevation has not.
    void PointPlaced(int32_t record, const PointRecord &point, CanvasPoint) override
    {
        RefuseDxfElevation(point, record);
        if (!chain_ || placed_.empty())
            placed_.push_back({record, point});
        else if (chainStyle_) // a chain keeps only its start
            ChainVertex({record, point});
    }
    void InstructionsEnded(int64_t) override { EndInstruction(); }

    DrawingSummary Summary() const
    {
        DrawingSummary summary = summary_;
        summary.NextHandle = next_;
        summary.TextHeight = TextHeight();
        return summary;
    }
    // The POINT entities of every record that an entity ends at.
    void WritePoints();

private:
    void EndInstruction();
    uint64_t NewHandle() { return next_++; }
    // The groups every entity of the model space begins with.
    uint64_t BeginEntity(std::string_view kind, std::string_view layer, uint64_t owner = ModelSpaceRecord);
    void Mark(const Placed &at);
    // Where a text of one line at `at` may reach.
    void TextReach(const Placed &at, std::string_view text);
    void Line(int32_t style, const Placed &from, const Placed &to);
    // A chain's polyline, begun at its second point, runs through each
    // point as it is placed: however long, it is never held.
    void ChainVertex(const Placed &at);
    void Symbol(int32_t code, const Placed &at);
    void Label(const Placed &at);
    void Attribute(uint64_t owner, std::string_view layer, const Placed &at, std::string_view tag,
                   std::string_view value);
    // The texts' height, map units, from the frame the run laid out: as
    // tall against the map as the screen's text.
    double TextHeight() const { return DxfTextHeight(frame_); }

    const MapFrame &frame_;
    DxfGroups &entities_;
    bool keepPoints_;
    std::optional<MapInstruction> current_;
    std::vector<Placed> placed_;        // of the current instruction; of a chain, its start
    bool chain_ = false;                // the current instruction is a chain
    std::optional<int32_t> chainStyle_; // ... in a style that draws
    uint64_t polyline_ = 0;             // the chain's polyline, once it has begun
    uint64_t next_ = FirstFree;
    DrawingSummary summary_;
    std::unordered_set<int32_t> marked_;
    std::vector<MarkedPoint> points_; // in the order they were marked
};

// What an instruction drew, now that all its points are placed. A chain's
// start dot is drawn whatever its style; a segment or chain in a style
// that draws nothing, and a symbol code without a symbol, draw nothing.
void DxfDrawing::EndInstruction()
{
    if (!current_)
        return;
    const MapInstruction &instruction = *current_;
    auto code = CodeCharacter(instruction);
    if (code == "L") {
        if (LineStyleOf(instruction.Mode).Draws)
            Line(instruction.Mode, placed_[0], placed_[1]);
    } else if (code == "D") {
        Mark(placed_[0]);
        if (polyline_ != 0)
            BeginEntity("SEQEND", LineStyleLayer(instruction.Mode), polyline_);
        polyline_ = 0;
    } else if (!SymbolMeaning(instruction.Mode).empty()) {
        if (instruction.Mode == ElevationCode)
            Label(placed_[0]);
        else
            Symbol(instruction.Mode, placed_[0]);
    }
    current_.reset();
}

uint64_t DxfDrawing::BeginEntity(std::string_view kind, std::string_view layer, uint64_t owner)
{
    uint64_t handle = NewHandle();
    BeginDxfEntity(entities_, kind, handle, owner, layer);
    return handle;
}

// Each record once, however many entities end at it; its POINT takes its
// handle now and is written after the other entities, so that none comes
// between a polyline's vertices.
void DxfDrawing::Mark(const Placed &at)
{
    if (!marked_.insert(at.Record).second)
        return;
    const auto &p = at.Point;
    summary_.Extents.Add(p.X, p.Y, p.Elevation);
    uint64_t handle = NewHandle();
    if (keepPoints_)
        points_.push_back({handle, p.X, p.Y, p.Elevation});
}

void DxfDrawing::WritePoints()
{
    for (const MarkedPoint &point : points_) {
        BeginDxfEntity(entities_, "POINT", point.Handle, ModelSpaceRecord, PointsLayer);
        entities_.Text(100, "AcDbPoint");
        entities_.Point(10, point.X, point.Y, point.Z);
    }
}

void DxfDrawing::TextReach(const Placed &at, std::string_view text)
{
    if (text.empty())
        return;
    size_t characters = 0;
    for (char byte : text)
        characters += !IsUtf8Continuation(byte);
    characters = std::min(characters, MostTextCharacters);
    const double height = TextHeight();
    const double width = static_cast<double>(characters) * MostCharacterWidth * height;
    const auto &p = at.Point;
    summary_.Extents.Add(p.X + width, p.Y - MostTextReach * height, p.Elevation);
    summary_.Extents.Add(p.X, p.Y + MostTextReach * height, p.Elevation);
}

void DxfDrawing::Line(int32_t style, const Placed &from, const Placed &to)
{
    summary_.Styles.insert(style);
    BeginEntity("LINE", LineStyleLayer(style));
    entities_.Text(100, "AcDbLine");
    entities_.Point(10, from.Point.X, from.Point.Y, from.Point.Elevation);
    entities_.Point(11, to.Point.X, to.Point.Y, to.Point.Elevation);
    Mark(from);
    Mark(to);
}

// One 3D polyline through the start point and every record after it.
void DxfDrawing::ChainVertex(const Placed &at)
{
    auto layer = LineStyleLayer(*chainStyle_);
    auto vertex = [&](const Placed &through) {
        BeginEntity("VERTEX", layer, polyline_);
        entities_.Text(100, "AcDbVertex");
        entities_.Text(100, "AcDb3dPolylineVertex");
        entities_.Point(10, through.Point.X, through.Point.Y, through.Point.Elevation);
        entities_.Integer(70, 32); // a vertex of a 3D polyline
        Mark(through);
    };
    if (polyline_ == 0) {
        summary_.Styles.insert(*chainStyle_);
        polyline_ = BeginEntity("POLYLINE", layer);
        entities_.Text(100, "AcDb3dPolyline");
        entities_.Integer(66, 1);
        entities_.Point(10, 0, 0, 0);
        entities_.Integer(70, 8); // a 3D polyline
        vertex(placed_[0]);
    }
    vertex(at);
}

void DxfDrawing::Attribute(uint64_t owner, std::string_view layer, const Placed &at, std::string_view tag,
                           std::string_view value)
{
    BeginEntity("ATTRIB", layer, owner);
    entities_.Text(100, "AcDbText");
    entities_.Point(10, at.Point.X, at.Point.Y, at.Point.Elevation);
    entities_.Number(40, TextHeight());
    entities_.Text(1, value);
    entities_.Text(100, "AcDbAttribute");
    entities_.Text(2, tag);
    entities_.Integer(70, 1); // invisible: the map shows only the symbol
    TextReach(at, value);
}

void DxfDrawing::Symbol(int32_t code, const Placed &at)
{
    summary_.Symbols.insert(code);
    auto layer = SymbolLayer(code);
    uint64_t insert = BeginEntity("INSERT", layer);
    entities_.Text(100, "AcDbBlockReference");
    entities_.Integer(66, 1); // attributes follow
    entities_.Text(2, layer);
    entities_.Point(10, at.Point.X, at.Point.Y, at.Point.Elevation);
    Attribute(insert, layer, at, "NUMBER", std::to_string(at.Point.Number));
    Attribute(insert, layer, at, "ELEVATION", DxfNumber(at.Point.Elevation));
    BeginEntity("SEQEND", layer, insert);
    TextReach(at, SymbolText(code, 0));
    Mark(at);
}

// The elevation as the map prints it, its top-left corner at the point.
void DxfDrawing::Label(const Placed &at)
{
    summary_.Symbols.insert(ElevationCode);
    const std::string text = SymbolText(ElevationCode, at.Point.Elevation);
    BeginEntity("TEXT", SymbolLayer(ElevationCode));
    entities_.Text(100, "AcDbText");
    entities_.Point(10, at.Point.X, at.Point.Y, at.Point.Elevation);
    entities_.Number(40, TextHeight());
    entities_.Text(1, text);
    entities_.Point(11, at.Point.X, at.Point.Y, at.Point.Elevation);
    entities_.Text(100, "AcDbText");
    entities_.Integer(73, 3); // top
    TextReach(at, text);
    Mark(at);
}

// Everything before the entities: header, tables and blocks. The layers
// and block records take their handles after the entities', as the first
// run counted them.
void WriteStart(DxfGroups &out, const DrawingSummary &summary, const std::vector<DxfLayer> &moreLayers)
{
    DxfTables tables;
    tables.Extents = summary.Extents;
    tables.TextHeight = summary.TextHeight;
    for (int32_t style : summary.Styles)
        tables.Layers.push_back({LineStyleLayer(style), LineStyleOf(style).Colour, StyledLineWeight});
    for (int32_t code : summary.Symbols)
        tables.Layers.push_back({SymbolLayer(code), std::nullopt, -3});
    tables.Layers.push_back({std::string(PointsLayer), std::nullopt, -3});
    tables.Layers.insert(tables.Layers.end(), moreLayers.begin(), moreLayers.end());
    std::vector<int32_t> blocks;
    for (int32_t code : summary.Symbols) {
        if (code == ElevationCode)
            continue;
        blocks.push_back(code);
        tables.Blocks.push_back(SymbolLayer(code));
    }

    // Small, and held until the header before it knows the last handle.
    DxfGroups start;
    uint64_t next = summary.NextHandle;
    std::vector<uint64_t> records = WriteDxfTables(start, tables, next);

    // A block per symbol: its dot and its text, the top-left corner at the
    // insertion point, as the map prints it; the point's number and
    // elevation as attributes that the references fill in.
    BeginDxfBlocks(start);
    for (size_t k = 0; k < blocks.size(); ++k) {
        int32_t code = blocks[k];
        uint64_t record = records[k];
        BeginDxfBlock(start, next++, record, SymbolLayer(code), 2); // 2: it has attributes
        BeginDxfEntity(start, "POINT", next++, record, "0");
        start.Text(100, "AcDbPoint");
        start.Point(10, 0, 0, 0);
        BeginDxfEntity(start, "TEXT", next++, record, "0");
        start.Text(100, "AcDbText");
        start.Point(10, 0, 0, 0);
        start.Number(40, summary.TextHeight);
        start.Text(1, SymbolText(code, 0));
        start.Point(11, 0, 0, 0);
        start.Text(100, "AcDbText");
        start.Integer(73, 3); // top
        for (auto [tag, prompt] : {std::pair{"NUMBER", "Αριθμός σημείου"}, std::pair{"ELEVATION", "Υψόμετρο"}}) {
            BeginDxfEntity(start, "ATTDEF", next++, record, "0");
            start.Text(100, "AcDbText");
            start.Point(10, 0, 0, 0);
            start.Number(40, summary.TextHeight);
            start.Text(1, "");
            start.Text(100, "AcDbAttributeDefinition");
            start.Text(3, prompt);
            start.Text(2, tag);
            start.Integer(70, 1); // invisible
        }
        EndDxfBlock(start, next++, record);
    }
    start.Text(0, "ENDSEC");

    WriteDxfHeader(out, next, summary.Extents);
    out.Append(start.Bytes());
    out.Text(0, "SECTION");
    out.Text(2, "ENTITIES");
}

// What a run tells the export, told to a watcher as well.
class Watched : public DrawObserver
{
public:
    Watched(DrawObserver &observer, DrawObserver *watcher) : observer_(observer), watcher_(watcher) {}
    void InstructionBegins(int64_t number, TextPlace place, const MapInstruction &instruction) override
    {
        if (watcher_)
            watcher_->InstructionBegins(number, place, instruction);
        observer_.InstructionBegins(number, place, instruction);
    }
    void PointPlaced(int32_t record, const PointRecord &point, CanvasPoint position) override
    {
        if (watcher_)
            watcher_->PointPlaced(record, point, position);
        observer_.PointPlaced(record, point, position);
    }
    void InstructionsEnded(int64_t instructions) override
    {
        if (watcher_)
            watcher_->InstructionsEnded(instructions);
        observer_.InstructionsEnded(instructions);
    }

private:
    DrawObserver &observer_;
    DrawObserver *watcher_;
};

} // namespace

std::string LineStyleLayer(int32_t style) { return "CHARTIS_STYLE_" + std::to_string(style); }

void RefuseDxfFrame(const MapFrame &frame)
{
    // The file's extents lie within the corners and the reach of a text at
    // them; the numbers it states of them are those of the header and of
    // the view it opens with.
    const double height = DxfTextHeight(frame);
    const double reach = MostTextReach * height;
    DxfExtents extents;
    extents.Add(frame.MinX, frame.MinY - reach, 0);
    extents.Add(frame.MaxX + static_cast<double>(MostTextCharacters) * MostCharacterWidth * height, frame.MaxY + reach,
                0);
    DxfGroups nowhere = DxfGroups::Measuring();
    WriteDxfHeader(nowhere, FirstFree, extents);
    DxfTables tables;
    tables.Extents = extents;
    tables.TextHeight = height;
    uint64_t next = FirstFree;
    WriteDxfTables(nowhere, tables, next);
}
std::string SymbolLayer(int32_t code) { return "CHARTIS_SYMBOL_" + std::to_string(code); }

void ExportDxf(const Session &session, const std::filesystem::path &database, const std::filesystem::path &mapFile,
               const std::filesystem::path &dxf, ScreenSize screen, DrawObserver *watcher, const MapTerrain *terrain)
{
    // The screen's own drawing run and layout, on copies: the export
    // changes nothing that the map window's readout or the next drawing
    // run reads, and fails where the screen's run would.
    // A place where the file cannot be written fails before the run; a
    // run that fails leaves the work file, which goes with it. The
    // database is only read: a missing one is refused, not made.
    RefuseOutputOverInput(FileRole::DxfFile, dxf, {{FileRole::Database, database}, {FileRole::MapFile, mapFile}});
    WholeFileWriter file(dxf, FileRole::DxfFile);
    NoDrawing windows(screen);
    // The screen's layout, and the numbers that the file states whatever
    // the map holds: a frame that makes one of them infinite is refused
    // before anything is drawn.
    const FrameLayout layout = [](Session &run, WindowSystem &on) {
        LayoutMapWindow(run, on);
        ComputeScales(run);
        RefuseDxfFrame(run.Frame);
    };

    // The file is written as the run draws, never held; its header, which
    // comes first, says the extents of all of it and the last handle, so a
    // first run only measures.
    Session measured = session;
    DxfGroups nowhere = DxfGroups::Measuring();
    DxfDrawing measure(measured.Frame, nowhere, false);
    Watched measuring(measure, watcher);
    DrawMap(measured, windows, database, mapFile, DrawOptions{layout, &measuring, false});
    const DrawingSummary summary = measure.Summary();

    Session copy = session;
    DxfGroups out(file);
    DxfDrawing drawing(copy.Frame, out, true);
    // The ground's entities come last, with the handles after the map's.
    DrawingSummary header = summary;
    std::vector<DxfLayer> terrainLayers;
    if (terrain != nullptr) {
        AddTerrainExtents(header.Extents, *terrain);
        header.NextHandle += TerrainDxfHandles(*terrain);
        terrainLayers = TerrainDxfLayers(*terrain);
    }
    WriteStart(out, header, terrainLayers);
    Watched writing(drawing, watcher);
    DrawMap(copy, windows, database, mapFile, DrawOptions{layout, &writing, false});
    // Files that changed between the two runs would make a header that
    // does not fit what follows it.
    if (!(drawing.Summary() == summary))
        throw Failure::ChangedDuringExport(database, mapFile);
    drawing.WritePoints();
    if (terrain != nullptr)
        WriteTerrainDxf(out, *terrain, summary.NextHandle);
    out.Text(0, "ENDSEC");
    WriteDxfObjectsAndEnd(out);
    out.Flush();
    file.Commit(watcher ? watcher->Watch() : nullptr);
}

} // namespace chartis
