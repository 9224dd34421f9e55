// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
// The GeoPackage and GeoJSON files of the GIS export, read back with GDAL's
// own readers: its layers, each feature's values and coordinates against
// the example's coordinate list and against what the screen's drawing run
// draws, the coordinate system, the styles QGIS reads, WGS 84 against
// PROJ's command line.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cpl_minixml.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "core/build/databasebuild.h"
#include "core/command/giscommand.h"
#include "core/export/gisexport.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "core/text/utf8.h"
#include "tests/core/recordbytes.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"

namespace chartis {
namespace {

namespace fs = std::filesystem;
using test::ExpectFailure;
using test::FolderEntries;
using test::ReadFileBytes;
using test::TempFolder;

// Exports a small survey map to GeoPackage and GeoJSON, opens the results with GDAL and compares
// them with sources that do not pass through the export: the text of the coordinate list, the
// trace of a screen drawing and PROJ's cs2cs. The fixture first builds lofos.raf in a temporary
// folder, and the tests then export from that database and the example's map file. Tests of
// failure look at the folder and at older files as well as at the error, so a half-written or
// stray file shows up. The folder listings are compared exactly, so a test that writes one more
// file must also name it there.
const fs::path Examples = CHARTIS_EXAMPLES;

// The drivers must be registered before Open can find one; repeating the registration does no
// harm. Open gives null for a file it cannot read, so callers assert the result before use. The
// dataset owns its layers, so a layer pointer is good only while the returned pointer lives.
GDALDatasetUniquePtr OpenVector(const fs::path &path)
{
    GDALAllRegister();
    return GDALDatasetUniquePtr(
        GDALDataset::Open(path.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
}

struct ListedPoint
{
    double X, Y, Z;
};

// The example's coordinate list as its text says, number by number, and
// the numbers in the list's order.
struct CoordinateList
{
    // Sorted and unique by number, so its size is the count of distinct points.
    std::map<int32_t, ListedPoint> Points;
    // Needed beside the map because a chain runs through the points as listed, not by ascending
    // number.
    std::vector<int32_t> Order;
};

// Parses the text independently of the database build, so that a mistake made while building
// cannot also slip into the expected values.
CoordinateList ReadList(const fs::path &path)
{
    CoordinateList list;
    std::istringstream text(ReadFileBytes(path));
    std::string line;
    while (std::getline(text, line)) {
        std::vector<std::string> values;
        std::istringstream fields(line);
        // Leading spaces have to go because from_chars, used below, does not skip them. A field
        // must hold something else than spaces: for a blank one substr throws.
        for (std::string value; std::getline(fields, value, ',');)
            values.push_back(value.substr(value.find_first_not_of(' ')));
        // Lines that are not a number and three coordinates, such as empty ones, are passed over.
        if (values.size() != 4)
            continue;
        int32_t number = std::stoi(values[0]);
        // Point number 0 ends the list; what follows it is not read.
        if (number == 0)
            break;
        ListedPoint point{};
        // from_chars gives the double nearest to the decimal text, whatever the locale. That is
        // what allows the tests to compare coordinates with EXPECT_EQ instead of a tolerance.
        for (auto [value, into] : {std::pair{&values[1], &point.X}, {&values[2], &point.Y}, {&values[3], &point.Z}})
            std::from_chars(value->data(), value->data() + value->size(), *into);
        list.Points[number] = point;
        list.Order.push_back(number);
    }
    return list;
}

// What the screen's drawing run draws on the map canvas, counted from its
// trace: a segment is a line; a chain a dot followed by lines to; a symbol
// or an elevation a text, an elevation's a number.
struct Drawn
{
    size_t Segments = 0, Chains = 0, ChainVertices = 0, Symbols = 0, Elevations = 0;
};

// Draws into a recording window system and classifies the lines of its trace. The counts come from
// the drawing commands alone, so they can be held against the exported layers.
Drawn DrawnOnScreen(const fs::path &database, const fs::path &mapFile)
{
    Session session;
    test::RecordingWindowSystem windows;
    DrawMap(session, windows, database, mapFile);
    Drawn drawn;
    std::string last;
    for (const std::string &line : windows.Lines()) {
        // Skipped before last is updated, so a pen change between a chain's dot and its first line
        // does not hide that the two belong together.
        if (line.starts_with("pen "))
            continue;
        if (line.starts_with("line map "))
            ++drawn.Segments;
        // The first lineto after a dot opens a chain and counts both ends, each later one adds a
        // vertex. A dot and three linetos make 1 chain and 2 + 1 + 1 = 4 vertices; a dot with no
        // lineto after it makes no chain.
        if (line.starts_with("lineto map ")) {
            drawn.Chains += last.starts_with("point map ");
            drawn.ChainVertices += last.starts_with("point map ") ? 2U : 1U;
        }
        if (line.starts_with("print map ")) {
            std::string text = line.substr(std::string("print map \"").size());
            // The text still carries its closing quote, hence the quote among the allowed
            // characters. 309.4 passes as a number, while Σ or +ο holds a character outside the
            // set and counts as a symbol.
            bool number = text.find_first_not_of(" -.0123456789\"") == std::string::npos;
            (number ? drawn.Elevations : drawn.Symbols) += 1;
        }
        last = line;
    }
    return drawn;
}

// GoogleTest makes a new fixture object for each test, so each one starts with a folder that holds
// only lofos.raf.
class GisExport : public testing::Test
{
protected:
    void SetUp() override
    {
        // The build has a session of its own, so nothing it leaves there can reach the exports,
        // which start from a new one.
        Session building;
        BuildDatabase(building, Examples / "lofos.txt", folder / "lofos.raf");
        list = ReadList(Examples / "lofos.txt");
    }
    // Without a second argument the map is taken to be in EPSG:2100. A failure is thrown through
    // to the caller, which the tests of refused exports rely on.
    fs::path Export(const std::string &name, const GisCrs &crs = {})
    {
        fs::path output = folder / name;
        Session session;
        ExportGis(session, folder / "lofos.raf", Examples / "lofos.img", output, crs);
        return output;
    }
    // The assertion keeps at() from throwing on an unknown number. It returns only from this
    // helper, so the calling loop goes on to its next point.
    void ExpectListed(const OGRPoint &point, int32_t number)
    {
        ASSERT_TRUE(list.Points.contains(number)) << number;
        const ListedPoint &listed = list.Points.at(number);
        EXPECT_EQ(point.getX(), listed.X) << number;
        EXPECT_EQ(point.getY(), listed.Y) << number;
        EXPECT_EQ(point.getZ(), listed.Z) << number;
    }

    TempFolder folder;
    CoordinateList list;
};

// Ties three counts together: the hand count, the screen's trace and the features in the file. The
// hand count guards against a trace that is misread in the same way for everything.
TEST_F(GisExport, GeoPackageHoldsTheLayersWithWhatTheMapDraws)
{
    auto file = OpenVector(Export("lofos.gpkg"));
    ASSERT_TRUE(file);
    EXPECT_STREQ(file->GetDriver()->GetDescription(), "GPKG");
    std::vector<std::string> names;
    for (OGRLayer *layer : file->GetLayers())
        names.emplace_back(layer->GetName());
    // The order matters in this comparison. The style table appears among the layers because GDAL
    // also lists tables without geometry.
    EXPECT_EQ(names, (std::vector<std::string>{"segments", "chains", "symbols", "elevations", "points", "contours",
                                               "triangles", "layer_styles"}));

    // The four counts add up to 33 + 2 + 25 + 35 = 95, which is also the number of instructions
    // that the watcher test expects of lofos.img.
    Drawn drawn = DrawnOnScreen(folder / "lofos.raf", Examples / "lofos.img");
    EXPECT_EQ(drawn.Segments, 33U); // as the map file's instructions, counted by hand
    EXPECT_EQ(drawn.Chains, 2U);
    EXPECT_EQ(drawn.Symbols, 25U);
    EXPECT_EQ(drawn.Elevations, 35U);
    EXPECT_EQ(file->GetLayerByName("segments")->GetFeatureCount(), static_cast<GIntBig>(drawn.Segments));
    EXPECT_EQ(file->GetLayerByName("chains")->GetFeatureCount(), static_cast<GIntBig>(drawn.Chains));
    EXPECT_EQ(file->GetLayerByName("symbols")->GetFeatureCount(), static_cast<GIntBig>(drawn.Symbols));
    EXPECT_EQ(file->GetLayerByName("elevations")->GetFeatureCount(), static_cast<GIntBig>(drawn.Elevations));

    // Summed over the whole layer, since the trace gives one total for both chains. Equal feature
    // counts alone would not notice a chain that was cut short.
    size_t chainVertices = 0;
    for (auto &feature : *file->GetLayerByName("chains"))
        chainVertices += static_cast<size_t>(feature->GetGeometryRef()->toLineString()->getNumPoints());
    EXPECT_EQ(chainVertices, drawn.ChainVertices);

    const std::map<std::string, OGRwkbGeometryType> types{{"segments", wkbLineString}, {"chains", wkbLineString},
                                                          {"symbols", wkbPoint},       {"elevations", wkbPoint},
                                                          {"points", wkbPoint},        {"contours", wkbLineString},
                                                          {"triangles", wkbPolygon}};
    for (const auto &[name, type] : types) {
        // The stored type carries a Z flag. Flattening removes it for the comparison of the basic
        // type, and the flag is then checked by itself.
        OGRwkbGeometryType stored = file->GetLayerByName(name.c_str())->GetGeomType();
        EXPECT_EQ(wkbFlatten(stored), type) << name;
        EXPECT_TRUE(wkbHasZ(stored)) << name;
    }
}

// The comparison is exact: a GeoPackage stores coordinates as binary doubles, so any difference
// means that a value was changed on the way.
TEST_F(GisExport, EveryCoordinateIsTheListsDouble)
{
    auto file = OpenVector(Export("lofos.gpkg"));
    ASSERT_TRUE(file);
    for (const char *name : {"segments", "chains"}) {
        for (auto &feature : *file->GetLayerByName(name)) {
            auto *line = feature->GetGeometryRef()->toLineString();
            int32_t first = feature->GetFieldAsInteger("first_point");
            // The place of the first point in the list is the base for the vertices that follow.
            // The assertion makes sure that there is such a place before at + k is read.
            auto at = std::ranges::find(list.Order, first);
            ASSERT_NE(at, list.Order.end());
            // A chain runs on through the list's order; a segment's second
            // point is its last.
            for (int k = 0; k < line->getNumPoints(); ++k) {
                OGRPoint vertex;
                line->getPoint(k, &vertex);
                // For k = 0 both kinds of line give first itself. At k = 1 a segment takes
                // last_point, because its ends need not be neighbours in the list, while a chain
                // takes the next number listed.
                int32_t number = std::string(name) == "segments" && k == 1 ? feature->GetFieldAsInteger("last_point")
                                                                           : *(at + k);
                ExpectListed(vertex, number);
            }
        }
    }
    std::set<int32_t> seen;
    // Several symbols or elevations may stand at one point, so only the points layer is held to
    // one feature for each number.
    for (const char *name : {"symbols", "elevations", "points"}) {
        for (auto &feature : *file->GetLayerByName(name)) {
            int32_t number = feature->GetFieldAsInteger("point");
            ExpectListed(*feature->GetGeometryRef()->toPoint(), number);
            // The elevation is stored twice, as the geometry's Z and as an attribute, and both
            // must agree with the list.
            EXPECT_EQ(feature->GetFieldAsDouble("elevation"), list.Points[number].Z);
            if (std::string(name) == "points") {
                EXPECT_TRUE(seen.insert(number).second) << "point " << number << " twice";
            }
        }
    }
    // Each point of the map once: every point of the example is drawn at.
    EXPECT_EQ(seen.size(), list.Points.size());
}

// The surface of the example's points: each triangle's corners are points
// of the list, each contour lies at its level, every fifth level (from 0)
// an index contour, a closed one ends where it began.
TEST_F(GisExport, SurfaceLayersAreOfTheSurveysPoints)
{
    auto file = OpenVector(Export("lofos.gpkg"));
    ASSERT_TRUE(file);
    OGRLayer *triangles = file->GetLayerByName("triangles");
    // A lower bound is enough here: it keeps the loop below from passing on an empty or nearly
    // empty layer.
    EXPECT_GT(triangles->GetFeatureCount(), 100);
    for (auto &feature : *triangles) {
        const OGRLinearRing *ring = feature->GetGeometryRef()->toPolygon()->getExteriorRing();
        // A polygon's ring repeats its first corner at the end, so a triangle has four points and
        // the loop needs to look at the first three only.
        ASSERT_EQ(ring->getNumPoints(), 4);
        for (int k = 0; k < 3; ++k) {
            OGRPoint corner;
            ring->getPoint(k, &corner);
            // Corner k must be the point that the matching attribute names, so the order of the
            // corners is checked along with their coordinates.
            ExpectListed(corner, feature->GetFieldAsInteger(k == 0   ? "first_point"
                                                            : k == 1 ? "second_point"
                                                                     : "third_point"));
        }
    }
    OGRLayer *contours = file->GetLayerByName("contours");
    EXPECT_GT(contours->GetFeatureCount(), 10);
    // Sorted, so its first and last elements are the lowest and highest levels, which the end of
    // the test compares.
    std::set<double> levels;
    for (auto &feature : *contours) {
        double level = feature->GetFieldAsDouble("level");
        levels.insert(level);
        // lofos's elevations, 309.4 to 518.4, at 10 m; the index every 50 m.
        EXPECT_EQ(std::fmod(level, 10), 0) << level;
        // Level 350 leaves no remainder by 50 and must be marked 1; level 310 leaves 10 and must
        // be marked 0.
        EXPECT_EQ(feature->GetFieldAsInteger("index"), std::fmod(level, 50) == 0 ? 1 : 0) << level;
        const OGRLineString *line = feature->GetGeometryRef()->toLineString();
        for (int k = 0; k < line->getNumPoints(); ++k)
            EXPECT_EQ(line->getZ(k), level);
        // Only contours marked closed have to return to their start. An open one may end anywhere,
        // so nothing is asked of it.
        if (feature->GetFieldAsInteger("closed")) {
            EXPECT_EQ(line->getX(0), line->getX(line->getNumPoints() - 1));
            EXPECT_EQ(line->getY(0), line->getY(line->getNumPoints() - 1));
        }
    }
    // The first multiple of 10 above 309.4 is 310 and the last below 518.4 is 510. A contour
    // outside the ground's range would move one of these ends.
    EXPECT_EQ(*levels.begin(), 310);
    EXPECT_EQ(*levels.rbegin(), 510);
}

TEST_F(GisExport, AttributesAreTheInstructionsAndTheirGreekTexts)
{
    auto file = OpenVector(Export("lofos.gpkg"));
    ASSERT_TRUE(file);
    // GeoPackage feature ids start at 1, so this fetches the first feature written to the layer.
    // GetFeature hands over ownership, and the unique pointer destroys the feature.
    auto first = [&](const char *layer) { return OGRFeatureUniquePtr(file->GetLayerByName(layer)->GetFeature(1)); };
    // Instruction 3 of lofos.img, "L, 1, 301, 302", on line 3.
    auto segment = first("segments");
    EXPECT_EQ(segment->GetFieldAsInteger64("instruction"), 3);
    EXPECT_EQ(segment->GetFieldAsInteger64("line"), 3);
    EXPECT_EQ(segment->GetFieldAsInteger("style"), 1);
    EXPECT_STREQ(segment->GetFieldAsString("colour"), "#000000");
    EXPECT_EQ(segment->GetFieldAsInteger("first_point"), 301);
    EXPECT_EQ(segment->GetFieldAsInteger("last_point"), 302);
    // "D, 4, 101, 119", the road, in orange-brown.
    auto chain = first("chains");
    // The chain comes from instruction 1 and the first segment from instruction 3: the numbers
    // count through the whole map and do not start again in each layer.
    EXPECT_EQ(chain->GetFieldAsInteger64("instruction"), 1);
    EXPECT_EQ(chain->GetFieldAsInteger("style"), 4);
    EXPECT_STREQ(chain->GetFieldAsString("colour"), "#c87800");
    EXPECT_EQ(chain->GetFieldAsInteger("first_point"), 101);
    EXPECT_EQ(chain->GetFieldAsInteger("last_point"), 119);

    // Keyed by code, so repeated symbols collapse into one entry. A code that is absent yields two
    // empty strings below and fails the comparison instead of throwing.
    std::map<int, std::pair<std::string, std::string>> symbols;
    for (auto &feature : *file->GetLayerByName("symbols"))
        symbols[feature->GetFieldAsInteger("code")] = {feature->GetFieldAsString("text"),
                                                       feature->GetFieldAsString("meaning")};
    EXPECT_EQ(symbols[4], (std::pair<std::string, std::string>{"Σ", "σπίτι"}));
    EXPECT_EQ(symbols[5], (std::pair<std::string, std::string>{"+ο", "εκκλησία"}));
    EXPECT_EQ(symbols[11], (std::pair<std::string, std::string>{"Π", "πεύκο"}));
    EXPECT_EQ(symbols[2], (std::pair<std::string, std::string>{"Β", "πηγή/βρύση"}));

    for (auto &feature : *file->GetLayerByName("elevations")) {
        double z = feature->GetGeometryRef()->toPoint()->getZ();
        // The expected label is a space and the shortest decimal text that reads back as the same
        // double, such as " 309.4". That form takes at most 24 characters, so 32 are enough.
        std::array<char, 32> digits{};
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), z).ptr;
        EXPECT_EQ(feature->GetFieldAsString("text"), " " + std::string(digits.data(), end));
    }
}

TEST_F(GisExport, StoresTheCoordinateSystem)
{
    struct Case
    {
        const char *Name;
        GisCrs Crs;
        const char *Code; // nullptr: none
    };
    // An empty GisCrs stands for EPSG:2100, while one holding nullopt asks for no coordinate
    // system; the two must not be confused.
    const Case cases[] = {{"greek-grid.gpkg", GisCrs{}, "2100"},
                          {"utm-34n.gpkg", GisCrs{32634}, "32634"},
                          {"none.gpkg", GisCrs{std::nullopt}, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto file = OpenVector(Export(c.Name, c.Crs));
        ASSERT_TRUE(file);
        for (const char *name : {"segments", "chains", "symbols", "elevations", "points"}) {
            const OGRSpatialReference *srs = file->GetLayerByName(name)->GetSpatialRef();
            // A layer exported with none still has a reference object. It is a local one without
            // an authority code, not a null pointer.
            ASSERT_NE(srs, nullptr) << name;
            if (c.Code) {
                EXPECT_STREQ(srs->GetAuthorityName(nullptr), "EPSG") << name;
                EXPECT_STREQ(srs->GetAuthorityCode(nullptr), c.Code) << name;
            } else {
                EXPECT_TRUE(srs->IsLocal()) << name;
                EXPECT_EQ(srs->GetAuthorityCode(nullptr), nullptr) << name;
            }
        }
    }
    OGRSpatialReference greekGrid;
    greekGrid.importFromEPSG(2100);
    // Opens the file that the first case above wrote; the folder lasts for the whole test. IsSame
    // compares the definitions themselves, which goes further than the stored code.
    auto file = OpenVector(folder / "greek-grid.gpkg");
    EXPECT_STREQ(file->GetLayerByName("points")->GetSpatialRef()->GetName(), "GGRS87 / Greek Grid");
    EXPECT_TRUE(file->GetLayerByName("points")->GetSpatialRef()->IsSame(&greekGrid));
}

// The style table is checked from both sides: its rows must point at real layers and geometry
// columns, and its QML must parse and hold the settings expected for each kind of layer.
TEST_F(GisExport, StylesNameEveryLayerAndParseAsXml)
{
    auto file = OpenVector(Export("lofos.gpkg"));
    ASSERT_TRUE(file);
    OGRLayer *styles = file->GetLayerByName("layer_styles");
    ASSERT_NE(styles, nullptr);
    std::map<std::string, std::string> byLayer;
    for (auto &feature : *styles) {
        EXPECT_STREQ(feature->GetFieldAsString("f_table_schema"), "");
        // The column name is compared with what GDAL reports for the layer, so a style row that
        // names another geometry column is found.
        EXPECT_STREQ(feature->GetFieldAsString("f_geometry_column"),
                     file->GetLayerByName(feature->GetFieldAsString("f_table_name"))->GetGeometryColumn());
        EXPECT_EQ(feature->GetFieldAsInteger("useAsDefault"), 1);
        byLayer[feature->GetFieldAsString("f_table_name")] = feature->GetFieldAsString("styleQML");
    }
    // The map is sorted, so the expected names are in alphabetical order and not in the order of
    // the file's layers.
    std::vector<std::string> named;
    for (const auto &[layer, qml] : byLayer)
        named.push_back(layer);
    EXPECT_EQ(named, (std::vector<std::string>{"chains", "contours", "elevations", "points", "segments", "symbols",
                                               "triangles"}));

    for (const auto &[layer, qml] : byLayer) {
        SCOPED_TRACE(layer);
        // The parsed tree has to be released with CPLDestroyXMLNode, hence the deleter. The nodes
        // taken from it below are borrowed and must not be freed.
        std::unique_ptr<CPLXMLNode, decltype(&CPLDestroyXMLNode)> document(CPLParseXMLString(qml.c_str()),
                                                                           &CPLDestroyXMLNode);
        ASSERT_NE(document, nullptr);
        // The equals sign makes the search include the top level itself; without it only the
        // children of the first node would be searched.
        const CPLXMLNode *root = CPLGetXMLNode(document.get(), "=qgis");
        ASSERT_NE(root, nullptr);
        // These two flags sort the layers for the checks below. Points and triangles fall in
        // neither group, so they must have no labels and a single symbol.
        bool lines = layer == "segments" || layer == "chains";
        bool texts = layer == "symbols" || layer == "elevations";
        EXPECT_STREQ(CPLGetXMLValue(root, "labelsEnabled", ""), texts || layer == "contours" ? "1" : "0");
        EXPECT_STREQ(CPLGetXMLValue(root, "renderer-v2.type", ""),
                     lines || layer == "contours" ? "categorizedSymbol" : "singleSymbol");
        if (layer == "contours") {
            EXPECT_STREQ(CPLGetXMLValue(root, "renderer-v2.attr", ""), "index");
        }
        if (texts) {
            EXPECT_STREQ(CPLGetXMLValue(root, "labeling.settings.text-style.fieldName", ""), "text");
        }
        // Contours leave the loop here too: they are categorised by index and not by style, so the
        // colour table does not apply to them.
        if (!lines)
            continue;
        EXPECT_STREQ(CPLGetXMLValue(root, "renderer-v2.attr", ""), "style");
        // Each style's category, its symbol in the style's colour, 2 pixels wide.
        std::map<std::string, std::string> colourOfStyle, widthOfStyle, symbolOfStyle;
        // Maps each style number to the name of its symbol. CPL keeps an element's attributes as
        // child nodes as well, so the loop has to pick out the real elements.
        const CPLXMLNode *categories = CPLGetXMLNode(root, "renderer-v2.categories");
        for (const CPLXMLNode *c = categories->psChild; c; c = c->psNext)
            if (c->eType == CXT_Element)
                symbolOfStyle[CPLGetXMLValue(c, "value", "")] = CPLGetXMLValue(c, "symbol", "");
        const CPLXMLNode *symbols = CPLGetXMLNode(root, "renderer-v2.symbols");
        // Indexed by symbol name, then by option name. Together with symbolOfStyle it leads from a
        // style number to the colour and width QGIS will use.
        std::map<std::string, std::map<std::string, std::string>> options;
        for (const CPLXMLNode *s = symbols->psChild; s; s = s->psNext) {
            if (s->eType != CXT_Element)
                continue;
            const CPLXMLNode *map = CPLGetXMLNode(s, "layer.Option");
            for (const CPLXMLNode *o = map->psChild; o; o = o->psNext)
                if (o->eType == CXT_Element)
                    options[CPLGetXMLValue(s, "name", "")][CPLGetXMLValue(o, "name", "")] = CPLGetXMLValue(o, "value",
                                                                                                           "");
        }
        // Red, green, blue and alpha in decimal. Style 4 is 200,120,0, the same colour as the
        // #c87800 in the attributes of the road.
        const std::map<std::string, std::string> colours{{"1", "0,0,0,255"},     {"2", "0,0,250,255"},
                                                         {"3", "250,0,0,255"},   {"4", "200,120,0,255"},
                                                         {"5", "200,0,200,255"}, {"6", "200,200,0,255"},
                                                         {"7", "0,200,200,255"}, {"8", "0,200,0,255"}};
        // Has to come before the loop, because looking up a missing style with the index operator
        // would add it and change the size. It also catches a surplus category.
        EXPECT_EQ(symbolOfStyle.size(), colours.size());
        for (const auto &[style, colour] : colours) {
            // A style or symbol that is missing ends in an empty set of options, and at() then
            // throws, which GoogleTest reports as a failure.
            const auto &symbol = options[symbolOfStyle[style]];
            EXPECT_EQ(symbol.at("line_color"), colour) << "style " << style;
            EXPECT_EQ(symbol.at("line_width"), "2") << "style " << style;
            EXPECT_EQ(symbol.at("line_width_unit"), "Pixel") << "style " << style;
        }
    }
}

// PROJ's own command line, for one point of the example.
std::pair<double, double> Cs2cs(const ListedPoint &point)
{
    std::ostringstream command;
    // Seventeen significant digits carry a double over without loss. The stream's default of six
    // would cut a coordinate such as 476123.45 to 476123.
    command.precision(17);
    command << "echo " << point.X << " " << point.Y << " " << point.Z << " | cs2cs -d 9 EPSG:2100 EPSG:4326";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.str().c_str(), "r"), pclose);
    EXPECT_NE(pipe, nullptr);
    double latitude = 0, longitude = 0, height = 0;
    // Fewer than three numbers means that cs2cs did not run or refused the point; the message then
    // shows the command to try by hand.
    EXPECT_EQ(std::fscanf(pipe.get(), "%lf %lf %lf", &latitude, &longitude, &height), 3) << command.str();
    EXPECT_EQ(height, point.Z); // the elevation stays as it is
    // EPSG:4326 gives latitude first, GeoJSON longitude first, so the pair is swapped here to
    // match a point's X and Y.
    return {longitude, latitude};
}

TEST_F(GisExport, GeoJsonIsInWgs84AsProjSays)
{
    fs::path output = Export("lofos.geojson");
    std::string text = ReadFileBytes(output);
    EXPECT_EQ(text.find("\"crs\""), std::string::npos); // RFC 7946 has none: WGS 84 is meant
    auto file = OpenVector(output);
    ASSERT_TRUE(file);
    // All features share one collection, so the layer attribute is what tells them apart in the
    // counts below.
    ASSERT_EQ(file->GetLayerCount(), 1);
    OGRLayer *collection = file->GetLayer(0);
    std::map<std::string, size_t> counts;
    std::optional<std::pair<double, double>> first;
    std::map<std::string, std::string> symbolTexts;
    for (auto &feature : *collection) {
        std::string layer = feature->GetFieldAsString("layer");
        ++counts[layer];
        if (layer == "points" && feature->GetFieldAsInteger("point") == 1) {
            const OGRPoint *point = feature->GetGeometryRef()->toPoint();
            first = {point->getX(), point->getY()};
            EXPECT_EQ(point->getZ(), list.Points[1].Z);
        }
        if (layer == "symbols")
            symbolTexts[feature->GetFieldAsString("text")] = feature->GetFieldAsString("meaning");
    }
    Session session;
    // The surface has no hand count, so its expected sizes come from a separate collection over
    // the same database and map.
    auto layers = CollectGisLayers(session, folder / "lofos.raf", Examples / "lofos.img", GisExportScreen);
    EXPECT_EQ(counts, (std::map<std::string, size_t>{{"segments", 33},
                                                     {"chains", 2},
                                                     {"symbols", 25},
                                                     {"elevations", 35},
                                                     {"points", list.Points.size()},
                                                     {"contours", layers.Contours.size()},
                                                     {"triangles", layers.Triangles.size()}}));
    EXPECT_EQ(symbolTexts["U"], "κυπαρίσι");
    ASSERT_TRUE(first);
    auto [longitude, latitude] = Cs2cs(list.Points[1]);
    // RFC 7946 files carry 7 decimals of a degree (about a centimetre).
    EXPECT_NEAR(first->first, longitude, 0.5e-7 + 1e-12);
    // 0.5e-7 is half a unit of the seventh decimal, the most that rounding to it can change; the
    // tiny addition leaves room for binary arithmetic.
    EXPECT_NEAR(first->second, latitude, 0.5e-7 + 1e-12);
    EXPECT_NEAR(longitude, 22.97, 0.1); // Greece, longitude first
}

TEST_F(GisExport, GeoJsonWithoutACoordinateSystemIsRefused)
{
    auto failure = ExpectFailure(FailureKind::BadValue, [&] { Export("lofos.geojson", GisCrs{std::nullopt}); });
    EXPECT_EQ(failure.Text(), "δεν γράφεται το αρχείο GeoJSON «" + PathText(folder / "lofos.geojson")
                                  + "»: το GeoJSON είναι σε WGS 84 και ο χάρτης χωρίς σύστημα συντεταγμένων δεν "
                                    "μετατρέπεται εκεί (δώσε ένα, π.χ. EPSG:2100)");
    // The refusal must come without a trace: neither the output nor any other new file may be in
    // the folder.
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"lofos.raf"}));
}

TEST_F(GisExport, WritesNothingWhenItFails)
{
    struct Case
    {
        const char *Name;
        fs::path MapFile;
        GisCrs Crs;
        FailureKind Kind;
    };
    // The cases hold only paths, so stops.img can be written after them, as long as it exists
    // before the loop.
    const Case cases[] = {
        {"a map that fails to draw", folder / "stops.img", GisCrs{}, FailureKind::NoRecord},
        {"a coordinate system PROJ does not know", Examples / "lofos.img", GisCrs{999999}, FailureKind::BadValue},
    };
    // The second instruction names a point that the survey does not have.
    test::WriteFileBytes(folder / "stops.img", "L, 1, 301, 302\nL, 1, 302, 9999\nL, 0, 0, 0\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        for (const char *name : {"map.gpkg", "map.geojson"}) {
            // The older content marks the target, so a failed export that truncated, replaced or
            // deleted the file would be noticed.
            test::WriteFileBytes(folder / name, "older");
            Session session;
            auto failure = ExpectFailure(c.Kind, [&] {
                ExportGis(session, folder / "lofos.raf", c.MapFile, folder / name, c.Crs);
            });
            EXPECT_EQ(ReadFileBytes(folder / name), "older");
        }
        // Both targets were put there by the test itself; anything beyond these four names would
        // be left over from a failed run.
        EXPECT_EQ(FolderEntries(folder.Path()),
                  (std::set<std::string>{"lofos.raf", "map.geojson", "map.gpkg", "stops.img"}));
    }
    Session session;
    auto failure = ExpectFailure(FailureKind::BadValue, [&] {
        ExportGis(session, folder / "lofos.raf", Examples / "lofos.img", folder / "map.gpkg", GisCrs{999999});
    });
    EXPECT_EQ(failure.Text(), "το σύστημα συντεταγμένων «EPSG:999999» δεν είναι γνωστό (γράψε EPSG:2100 για το "
                              "ΕΓΣΑ87, άλλον κωδικό EPSG ή none)");
}

// A progress bar watches the run; stopped, it leaves no file.
TEST_F(GisExport, AWatcherIsToldTheRunAndMayStopIt)
{
    // Records what the run reports and can break it off. Instructions are numbered from 1, so the
    // default StopAt of 0 lets the run finish, and Ended stays -1 unless the end is reported.
    struct Watcher : DrawObserver
    {
        int64_t Begun = 0, Ended = -1, StopAt = 0;
        void InstructionBegins(int64_t number, TextPlace, const MapInstruction &) override
        {
            // Noted before the possible throw, so Begun includes the instruction at which the run
            // was stopped.
            Begun = number;
            // Throwing from the callback is how an observer cancels; the failure travels through
            // ExportGis to the caller.
            if (number == StopAt)
                throw Failure::Cancelled();
        }
        void InstructionsEnded(int64_t instructions) override { Ended = instructions; }
    };
    for (const char *name : {"map.gpkg", "map.geojson"}) {
        SCOPED_TRACE(name);
        Session session;
        Watcher watcher;
        ExportGis(session, folder / "lofos.raf", Examples / "lofos.img", folder / name, GisCrs{}, GisExportScreen,
                  &watcher);
        // The last number begun and the total reported at the end are both 95, so the count has no
        // gap at its end.
        EXPECT_EQ(watcher.Begun, 95); // the instructions of lofos.img
        EXPECT_EQ(watcher.Ended, 95);

        // Puts a marker in place of the finished export, so that the stopped run below has an
        // older file that it must leave alone.
        test::WriteFileBytes(folder / name, "older");
        Watcher stopping;
        // Instruction 40 of 95 lies well inside the run, after part of the map has been drawn.
        stopping.StopAt = 40;
        ExpectFailure(FailureKind::Cancelled, [&] {
            ExportGis(session, folder / "lofos.raf", Examples / "lofos.img", folder / name, GisCrs{}, GisExportScreen,
                      &stopping);
        });
        EXPECT_EQ(ReadFileBytes(folder / name), "older");
    }
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"lofos.raf", "map.geojson", "map.gpkg"}));
}

// An export reads its inputs and never writes over them.
TEST_F(GisExport, NeitherWritesOverItsInputsNorMakesADatabase)
{
    std::string database = ReadFileBytes(folder / "lofos.raf");
    Session session;
    // Each input in turn is named as the output. The expected kind is SameFile, so the clash must
    // be found before the unsuitable file ending is complained of.
    for (const fs::path &input : {folder / "lofos.raf", Examples / "lofos.img"}) {
        SCOPED_TRACE(input.string());
        ExpectFailure(FailureKind::SameFile,
                      [&] { ExportGis(session, folder / "lofos.raf", Examples / "lofos.img", input, GisCrs{}); });
    }
    EXPECT_EQ(ReadFileBytes(folder / "lofos.raf"), database);
    // Opening a database that does not exist must fail and not create it; none.raf would otherwise
    // turn up in the listing below.
    ExpectFailure(FailureKind::Open, [&] {
        ExportGis(session, folder / "none.raf", Examples / "lofos.img", folder / "map.gpkg", GisCrs{});
    });
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"lofos.raf"}));
}

TEST_F(GisExport, ReplacesAnOlderFileWhole)
{
    // These 1,048,576 bytes are no GeoPackage, so an export that tried to open and extend the
    // older file could not give the 33 segments read below.
    test::WriteFileBytes(folder / "lofos.gpkg", std::string(1 << 20, 'x'));
    auto file = OpenVector(Export("lofos.gpkg"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetLayerByName("segments")->GetFeatureCount(), 33);
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"lofos.gpkg", "lofos.raf"}));
}

TEST_F(GisExport, CommandLine)
{
    const CommandLineCommand commands[] = {GisCommand()};
    // Runs one command line and replaces err with what it wrote to the error stream. Each call
    // also checks that standard output stays empty, for failures as well as for successes.
    auto run = [&](std::vector<std::string> arguments, std::string &err) {
        std::ostringstream out, errors;
        int status = RunCommandLine(arguments, commands, out, errors);
        EXPECT_EQ(out.str(), "");
        err = errors.str();
        return status;
    };
    std::string db = PathText(folder / "lofos.raf"), map = PathText(Examples / "lofos.img");
    std::string err;
    EXPECT_EQ(run({"gpkg", db, map, "-o", PathText(folder / "a.gpkg")}, err), ExitDone);
    EXPECT_EQ(err, "");
    // With no --crs the default must be stored. The temporary dataset lives until the end of this
    // statement, so the chain of borrowed pointers holds; a layer kept beyond it would dangle.
    EXPECT_STREQ(OpenVector(folder / "a.gpkg")->GetLayerByName("chains")->GetSpatialRef()->GetAuthorityCode(nullptr),
                 "2100");
    EXPECT_EQ(run({"gpkg", db, map, "--output=" + PathText(folder / "b.geojson"), "--crs", "EPSG:2100"}, err),
              ExitDone);
    // The GeoJSON has one feature for each feature of the GeoPackage's seven map layers: 95 drawn
    // ones, the points, the contours and the triangles.
    EXPECT_EQ(OpenVector(folder / "b.geojson")->GetLayer(0)->GetFeatureCount(),
              static_cast<GIntBig>(33 + 2 + 25 + 35 + list.Points.size())
                  + OpenVector(folder / "a.gpkg")->GetLayerByName("contours")->GetFeatureCount()
                  + OpenVector(folder / "a.gpkg")->GetLayerByName("triangles")->GetFeatureCount());

    EXPECT_EQ(run({"gpkg", db, map}, err), ExitUsage);
    // Compared in full, usage text included. The later usage errors compare only the beginning,
    // where their own message stands.
    EXPECT_EQ(err, "chartis gpkg: λείπει το αρχείο που θα γραφτεί (-o OUT.gpkg ή -o OUT.geojson)\nΧρήση / Usage: "
                   "chartis gpkg DATABASE MAPFILE -o OUT.gpkg|OUT.geojson [--crs EPSG:2100|EPSG:N|none]\n");
    EXPECT_EQ(run({"gpkg", db, map, "-o", PathText(folder / "c.gpkg"), "--crs", "GGRS87"}, err), ExitUsage);
    EXPECT_TRUE(err.starts_with("chartis gpkg: το σύστημα συντεταγμένων «GGRS87» δεν γράφεται έτσι· --crs "
                                "EPSG:2100, --crs EPSG:N ή --crs none\n"))
        << err;
    EXPECT_EQ(run({"gpkg", db, map, "-o", PathText(folder / "c.shp")}, err), ExitUsage);
    EXPECT_TRUE(err.starts_with("chartis gpkg: το αρχείο εξόδου «" + PathText(folder / "c.shp")
                                + "» πρέπει να τελειώνει σε .gpkg ή .geojson\n"))
        << err;
    // The ending is recognised in capitals as well, and the file keeps the name as it was typed.
    EXPECT_EQ(run({"gpkg", db, map, "-o", PathText(folder / "d.GPKG")}, err), ExitDone);
    // The option none is well formed, so this is no usage error: the arguments are accepted and
    // the export itself refuses, hence ExitFailed.
    EXPECT_EQ(run({"gpkg", db, map, "-o", PathText(folder / "c.geojson"), "--crs", "none"}, err), ExitFailed);
    EXPECT_TRUE(err.starts_with("δεν γράφεται το αρχείο GeoJSON")) << err;
    // No file named c appears, although three of the calls asked for one.
    EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"a.gpkg", "b.geojson", "d.GPKG", "lofos.raf"}));
}

} // namespace
} // namespace chartis
