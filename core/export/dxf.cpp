// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/export/dxf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/map/drawmap.h"
#include "core/map/mapstyle.h"
#include "core/map/session.h"
#include "core/io/wholefile.h"

namespace chartis {

namespace {

// ---------------------------------------------------------------- colours

// Colour `index` (1 to 255) of the indexed palette: 1 to 9 fixed, 10 to 249
// 24 hues in 15-degree steps, each in five brightnesses at full and half
// saturation, 250 to 255 greys.
Colour PaletteColour(int32_t index)
{
    static constexpr std::array<Colour, 10> Fixed{{{0, 0, 0},
                                                   {255, 0, 0},
                                                   {255, 255, 0},
                                                   {0, 255, 0},
                                                   {0, 255, 255},
                                                   {0, 0, 255},
                                                   {255, 0, 255},
                                                   {255, 255, 255},
                                                   {128, 128, 128},
                                                   {192, 192, 192}}};
    if (index < 10)
        return Fixed[static_cast<size_t>(index)];
    if (index >= 250) {
        static constexpr std::array<uint8_t, 6> Greys{51, 91, 132, 173, 214, 255};
        uint8_t grey = Greys[static_cast<size_t>(index - 250)];
        return {grey, grey, grey};
    }
    static constexpr std::array<int, 5> Brightness{255, 165, 127, 76, 38};
    int hue = (index - 10) / 10;     // 0 to 23
    int variant = (index - 10) % 10; // even: full saturation, odd: half
    int high = Brightness[static_cast<size_t>(variant / 2)];
    int low = variant % 2 == 0 ? 0 : high / 2;
    int step = hue % 4; // quarters of the 60-degree sector
    int rising = low + (high - low) * step / 4;
    int falling = low + (high - low) * (4 - step) / 4;
    int r = 0, g = 0, b = 0;
    switch (hue / 4) {
    case 0: r = high, g = rising, b = low; break;
    case 1: r = falling, g = high, b = low; break;
    case 2: r = low, g = high, b = rising; break;
    case 3: r = low, g = falling, b = high; break;
    case 4: r = rising, g = low, b = high; break;
    default: r = high, g = low, b = falling; break;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// ---------------------------------------------------------------- groups

// DXF is a list of groups: a code on one line, its value on the next.
class Groups
{
public:
    void Text(int code, std::string_view value)
    {
        Code(code);
        out_.append(value);
        out_ += '\n';
    }
    void Number(int code, double value)
    {
        Code(code);
        std::array<char, 32> text{};
        out_.append(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
        out_ += '\n';
    }
    void Integer(int code, int64_t value)
    {
        Code(code);
        std::array<char, 24> text{};
        out_.append(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
        out_ += '\n';
    }
    // Handles are hexadecimal, upper case.
    void Handle(int code, uint64_t handle)
    {
        Code(code);
        std::array<char, 20> digits{};
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), handle, 16).ptr;
        for (char *c = digits.data(); c != end; ++c)
            out_ += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
        out_ += '\n';
    }
    void Point(int code, double x, double y, double z)
    {
        Number(code, x);
        Number(code + 10, y);
        Number(code + 20, z);
    }
    std::string &Bytes() { return out_; }

private:
    // Right-aligned in three columns, as CAD programs write them.
    void Code(int code)
    {
        std::array<char, 8> text{' ', ' ', ' '};
        auto end = std::to_chars(text.data() + 3, text.data() + text.size(), code).ptr;
        // Right-aligned: the digits end in column 3 (or go on past it).
        auto digits = end - (text.data() + 3);
        auto start = text.data() + std::min<std::ptrdiff_t>(digits, 3);
        out_.append(start, end);
        out_ += '\n';
    }
    std::string out_;
};

// The objects every file has, with fixed handles; what the drawing adds is
// numbered from FirstFree on.
enum Fixed : uint64_t {
    VportTable = 1,
    ActiveVport,
    LtypeTable,
    ByBlockLtype,
    ByLayerLtype,
    ContinuousLtype,
    LayerTable,
    LayerZero,
    StyleTable,
    StandardStyle,
    ViewTable,
    UcsTable,
    AppidTable,
    AcadAppid,
    DimstyleTable,
    StandardDimstyle,
    BlockRecordTable,
    ModelSpaceRecord,
    PaperSpaceRecord,
    ModelSpaceBlock,
    ModelSpaceEnd,
    PaperSpaceBlock,
    PaperSpaceEnd,
    RootDictionary,
    GroupDictionary,
    LayoutDictionary,
    ModelLayout,
    PaperLayout,
    FirstFree,
};

// What the screen's 9-point text is tall, from its baseline to the top of
// its capitals, twips; the texts of the file are as tall against the map.
constexpr double CapitalHeightTwips = 130;

// A styled line is 2 pixels wide on the screen: at 96 dpi half a
// millimetre, in hundredths of a millimetre.
constexpr int32_t StyledLineWeight = 50;

// A point as the drawing run placed it: its record and its values.
struct Placed
{
    int32_t Record = 0;
    PointRecord Point{};
};

// Watches the drawing run and writes, as each instruction ends, what it
// drew into the ENTITIES section; the tables follow from what was used.
class DxfDrawing : public DrawObserver
{
public:
    explicit DxfDrawing(const MapFrame &frame) : frame_(frame) {}

    void InstructionBegins(int64_t, TextPlace, const MapInstruction &instruction) override
    {
        Finish();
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
        if (!std::isfinite(point.Elevation))
            throw Failure::NoDxfNumber(point.Number, record);
        if (!chain_ || placed_.empty())
            placed_.push_back({record, point});
        else if (chainStyle_) // a chain keeps only its start
            ChainVertex({record, point});
    }
    void InstructionsEnded(int64_t) override { Finish(); }

    // The whole file.
    void WriteTo(WholeFileWriter &file);

private:
    void Finish();
    uint64_t NewHandle() { return next_++; }
    // The groups every entity of the model space begins with.
    uint64_t BeginEntity(std::string_view kind, std::string_view layer, uint64_t owner = ModelSpaceRecord);
    void Mark(const Placed &at);
    void Line(int32_t style, const Placed &from, const Placed &to);
    // A chain's polyline, begun at its second point, runs through each
    // point as it is placed: however long, it is never held.
    void ChainVertex(const Placed &at);
    void Symbol(int32_t code, const Placed &at);
    void Label(const Placed &at);
    void Attribute(uint64_t owner, std::string_view layer, const Placed &at, std::string_view tag,
                   std::string_view value);

    void Header(Groups &out) const;
    void Tables(Groups &out);
    void Blocks(Groups &out);
    void Objects(Groups &out) const;
    void LayerEntry(Groups &out, std::string_view name, std::optional<Colour> colour, int32_t lineWeight);
    // The texts' height, map units, from the frame the run laid out.
    double TextHeight() const { return CapitalHeightTwips / std::fabs(frame_.ScaleY); }

    const MapFrame &frame_;
    std::optional<MapInstruction> current_;
    std::vector<Placed> placed_;        // of the current instruction; of a chain, its start
    bool chain_ = false;                // the current instruction is a chain
    std::optional<int32_t> chainStyle_; // ... in a style that draws
    uint64_t polyline_ = 0;             // the chain's polyline, once it has begun
    Groups entities_;
    Groups points_; // the POINT entities, written after the others
    uint64_t next_ = FirstFree;
    std::set<int32_t> styles_;  // line styles that drew
    std::set<int32_t> symbols_; // symbol codes that drew
    std::unordered_set<int32_t> marked_;
    // Extents of what was drawn, map units.
    double minX_ = std::numeric_limits<double>::infinity(), minY_ = minX_, minZ_ = minX_;
    double maxX_ = -minX_, maxY_ = -minX_, maxZ_ = -minX_;
    // Handles of the symbols' block records, in the order of symbols_.
    std::vector<uint64_t> blockRecords_;
};

// What an instruction drew, now that all its points are placed. A chain's
// start dot is drawn whatever its style; a segment or chain in a style
// that draws nothing, and a symbol code without a symbol, draw nothing.
void DxfDrawing::Finish()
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
    entities_.Text(0, kind);
    entities_.Handle(5, handle);
    entities_.Handle(330, owner);
    entities_.Text(100, "AcDbEntity");
    entities_.Text(8, layer);
    return handle;
}

// Each record once, however many entities end at it.
void DxfDrawing::Mark(const Placed &at)
{
    if (!marked_.insert(at.Record).second)
        return;
    const auto &p = at.Point;
    minX_ = std::min(minX_, p.X), maxX_ = std::max(maxX_, p.X);
    minY_ = std::min(minY_, p.Y), maxY_ = std::max(maxY_, p.Y);
    minZ_ = std::min(minZ_, p.Elevation), maxZ_ = std::max(maxZ_, p.Elevation);
    // Apart from the other entities, so that none comes between a
    // polyline's vertices.
    points_.Text(0, "POINT");
    points_.Handle(5, NewHandle());
    points_.Handle(330, ModelSpaceRecord);
    points_.Text(100, "AcDbEntity");
    points_.Text(8, PointsLayer);
    points_.Text(100, "AcDbPoint");
    points_.Point(10, p.X, p.Y, p.Elevation);
}

void DxfDrawing::Line(int32_t style, const Placed &from, const Placed &to)
{
    styles_.insert(style);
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
        styles_.insert(*chainStyle_);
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
}

void DxfDrawing::Symbol(int32_t code, const Placed &at)
{
    symbols_.insert(code);
    auto layer = SymbolLayer(code);
    uint64_t insert = BeginEntity("INSERT", layer);
    entities_.Text(100, "AcDbBlockReference");
    entities_.Integer(66, 1); // attributes follow
    entities_.Text(2, layer);
    entities_.Point(10, at.Point.X, at.Point.Y, at.Point.Elevation);
    Attribute(insert, layer, at, "NUMBER", std::to_string(at.Point.Number));
    Attribute(insert, layer, at, "ELEVATION", DxfNumber(at.Point.Elevation));
    BeginEntity("SEQEND", layer, insert);
    Mark(at);
}

// The elevation as the map prints it, its top-left corner at the point.
void DxfDrawing::Label(const Placed &at)
{
    symbols_.insert(ElevationCode);
    BeginEntity("TEXT", SymbolLayer(ElevationCode));
    entities_.Text(100, "AcDbText");
    entities_.Point(10, at.Point.X, at.Point.Y, at.Point.Elevation);
    entities_.Number(40, TextHeight());
    entities_.Text(1, SymbolText(ElevationCode, at.Point.Elevation));
    entities_.Point(11, at.Point.X, at.Point.Y, at.Point.Elevation);
    entities_.Text(100, "AcDbText");
    entities_.Integer(73, 3); // top
    Mark(at);
}

// ---------------------------------------------------------------- the sections

void TableHead(Groups &out, std::string_view name, uint64_t handle, size_t entries)
{
    out.Text(0, "TABLE");
    out.Text(2, name);
    out.Handle(5, handle);
    out.Handle(330, 0);
    out.Text(100, "AcDbSymbolTable");
    out.Integer(70, static_cast<int64_t>(entries));
}

void TableEntry(Groups &out, std::string_view kind, uint64_t handle, uint64_t table, std::string_view subclass,
                std::string_view name)
{
    out.Text(0, kind);
    out.Handle(kind == "DIMSTYLE" ? 105 : 5, handle);
    out.Handle(330, table);
    out.Text(100, "AcDbSymbolTableRecord");
    out.Text(100, subclass);
    out.Text(2, name);
    out.Integer(70, 0);
}

void DxfDrawing::Header(Groups &out) const
{
    out.Text(0, "SECTION");
    out.Text(2, "HEADER");
    out.Text(9, "$ACADVER");
    out.Text(1, "AC1021"); // AutoCAD 2007: strings are UTF-8
    out.Text(9, "$DWGCODEPAGE");
    out.Text(3, "ANSI_1253"); // Greek, for a program that saves it in an older version
    out.Text(9, "$HANDSEED");
    out.Handle(5, next_);
    out.Text(9, "$MEASUREMENT");
    out.Integer(70, 1); // metric
    out.Text(9, "$INSUNITS");
    out.Integer(70, 0); // the coordinate list's own unit, which the program does not know
    if (!marked_.empty()) {
        out.Text(9, "$EXTMIN");
        out.Point(10, minX_, minY_, minZ_);
        out.Text(9, "$EXTMAX");
        out.Point(10, maxX_, maxY_, maxZ_);
    }
    out.Text(0, "ENDSEC");
    out.Text(0, "SECTION");
    out.Text(2, "CLASSES");
    out.Text(0, "ENDSEC");
}

void DxfDrawing::LayerEntry(Groups &out, std::string_view name, std::optional<Colour> colour, int32_t lineWeight)
{
    TableEntry(out, "LAYER", NewHandle(), LayerTable, "AcDbLayerTableRecord", name);
    // Without a colour: the foreground's, which CAD programs draw black on
    // white and white on black.
    out.Integer(62, colour ? NearestIndexedColour(*colour) : 7);
    if (colour)
        out.Integer(420, TrueColourValue(*colour));
    out.Text(6, "Continuous");
    out.Integer(370, lineWeight);
}

void DxfDrawing::Tables(Groups &out)
{
    out.Text(0, "SECTION");
    out.Text(2, "TABLES");

    // The view that the file opens with: all of the drawing.
    TableHead(out, "VPORT", VportTable, 1);
    TableEntry(out, "VPORT", ActiveVport, VportTable, "AcDbViewportTableRecord", "*Active");
    double width = marked_.empty() ? 1 : std::max(maxX_ - minX_, 1e-9);
    double height = marked_.empty() ? 1 : std::max(maxY_ - minY_, 1e-9);
    out.Number(10, 0), out.Number(20, 0);
    out.Number(11, 1), out.Number(21, 1);
    out.Number(12, marked_.empty() ? 0 : minX_ + (maxX_ - minX_) / 2);
    out.Number(22, marked_.empty() ? 0 : minY_ + (maxY_ - minY_) / 2);
    out.Number(13, 0), out.Number(23, 0);
    out.Number(14, 1), out.Number(24, 1);
    out.Number(15, 1), out.Number(25, 1);
    out.Point(16, 0, 0, 1);
    out.Point(17, 0, 0, 0);
    out.Number(40, height * 1.1);
    out.Number(41, std::clamp(width / height, 1e-3, 1e3));
    out.Number(42, 50);
    out.Number(43, 0), out.Number(44, 0), out.Number(50, 0), out.Number(51, 0);
    out.Integer(71, 0), out.Integer(72, 1000), out.Integer(73, 1), out.Integer(74, 3);
    out.Integer(75, 0), out.Integer(76, 0), out.Integer(77, 0), out.Integer(78, 0);
    out.Text(0, "ENDTAB");

    TableHead(out, "LTYPE", LtypeTable, 3);
    for (auto [handle, name, description] :
         {std::tuple{ByBlockLtype, "ByBlock", ""}, std::tuple{ByLayerLtype, "ByLayer", ""},
          std::tuple{ContinuousLtype, "Continuous", "Solid line"}}) {
        TableEntry(out, "LTYPE", handle, LtypeTable, "AcDbLinetypeTableRecord", name);
        out.Text(3, description);
        out.Integer(72, 65);
        out.Integer(73, 0);
        out.Number(40, 0);
    }
    out.Text(0, "ENDTAB");

    // Layer 0 (what a block holds is drawn on the layer of its reference),
    // the line styles, the symbols and the points.
    TableHead(out, "LAYER", LayerTable, 2 + styles_.size() + symbols_.size());
    TableEntry(out, "LAYER", LayerZero, LayerTable, "AcDbLayerTableRecord", "0");
    out.Integer(62, 7);
    out.Text(6, "Continuous");
    out.Integer(370, -3);
    for (int32_t style : styles_)
        LayerEntry(out, LineStyleLayer(style), LineStyleOf(style).Colour, StyledLineWeight);
    for (int32_t code : symbols_)
        LayerEntry(out, SymbolLayer(code), std::nullopt, -3);
    LayerEntry(out, PointsLayer, std::nullopt, -3);
    out.Text(0, "ENDTAB");

    // Greek needs a font that has it; Arial has, and programs without it
    // put their own sans-serif font in its place.
    TableHead(out, "STYLE", StyleTable, 1);
    TableEntry(out, "STYLE", StandardStyle, StyleTable, "AcDbTextStyleTableRecord", "Standard");
    out.Number(40, 0);
    out.Number(41, 1);
    out.Number(50, 0);
    out.Integer(71, 0);
    out.Number(42, TextHeight());
    out.Text(3, "arial.ttf");
    out.Text(4, "");
    out.Text(0, "ENDTAB");

    TableHead(out, "VIEW", ViewTable, 0);
    out.Text(0, "ENDTAB");
    TableHead(out, "UCS", UcsTable, 0);
    out.Text(0, "ENDTAB");

    TableHead(out, "APPID", AppidTable, 1);
    TableEntry(out, "APPID", AcadAppid, AppidTable, "AcDbRegAppTableRecord", "ACAD");
    out.Text(0, "ENDTAB");

    TableHead(out, "DIMSTYLE", DimstyleTable, 1);
    out.Text(100, "AcDbDimStyleTable");
    out.Integer(71, 0);
    TableEntry(out, "DIMSTYLE", StandardDimstyle, DimstyleTable, "AcDbDimStyleTableRecord", "Standard");
    out.Text(0, "ENDTAB");

    size_t blocks = 0;
    for (int32_t code : symbols_)
        blocks += code != ElevationCode;
    TableHead(out, "BLOCK_RECORD", BlockRecordTable, 2 + blocks);
    auto record = [&](uint64_t handle, std::string_view name, uint64_t layout) {
        out.Text(0, "BLOCK_RECORD");
        out.Handle(5, handle);
        out.Handle(330, BlockRecordTable);
        out.Text(100, "AcDbSymbolTableRecord");
        out.Text(100, "AcDbBlockTableRecord");
        out.Text(2, name);
        out.Handle(340, layout);
        out.Integer(70, 0);
        out.Integer(280, 1);
        out.Integer(281, 0);
    };
    record(ModelSpaceRecord, "*Model_Space", ModelLayout);
    record(PaperSpaceRecord, "*Paper_Space", PaperLayout);
    blockRecords_.clear();
    for (int32_t code : symbols_) {
        if (code == ElevationCode)
            continue;
        blockRecords_.push_back(NewHandle());
        record(blockRecords_.back(), SymbolLayer(code), 0);
    }
    out.Text(0, "ENDTAB");
    out.Text(0, "ENDSEC");
}

// A block per symbol: its dot and its text, the top-left corner at the
// insertion point, as the map prints it; the point's number and elevation
// as attributes that the references fill in.
void DxfDrawing::Blocks(Groups &out)
{
    out.Text(0, "SECTION");
    out.Text(2, "BLOCKS");
    auto begin = [&](uint64_t handle, uint64_t record, std::string_view name, bool paper, int32_t flags) {
        out.Text(0, "BLOCK");
        out.Handle(5, handle);
        out.Handle(330, record);
        out.Text(100, "AcDbEntity");
        if (paper)
            out.Integer(67, 1);
        out.Text(8, "0");
        out.Text(100, "AcDbBlockBegin");
        out.Text(2, name);
        out.Integer(70, flags);
        out.Point(10, 0, 0, 0);
        out.Text(3, name);
        out.Text(1, "");
    };
    auto end = [&](uint64_t handle, uint64_t record, bool paper) {
        out.Text(0, "ENDBLK");
        out.Handle(5, handle);
        out.Handle(330, record);
        out.Text(100, "AcDbEntity");
        if (paper)
            out.Integer(67, 1);
        out.Text(8, "0");
        out.Text(100, "AcDbBlockEnd");
    };
    begin(ModelSpaceBlock, ModelSpaceRecord, "*Model_Space", false, 0);
    end(ModelSpaceEnd, ModelSpaceRecord, false);
    begin(PaperSpaceBlock, PaperSpaceRecord, "*Paper_Space", true, 0);
    end(PaperSpaceEnd, PaperSpaceRecord, true);
    size_t next = 0;
    for (int32_t code : symbols_) {
        if (code == ElevationCode)
            continue;
        uint64_t record = blockRecords_[next++];
        auto inBlock = [&](std::string_view kind) {
            out.Text(0, kind);
            out.Handle(5, NewHandle());
            out.Handle(330, record);
            out.Text(100, "AcDbEntity");
            out.Text(8, "0");
        };
        begin(NewHandle(), record, SymbolLayer(code), false, 2); // 2: it has attributes
        inBlock("POINT");
        out.Text(100, "AcDbPoint");
        out.Point(10, 0, 0, 0);
        inBlock("TEXT");
        out.Text(100, "AcDbText");
        out.Point(10, 0, 0, 0);
        out.Number(40, TextHeight());
        out.Text(1, SymbolText(code, 0));
        out.Point(11, 0, 0, 0);
        out.Text(100, "AcDbText");
        out.Integer(73, 3); // top
        for (auto [tag, prompt] : {std::pair{"NUMBER", "Αριθμός σημείου"}, std::pair{"ELEVATION", "Υψόμετρο"}}) {
            inBlock("ATTDEF");
            out.Text(100, "AcDbText");
            out.Point(10, 0, 0, 0);
            out.Number(40, TextHeight());
            out.Text(1, "");
            out.Text(100, "AcDbAttributeDefinition");
            out.Text(3, prompt);
            out.Text(2, tag);
            out.Integer(70, 1); // invisible
        }
        end(NewHandle(), record, false);
    }
    out.Text(0, "ENDSEC");
}

void DxfDrawing::Objects(Groups &out) const
{
    out.Text(0, "SECTION");
    out.Text(2, "OBJECTS");
    auto dictionary = [&](uint64_t handle, uint64_t owner,
                          std::initializer_list<std::pair<std::string_view, uint64_t>> entries) {
        out.Text(0, "DICTIONARY");
        out.Handle(5, handle);
        out.Handle(330, owner);
        out.Text(100, "AcDbDictionary");
        out.Integer(281, 1);
        for (auto [name, entry] : entries) {
            out.Text(3, name);
            out.Handle(350, entry);
        }
    };
    dictionary(RootDictionary, 0, {{"ACAD_GROUP", GroupDictionary}, {"ACAD_LAYOUT", LayoutDictionary}});
    dictionary(GroupDictionary, RootDictionary, {});
    dictionary(LayoutDictionary, RootDictionary, {{"Layout1", PaperLayout}, {"Model", ModelLayout}});
    auto layout = [&](uint64_t handle, std::string_view name, int32_t order, uint64_t record) {
        out.Text(0, "LAYOUT");
        out.Handle(5, handle);
        out.Handle(330, LayoutDictionary);
        out.Text(100, "AcDbPlotSettings");
        out.Text(1, "");
        out.Text(4, "A4");
        out.Text(6, "");
        for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141})
            out.Number(code, 0);
        out.Number(142, 1);
        out.Number(143, 1);
        out.Integer(70, order == 0 ? 1024 : 0);
        out.Integer(72, 1); // millimetres
        out.Integer(73, 0);
        out.Integer(74, 5);
        out.Text(7, "");
        out.Integer(75, 16);
        out.Number(147, 1);
        out.Number(148, 0);
        out.Number(149, 0);
        out.Text(100, "AcDbLayout");
        out.Text(1, name);
        out.Integer(70, 1);
        out.Integer(71, order);
        out.Number(10, 0), out.Number(20, 0);
        out.Number(11, 420), out.Number(21, 297);
        out.Point(12, 0, 0, 0);
        out.Point(14, 0, 0, 0);
        out.Point(15, 0, 0, 0);
        out.Number(146, 0);
        out.Point(13, 0, 0, 0);
        out.Point(16, 1, 0, 0);
        out.Point(17, 0, 1, 0);
        out.Integer(76, 0);
        out.Handle(330, record);
    };
    layout(ModelLayout, "Model", 0, ModelSpaceRecord);
    layout(PaperLayout, "Layout1", 1, PaperSpaceRecord);
    out.Text(0, "ENDSEC");
}

void DxfDrawing::WriteTo(WholeFileWriter &file)
{
    // Block records and layers take their handles before the header
    // writes the next free one.
    Groups head, tables, tail;
    Tables(tables);
    Blocks(tables);
    Header(head);
    file.Write(head.Bytes());
    file.Write(tables.Bytes());
    tail.Text(0, "SECTION");
    tail.Text(2, "ENTITIES");
    file.Write(tail.Bytes());
    file.Write(entities_.Bytes());
    file.Write(points_.Bytes());
    tail.Bytes().clear();
    tail.Text(0, "ENDSEC");
    Objects(tail);
    tail.Text(0, "EOF");
    file.Write(tail.Bytes());
}

// Draws nothing; its screen is the one the export is laid out on.
class NoDrawing : public WindowSystem
{
public:
    explicit NoDrawing(ScreenSize screen) : screen_(screen) {}
    ScreenSize GetScreenSize() override { return screen_; }
    void SetWidth(Target, int16_t) override {}
    void SetHeight(Target, int16_t) override {}
    void SetTop(Target, int16_t) override {}
    void SetLeft(Target, int16_t) override {}
    void ClearCanvas(Target) override {}
    void SetPoint(Target, int32_t, int32_t, std::optional<Colour>) override {}
    void DrawLine(Target, int32_t, int32_t, int32_t, int32_t, std::optional<Colour>) override {}
    void DrawLineTo(Target, int32_t, int32_t, std::optional<Colour>) override {}
    void PrintLine(Target, std::string_view) override {}
    void SetPenWidth(Target, int32_t) override {}
    void SetMousePointer(Pointer) override {}
    void SetLabelText(Label, std::string_view) override {}

private:
    ScreenSize screen_;
};

} // namespace

std::string DxfNumber(double value)
{
    std::array<char, 32> text{};
    auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

int32_t NearestIndexedColour(Colour colour)
{
    int32_t nearest = 1;
    int64_t nearestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t index = 1; index <= 255; ++index) {
        if (index == 7)
            continue;
        Colour c = PaletteColour(index);
        auto square = [](int a, int b) { return int64_t{a - b} * (a - b); };
        int64_t distance = square(c.Red, colour.Red) + square(c.Green, colour.Green) + square(c.Blue, colour.Blue);
        if (distance < nearestDistance)
            nearest = index, nearestDistance = distance;
    }
    return nearest;
}

int32_t TrueColourValue(Colour colour) { return colour.Red << 16 | colour.Green << 8 | colour.Blue; }

std::string LineStyleLayer(int32_t style) { return "CHARTIS_STYLE_" + std::to_string(style); }
std::string SymbolLayer(int32_t code) { return "CHARTIS_SYMBOL_" + std::to_string(code); }

void ExportDxf(const Session &session, const std::filesystem::path &database, const std::filesystem::path &mapFile,
               const std::filesystem::path &dxf, ScreenSize screen)
{
    // The screen's own drawing run and layout, on a copy: the export
    // changes nothing that the map window's readout or the next drawing
    // run reads, and fails where the screen's run would.
    // A place where the file cannot be written fails before the run; a
    // run that fails leaves the work file, which goes with it.
    WholeFileWriter file(dxf, FileRole::DxfFile);
    Session copy = session;
    NoDrawing windows(screen);
    DxfDrawing drawing(copy.Frame);
    DrawMap(copy, windows, database, mapFile, DrawOptions{{}, &drawing});
    drawing.WriteTo(file);
    file.Commit();
}

} // namespace chartis
