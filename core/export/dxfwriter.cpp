// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/export/dxfwriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "core/io/wholefile.h"

namespace chartis {

namespace {

// Colour `index` (1 to 255) of the indexed palette: 1 to 9 fixed, 10 to 249
// 24 hues in 15-degree steps, each in five brightnesses at full and half
// saturation, 250 to 255 greys.
Colour PaletteColour(int32_t index)
{
    // Entry 0 is a filler, so that an index from 1 to 9 needs no offset; the one caller starts at
    // 1.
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
    // Six greys for 250 to 255: 250 gives 51 on each channel, 255 gives 255, a full white. An
    // index above 255 would read past the array.
    if (index >= 250) {
        static constexpr std::array<uint8_t, 6> Greys{51, 91, 132, 173, 214, 255};
        uint8_t grey = Greys[static_cast<size_t>(index - 250)];
        return {grey, grey, grey};
    }
    static constexpr std::array<int, 5> Brightness{255, 165, 127, 76, 38};
    // Index 30, traced: hue 2, variant 0, so high 255 and low 0; step 2 makes rising and falling
    // 255 * 2 / 4 = 127; sector 0 then gives (255, 127, 0). Index 11 has hue 0 and variant 1: low
    // is 255 / 2 = 127, step 0 leaves rising at low, and the result is (255, 127, 127).
    int hue = (index - 10) / 10;     // 0 to 23
    int variant = (index - 10) % 10; // even: full saturation, odd: half
    int high = Brightness[static_cast<size_t>(variant / 2)];
    int low = variant % 2 == 0 ? 0 : high / 2;
    int step = hue % 4; // quarters of the 60-degree sector
    // The product comes before the division, since whole numbers truncate: 255 * 2 / 4 is 127,
    // while 255 / 4 * 2 would be 126.
    int rising = low + (high - low) * step / 4;
    int falling = low + (high - low) * (4 - step) / 4;
    int r = 0, g = 0, b = 0;
    // In each sector one channel stays high, one stays low and one moves. At step 0 rising equals
    // low and falling equals high, so each sector starts where the one before it was heading:
    // sector 1 begins with red and green both high.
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

// What waits before it goes to the file: small enough to stay in the
// processor's caches, large enough for few writes.
constexpr size_t StreamPiece = size_t{256} * 1024;

// Opens a table and leaves it open: the caller writes the entries and then ENDTAB. The count is
// stated before the entries exist, so a caller that gains or loses an entry has to change the
// number it passes.
void TableHead(DxfGroups &out, std::string_view name, uint64_t handle, size_t entries)
{
    out.Text(0, "TABLE");
    out.Text(2, name);
    out.Handle(5, handle);
    out.Handle(330, 0);
    out.Text(100, "AcDbSymbolTable");
    out.Integer(70, static_cast<int64_t>(entries));
}

// The groups that every kind of entry begins with; the caller adds those of its own kind straight
// after, under the subclass named here.
void TableEntry(DxfGroups &out, std::string_view kind, uint64_t handle, uint64_t table, std::string_view subclass,
                std::string_view name)
{
    out.Text(0, kind);
    // A DIMSTYLE entry carries its handle in group 105, because group 5 has another meaning in
    // that table.
    out.Handle(kind == "DIMSTYLE" ? 105 : 5, handle);
    out.Handle(330, table);
    out.Text(100, "AcDbSymbolTableRecord");
    out.Text(100, subclass);
    out.Text(2, name);
    out.Integer(70, 0);
}

// BLOCK and ENDBLK begin alike, each with a handle of its own but the same block record as owner.
// Group 67 is written just for paper space; its absence means model space.
void BlockBoundary(DxfGroups &out, std::string_view kind, uint64_t handle, uint64_t record, bool paper)
{
    out.Text(0, kind);
    out.Handle(5, handle);
    out.Handle(330, record);
    out.Text(100, "AcDbEntity");
    if (paper)
        out.Integer(67, 1);
    out.Text(8, "0");
}

// The base point is the origin, so what a block holds at (0, 0, 0) lands exactly on the insertion
// point of a reference to it. The name is stated twice, in groups 2 and 3, and both have to agree.
void BeginBlock(DxfGroups &out, uint64_t handle, uint64_t record, std::string_view name, bool paper, int32_t flags)
{
    BlockBoundary(out, "BLOCK", handle, record, paper);
    out.Text(100, "AcDbBlockBegin");
    out.Text(2, name);
    out.Integer(70, flags);
    out.Point(10, 0, 0, 0);
    out.Text(3, name);
    out.Text(1, "");
}

void EndBlock(DxfGroups &out, uint64_t handle, uint64_t record, bool paper)
{
    BlockBoundary(out, "ENDBLK", handle, record, paper);
    out.Text(100, "AcDbBlockEnd");
}

} // namespace

// ---------------------------------------------------------------- groups

void DxfGroups::Text(int code, std::string_view value)
{
    // A measuring run leaves here and stores nothing, while its callers go on counting handles and
    // extents just as in the run that writes.
    if (measuring_)
        return;
    Code(code);
    out_.append(value);
    out_ += '\n';
    Written();
}

void DxfGroups::Number(int code, double value)
{
    // No CAD program reads "inf" or "nan"; the measuring run meets such a
    // value before anything is written.
    if (!std::isfinite(value))
        throw Failure::NoFiniteDxfNumber();
    if (measuring_)
        return;
    Code(code);
    // Without a format, to_chars gives the shortest text that reads back as the same double, with
    // a point whatever the locale: 0.1 stays "0.1". The longest such text has 24 characters, so 32
    // are enough.
    std::array<char, 32> text{};
    out_.append(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
    out_ += '\n';
    Written();
}

void DxfGroups::Integer(int code, int64_t value)
{
    if (measuring_)
        return;
    Code(code);
    // The longest 64-bit value, the most negative one, takes 20 characters.
    std::array<char, 24> text{};
    out_.append(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
    out_ += '\n';
    Written();
}

// Handles are hexadecimal. to_chars writes small letters, which the loop turns into capitals: 31
// becomes "1f" and then "1F". Sixteen digits hold any 64-bit handle.
void DxfGroups::Handle(int code, uint64_t handle)
{
    if (measuring_)
        return;
    Code(code);
    std::array<char, 20> digits{};
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), handle, 16).ptr;
    for (char *c = digits.data(); c != end; ++c)
        out_ += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
    out_ += '\n';
    Written();
}

// The format puts Y ten codes and Z twenty codes after X: code 11 writes groups 11, 21 and 31. All
// three go through Number, so a coordinate that is not finite throws here too, even when
// measuring.
void DxfGroups::Point(int code, double x, double y, double z)
{
    Number(code, x);
    Number(code + 10, y);
    Number(code + 20, z);
}

// Takes text that is already in groups, such as the bytes of another DxfGroups, and adds it as it
// stands. It has to be whole groups, each line ended, or the codes and values after it would
// change places.
void DxfGroups::Append(std::string_view groups)
{
    if (measuring_)
        return;
    out_.append(groups);
    Written();
}

// Written sends a piece off only once it is large enough, so the tail of the output waits for this
// call; ExportDxf makes it before it commits the file. Without a file the text is kept, which lets
// WriteStart collect its sections and read them back.
void DxfGroups::Flush()
{
    if (file_ && !out_.empty()) {
        file_->Write(out_);
        out_.clear();
    }
}

// Right-aligned in three columns, as CAD programs write them: the digits
// end in column 3 (or go on past it).
void DxfGroups::Code(int code)
{
    // Three blanks, then the digits; the start moves right by one place per digit, at most three.
    // Code 0 gives "  0", 70 gives " 70", 330 gives "330" and 1071 gives "1071". The array has
    // room for five digits.
    std::array<char, 8> text{' ', ' ', ' '};
    auto end = std::to_chars(text.data() + 3, text.data() + text.size(), code).ptr;
    auto digits = end - (text.data() + 3);
    auto start = text.data() + std::min<std::ptrdiff_t>(digits, 3);
    out_.append(start, end);
    out_ += '\n';
}

// Called after a whole group, so a code and its value go to the file in the same piece. The buffer
// can pass the limit by the length of the last addition.
void DxfGroups::Written()
{
    if (file_ && out_.size() >= StreamPiece)
        Flush();
}

// The stored bound is the first argument of min and max, so a coordinate that is not a number
// leaves it as it was. An infinite one is taken in, and Number refuses it once the extents are
// written.
void DxfExtents::Add(double x, double y, double z)
{
    MinX = std::min(MinX, x), MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y), MaxY = std::max(MaxY, y);
    MinZ = std::min(MinZ, z), MaxZ = std::max(MaxZ, z);
}

// ---------------------------------------------------------------- colours

std::string DxfNumber(double value)
{
    // The same shortest form that Number writes, for a value that goes into a text: 12.50 gives
    // "12.5". There is no check for a finite value here.
    std::array<char, 32> text{};
    auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// Compares squared RGB distances over the whole palette. The comparison is strict, so on a tie the
// lowest index stays: pure red matches both 1 and 10 exactly, and 1 is returned.
int32_t NearestIndexedColour(Colour colour)
{
    int32_t nearest = 1;
    int64_t nearestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t index = 1; index <= 255; ++index) {
        // Programs draw colour 7 black or white, whichever shows on their background, so it stands
        // for no fixed colour. White still has an exact match in 255.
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

// Red in the highest of three bytes, blue in the lowest: (255, 128, 0) gives 16711680 + 32768 + 0
// = 16744448.
int32_t TrueColourValue(Colour colour) { return colour.Red << 16 | colour.Green << 8 | colour.Blue; }

// ---------------------------------------------------------------- the sections

void WriteDxfHeader(DxfGroups &out, uint64_t handleSeed, const DxfExtents &extents)
{
    out.Text(0, "SECTION");
    out.Text(2, "HEADER");
    out.Text(9, "$ACADVER");
    out.Text(1, "AC1021"); // AutoCAD 2007: strings are UTF-8
    out.Text(9, "$DWGCODEPAGE");
    out.Text(3, "ANSI_1253"); // Greek, for a program that saves it in an older version
    out.Text(9, "$HANDSEED");
    // The next free handle, which has to lie above every handle in the file. That is why
    // WriteStart numbers the tables and blocks first, on from the count of the entities, and
    // writes this header afterwards.
    out.Handle(5, handleSeed);
    out.Text(9, "$MEASUREMENT");
    out.Integer(70, 1); // metric
    out.Text(9, "$INSUNITS");
    out.Integer(70, 0); // the coordinate list's own unit, which the program does not know
    // A drawing without entities has no corners to state. Otherwise Point checks each corner even
    // while measuring, which RefuseDxfFrame relies on.
    if (!extents.Empty()) {
        out.Text(9, "$EXTMIN");
        out.Point(10, extents.MinX, extents.MinY, extents.MinZ);
        out.Text(9, "$EXTMAX");
        out.Point(10, extents.MaxX, extents.MaxY, extents.MaxZ);
    }
    out.Text(0, "ENDSEC");
    out.Text(0, "SECTION");
    out.Text(2, "CLASSES");
    out.Text(0, "ENDSEC");
}

namespace {

// The view that the file opens with: all of the drawing.
void VportTableOf(DxfGroups &out, const DxfExtents &extents)
{
    const bool empty = extents.Empty();
    TableHead(out, "VPORT", VportTable, 1);
    TableEntry(out, "VPORT", ActiveVport, VportTable, "AcDbViewportTableRecord", "*Active");
    // A single point, or a line along one axis, has no width or no height; the small floor keeps
    // the ratio below from dividing by zero.
    double width = empty ? 1 : std::max(extents.MaxX - extents.MinX, 1e-9);
    double height = empty ? 1 : std::max(extents.MaxY - extents.MinY, 1e-9);
    out.Number(10, 0), out.Number(20, 0);
    out.Number(11, 1), out.Number(21, 1);
    // The middle of the extents: 100 to 300 gives 100 + 200 / 2 = 200. A span too large for a
    // double becomes infinite, and Number throws here.
    out.Number(12, empty ? 0 : extents.MinX + (extents.MaxX - extents.MinX) / 2);
    out.Number(22, empty ? 0 : extents.MinY + (extents.MaxY - extents.MinY) / 2);
    out.Number(13, 0), out.Number(23, 0);
    out.Number(14, 1), out.Number(24, 1);
    out.Number(15, 1), out.Number(25, 1);
    // Seen from straight above, with the target at the origin: a plan view.
    out.Point(16, 0, 0, 1);
    out.Point(17, 0, 0, 0);
    // A tenth more than the drawing's height, shared by both edges: a height of 200 shows 220, 10
    // above and 10 below.
    out.Number(40, height * 1.1);
    out.Number(41, std::clamp(width / height, 1e-3, 1e3));
    out.Number(42, 50);
    out.Number(43, 0), out.Number(44, 0), out.Number(50, 0), out.Number(51, 0);
    out.Integer(71, 0), out.Integer(72, 1000), out.Integer(73, 1), out.Integer(74, 3);
    out.Integer(75, 0), out.Integer(76, 0), out.Integer(77, 0), out.Integer(78, 0);
    out.Text(0, "ENDTAB");
}

void LtypeTableOf(DxfGroups &out)
{
    // The count has to match the list below. The layers name "Continuous" as their line type, so
    // that entry has to stay.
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
}

// Layer 0 (what a block holds is drawn on the layer of its reference),
// then the drawing's.
void LayerTableOf(DxfGroups &out, const std::vector<DxfLayer> &layers, uint64_t &next)
{
    // One more than the given layers, for layer 0. That one has a fixed handle; the others take
    // theirs from `next`, in the order given.
    TableHead(out, "LAYER", LayerTable, 1 + layers.size());
    TableEntry(out, "LAYER", LayerZero, LayerTable, "AcDbLayerTableRecord", "0");
    out.Integer(62, 7);
    out.Text(6, "Continuous");
    out.Integer(370, -3);
    for (const DxfLayer &layer : layers) {
        TableEntry(out, "LAYER", next++, LayerTable, "AcDbLayerTableRecord", layer.Name);
        // The colour is stated twice: the nearest indexed one for programs that know no other, and
        // the exact one in group 420. A layer without a colour of its own gets 7 and no exact
        // value, so it stays visible on a light or a dark background.
        out.Integer(62, layer.LayerColour ? NearestIndexedColour(*layer.LayerColour) : 7);
        if (layer.LayerColour)
            out.Integer(420, TrueColourValue(*layer.LayerColour));
        out.Text(6, "Continuous");
        out.Integer(370, layer.LineWeight);
    }
    out.Text(0, "ENDTAB");
}

// Greek needs a font that has it; Arial has, and programs without it
// put their own sans-serif font in its place.
void StyleTableOf(DxfGroups &out, double textHeight)
{
    TableHead(out, "STYLE", StyleTable, 1);
    TableEntry(out, "STYLE", StandardStyle, StyleTable, "AcDbTextStyleTableRecord", "Standard");
    // A fixed height of 0 leaves the height to each text, which states its own in group 40. The
    // drawing's text height goes to group 42, the last height used.
    out.Number(40, 0);
    out.Number(41, 1);
    out.Number(50, 0);
    out.Integer(71, 0);
    out.Number(42, textHeight);
    out.Text(3, "arial.ttf");
    out.Text(4, "");
    out.Text(0, "ENDTAB");
}

// The tables that the file has with their fixed entries only.
void FixedTables(DxfGroups &out)
{
    TableHead(out, "VIEW", ViewTable, 0);
    out.Text(0, "ENDTAB");
    TableHead(out, "UCS", UcsTable, 0);
    out.Text(0, "ENDTAB");

    TableHead(out, "APPID", AppidTable, 1);
    TableEntry(out, "APPID", AcadAppid, AppidTable, "AcDbRegAppTableRecord", "ACAD");
    out.Text(0, "ENDTAB");

    TableHead(out, "DIMSTYLE", DimstyleTable, 1);
    // Belongs to the head of the table, so it has to come before the first entry; the other tables
    // have no such second marker.
    out.Text(100, "AcDbDimStyleTable");
    out.Integer(71, 0);
    TableEntry(out, "DIMSTYLE", StandardDimstyle, DimstyleTable, "AcDbDimStyleTableRecord", "Standard");
    out.Text(0, "ENDTAB");
}

// The block records: model and paper space, then the drawing's blocks, whose
// record handles it returns.
std::vector<uint64_t> BlockRecordTableOf(DxfGroups &out, const std::vector<std::string> &blocks, uint64_t &next)
{
    TableHead(out, "BLOCK_RECORD", BlockRecordTable, 2 + blocks.size());
    // Not TableEntry, because the handle of the layout stands between the name and the flags.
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
    // In the order of `blocks`: WriteStart pairs the two lists by position, and each handle
    // becomes the owner of what its block holds. Such a block belongs to no layout, hence the 0.
    std::vector<uint64_t> records;
    for (const std::string &name : blocks) {
        records.push_back(next++);
        record(records.back(), name, 0);
    }
    out.Text(0, "ENDTAB");
    return records;
}

} // namespace

// Takes handles from `next` and leaves it at the first free one: layers first, then block records.
// From 100, three layers get 100 to 102, two blocks get 103 and 104, and `next` ends at 105. It
// counts the same way when `out` only measures.
std::vector<uint64_t> WriteDxfTables(DxfGroups &out, const DxfTables &tables, uint64_t &next)
{
    out.Text(0, "SECTION");
    out.Text(2, "TABLES");
    VportTableOf(out, tables.Extents);
    LtypeTableOf(out);
    LayerTableOf(out, tables.Layers, next);
    StyleTableOf(out, tables.TextHeight);
    FixedTables(out);
    std::vector<uint64_t> records = BlockRecordTableOf(out, tables.Blocks, next);
    out.Text(0, "ENDSEC");
    return records;
}

// Leaves the section open for the drawing's own blocks; the caller ends it. The blocks of the two
// spaces are empty here, since what model space holds comes in the ENTITIES section with its
// record as owner.
void BeginDxfBlocks(DxfGroups &out)
{
    out.Text(0, "SECTION");
    out.Text(2, "BLOCKS");
    BeginBlock(out, ModelSpaceBlock, ModelSpaceRecord, "*Model_Space", false, 0);
    EndBlock(out, ModelSpaceEnd, ModelSpaceRecord, false);
    BeginBlock(out, PaperSpaceBlock, PaperSpaceRecord, "*Paper_Space", true, 0);
    EndBlock(out, PaperSpaceEnd, PaperSpaceRecord, true);
}

// What the caller writes from here to EndDxfBlock is the block's content and has to name the same
// `record` as its owner. The handles of both ends come from the caller.
void BeginDxfBlock(DxfGroups &out, uint64_t handle, uint64_t record, std::string_view name, int32_t flags)
{
    BeginBlock(out, handle, record, name, false, flags);
}

void EndDxfBlock(DxfGroups &out, uint64_t handle, uint64_t record) { EndBlock(out, handle, record, false); }

// Writes the common groups only; the caller goes on with the subclass marker and the data of the
// kind. The owner is a block record, or the POLYLINE or INSERT that a VERTEX, ATTRIB or SEQEND
// belongs to.
void BeginDxfEntity(DxfGroups &out, std::string_view kind, uint64_t handle, uint64_t owner, std::string_view layer)
{
    out.Text(0, kind);
    out.Handle(5, handle);
    out.Handle(330, owner);
    out.Text(100, "AcDbEntity");
    out.Text(8, layer);
}

// Opens its own section, so the caller has to have ended ENTITIES before. It does not flush.
void WriteDxfObjectsAndEnd(DxfGroups &out)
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
    // The root comes first, as readers expect, and is owned by nothing. The entries name fixed
    // handles, so each object listed has to be written below under that same handle; the group
    // dictionary is there although it is empty.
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
        // Codes 1 and 70 occur above and again below with other meanings. The subclass marker
        // tells them apart, so no group may move across it.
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
        // The other half of a link: the block record of this space names this layout in its group
        // 340, so the two handles have to be changed together.
        out.Handle(330, record);
    };
    layout(ModelLayout, "Model", 0, ModelSpaceRecord);
    layout(PaperLayout, "Layout1", 1, PaperSpaceRecord);
    out.Text(0, "ENDSEC");
    out.Text(0, "EOF");
}

} // namespace chartis
