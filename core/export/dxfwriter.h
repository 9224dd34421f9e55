// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Writing a drawing exchange file (DXF) of AutoCAD 2007 (AC1021), whose
// strings are UTF-8: the list of groups (a code on one line, its value on
// the next), the CAD programs' indexed palette, and the sections every
// file has (header, tables, the two spaces' blocks, objects), with their
// fixed handles. What is drawn, and on which layers, is the export's
// (core/export/dxf.h).

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/windowsystem.h"

namespace chartis {

class WholeFileWriter;

// The shortest text that reads back as the same double ("412250.125",
// "1e-07"), as DXF readers take it: "." as the decimal point.
std::string DxfNumber(double value);

// The colour of the CAD programs' indexed palette (1 to 255) nearest to
// `colour`, by the distance of the red, green and blue components; never
// 7, which CAD programs draw black or white after their background.
int32_t NearestIndexedColour(Colour colour);
// 0xRRGGBB, as DXF's true colour (group 420) holds it.
int32_t TrueColourValue(Colour colour);

// The groups of a file, written as they come. Streaming to a file, they
// wait in a buffer of a bounded size and go to it in pieces; kept, they
// stay in memory (for a small part written before what comes first);
// measured, they are only counted.
class DxfGroups
{
public:
    // Kept in memory: Bytes().
    DxfGroups() = default;
    // Streamed to `file`; Flush() hands over what still waits.
    explicit DxfGroups(WholeFileWriter &file) : file_(&file) {}
    // Neither kept nor written.
    static DxfGroups Measuring()
    {
        DxfGroups groups;
        groups.measuring_ = true;
        return groups;
    }

    void Text(int code, std::string_view value);
    void Number(int code, double value);
    void Integer(int code, int64_t value);
    // Handles are hexadecimal, upper case.
    void Handle(int code, uint64_t handle);
    void Point(int code, double x, double y, double z);
    // Groups made elsewhere, as they are.
    void Append(std::string_view groups);

    // Throws io, as the file's Write does.
    void Flush();
    const std::string &Bytes() const { return out_; }

private:
    void Code(int code);
    void Written();

    std::string out_;
    WholeFileWriter *file_ = nullptr;
    bool measuring_ = false;
};

// The objects every file has, with fixed handles; what a drawing adds is
// numbered from FirstFree on.
enum DxfFixed : uint64_t {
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

// The box that holds what a file draws, in its own units; empty until
// something is added.
struct DxfExtents
{
    double MinX = std::numeric_limits<double>::infinity(), MinY = MinX, MinZ = MinX;
    double MaxX = -MinX, MaxY = -MinX, MaxZ = -MinX;

    bool Empty() const { return !(MinX <= MaxX); }
    void Add(double x, double y, double z);
    friend bool operator==(const DxfExtents &, const DxfExtents &) = default;
};

// A layer of the LAYER table: without a colour, the foreground's, which
// CAD programs draw black on white and white on black. Line weights are
// hundredths of a millimetre, -3 the default.
struct DxfLayer
{
    std::string Name;
    std::optional<Colour> LayerColour;
    int32_t LineWeight = -3;
};

// What the tables say beside their fixed entries.
struct DxfTables
{
    DxfExtents Extents;              // the view the file opens with shows all of it
    std::vector<DxfLayer> Layers;    // after layer 0
    std::vector<std::string> Blocks; // the names of the blocks beside the two spaces'
    double TextHeight = 1;           // the standard text style's
};

// HEADER and the empty CLASSES: `handleSeed` is the next handle free after
// every object of the file.
void WriteDxfHeader(DxfGroups &out, uint64_t handleSeed, const DxfExtents &extents);
// TABLES. Layers and block records take their handles from `next` on, in
// the order given; returns the block records' handles, in the order of
// `tables.Blocks`.
std::vector<uint64_t> WriteDxfTables(DxfGroups &out, const DxfTables &tables, uint64_t &next);
// The start of BLOCKS, with the model and paper space blocks.
void BeginDxfBlocks(DxfGroups &out);
// A block of its own, owned by its block record; `flags` 2: it has attributes.
void BeginDxfBlock(DxfGroups &out, uint64_t handle, uint64_t record, std::string_view name, int32_t flags);
void EndDxfBlock(DxfGroups &out, uint64_t handle, uint64_t record);
// The groups every entity begins with, on `layer`, owned by `owner`.
void BeginDxfEntity(DxfGroups &out, std::string_view kind, uint64_t handle, uint64_t owner, std::string_view layer);
// OBJECTS, its two dictionaries and two layouts, and the end of the file.
void WriteDxfObjectsAndEnd(DxfGroups &out);

} // namespace chartis
