// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/export/gisexport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include "core/io/fileio.h"
#include "core/io/wholefile.h"
#include "core/map/drawmap.h"
#include "core/text/failure.h"

namespace chartis {

namespace {

// GDAL's own failures, kept for the message instead of printed; its
// warnings (a file name's ending, say) are of no use to the user.
class GdalErrors
{
public:
    // GDAL hands `this` back to Keep as user data, so the object must stay where it is until the
    // destructor pops the handler; a copy would pop it twice. Handlers form a stack, so lifetimes
    // have to nest.
    GdalErrors() { CPLPushErrorHandlerEx(&Keep, this); }
    ~GdalErrors() { CPLPopErrorHandler(); }
    GdalErrors(const GdalErrors &) = delete;
    GdalErrors &operator=(const GdalErrors &) = delete;

    // The last failure since the last Clear, empty where there was none.
    const std::string &Last() const { return last_; }
    // Needed before a step that is judged by Last() alone, as the closing of the dataset is: a
    // failure kept from earlier would otherwise count against it.
    void Clear() { last_.clear(); }

private:
    static void CPL_STDCALL Keep(CPLErr level, CPLErrorNum, const char *message)
    {
        // The pointer given to CPLPushErrorHandlerEx; a static callback has no other way to the
        // object.
        auto *self = static_cast<GdalErrors *>(CPLGetErrorHandlerUserData());
        // CE_Failure and CE_Fatal pass, debug messages and warnings rank below them. A later
        // failure replaces an earlier one, so Last() holds the newest.
        if (self != nullptr && level >= CE_Failure)
            self->last_ = message != nullptr ? message : "";
    }
    std::string last_;
};

// GDAL's drivers make their files themselves and refuse one that exists,
// such as the writer's work file: they write into GDAL's memory files, in a
// folder of this export's own, whose bytes then go into the work file.
class MemoryFolder
{
public:
    // Takes the work file's name for the folder: with "a.tmp" the files lie under
    // "/vsimem/chartis/a.tmp/". GDAL's memory files are shared by the whole process, so the name
    // is what keeps one export's files apart from another's.
    explicit MemoryFolder(const std::filesystem::path &workFile)
        : folder_("/vsimem/chartis/" + workFile.filename().string())
    {
    }
    // Frees the memory files, also when an exception unwinds. The dataset must be closed before
    // this, and bytes borrowed from a file in the folder are gone after it.
    ~MemoryFolder() { VSIRmdirRecursive(folder_.c_str()); }
    MemoryFolder(const MemoryFolder &) = delete;
    MemoryFolder &operator=(const MemoryFolder &) = delete;

    std::string File(std::string_view name) const { return folder_ + "/" + std::string(name); }

private:
    std::string folder_;
};

// Lets a unique_ptr close a dataset on each way out of a scope. A deleter returns nothing, so
// failures while closing show only in GdalErrors.
struct DatasetClose
{
    void operator()(GDALDataset *dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

// One column of a layer, as NewLayer creates it. Width 0 sets no limit, so most entries give just
// a name and a type.
struct Field
{
    const char *Name;
    OGRFieldType Type;
    int Width = 0;
    OGRFieldSubType Subtype = OFSTNone;
};

// Shared by segments and chains. GisWriter::Line sets these by name, so a renamed field has to
// change there and in CollectionFields too.
constexpr Field LineFields[] = {{"instruction", OFTInteger64}, {"line", OFTInteger64},      {"style", OFTInteger},
                                {"colour", OFTString},         {"first_point", OFTInteger}, {"last_point", OFTInteger}};
constexpr Field SymbolFields[] = {{"instruction", OFTInteger64}, {"line", OFTInteger64}, {"code", OFTInteger},
                                  {"text", OFTString},           {"meaning", OFTString}, {"point", OFTInteger},
                                  {"elevation", OFTReal}};
// Without the "code" and "meaning" of SymbolFields, which is why GisWriter::Symbol is told which
// of the two it fills.
constexpr Field ElevationFields[] = {{"instruction", OFTInteger64},
                                     {"line", OFTInteger64},
                                     {"point", OFTInteger},
                                     {"elevation", OFTReal},
                                     {"text", OFTString}};
constexpr Field PointFields[] = {{"point", OFTInteger}, {"elevation", OFTReal}};
// The boolean subtype still takes an integer, 0 or 1, through SetField.
constexpr Field ContourFields[] = {{"level", OFTReal}, {"index", OFTInteger}, {"closed", OFTInteger, 0, OFSTBoolean}};
// "first_point" is a field of lines too; the GeoJSON's collection has it once for both, and the
// feature's "layer" tells which is meant.
constexpr Field TriangleFields[] = {{"first_point", OFTInteger},
                                    {"second_point", OFTInteger},
                                    {"third_point", OFTInteger}};
// The GeoJSON's one collection: every field of every layer, and the layer.
constexpr Field CollectionFields[] = {
    {"layer", OFTString},         {"instruction", OFTInteger64}, {"line", OFTInteger64},
    {"style", OFTInteger},        {"colour", OFTString},         {"first_point", OFTInteger},
    {"last_point", OFTInteger},   {"code", OFTInteger},          {"text", OFTString},
    {"meaning", OFTString},       {"point", OFTInteger},         {"elevation", OFTReal},
    {"level", OFTReal},           {"index", OFTInteger},         {"closed", OFTInteger, 0, OFSTBoolean},
    {"second_point", OFTInteger}, {"third_point", OFTInteger}};
// QGIS's table of styles, with the columns it reads and writes.
constexpr Field StyleFields[] = {{"f_table_catalog", OFTString, 256},
                                 {"f_table_schema", OFTString, 256},
                                 {"f_table_name", OFTString, 256},
                                 {"f_geometry_column", OFTString, 256},
                                 {"styleName", OFTString, 30},
                                 {"styleQML", OFTString},
                                 {"styleSLD", OFTString},
                                 {"useAsDefault", OFTInteger, 0, OFSTBoolean},
                                 {"description", OFTString},
                                 {"owner", OFTString, 30},
                                 {"ui", OFTString, 30},
                                 {"update_time", OFTDateTime}};

// The GeoPackage's geometry column, as GDAL names it.
constexpr const char *GeometryColumn = "geom";

// Writes the layers into GDAL's datasets, throwing io with GDAL's reason.
class GisWriter
{
public:
    // Both arguments are held by reference and must outlive the writer.
    GisWriter(const std::filesystem::path &output, GdalErrors &errors) : output_(output), errors_(errors) {}

    // Names the user's output, not the memory file GDAL was writing. The reason is empty where
    // GDAL reported none.
    [[noreturn]] void Fail() const { throw Failure::GdalFailed(output_, errors_.Last()); }

    // The layer belongs to `dataset`, so the reference is good until that closes. A null `srs`
    // with wkbNone makes a plain table; `options` is a list ended by a null pointer.
    OGRLayer &NewLayer(GDALDataset &dataset, const char *name, OGRSpatialReference *srs, OGRwkbGeometryType type,
                       std::span<const Field> fields, CSLConstList options = nullptr)
    {
        OGRLayer *layer = dataset.CreateLayer(name, srs, type, const_cast<char **>(options));
        if (layer == nullptr)
            Fail();
        // Columns are created in the order of the array, before the first feature, since Put
        // builds features on the layer's finished definition.
        for (const Field &field : fields) {
            OGRFieldDefn definition(field.Name, field.Type);
            definition.SetWidth(field.Width);
            definition.SetSubType(field.Subtype);
            if (layer->CreateField(&definition) != OGRERR_NONE)
                Fail();
        }
        return *layer;
    }

    // A feature of `layer`; `collection`, where given, is the layer's name
    // that a GeoJSON feature carries.
    void Put(OGRLayer &layer, std::optional<std::string_view> collection, const OGRGeometry *geometry,
             const std::function<void(OGRFeature &)> &fill)
    {
        // Fields that `fill` does not set stay unset: in the GeoJSON's collection a contour has no
        // "style" or "code".
        OGRFeature feature(layer.GetLayerDefn());
        if (collection)
            feature.SetField("layer", std::string(*collection).c_str());
        fill(feature);
        // SetGeometry copies, so callers can pass a geometry from their own stack. Rows of a plain
        // table pass null.
        if (geometry != nullptr && feature.SetGeometry(geometry) != OGRERR_NONE)
            Fail();
        if (layer.CreateFeature(&feature) != OGRERR_NONE)
            Fail();
    }

    void Line(OGRLayer &layer, std::optional<std::string_view> collection, const GisLine &line)
    {
        OGRLineString geometry;
        // Sized once for all vertices, then filled by index, instead of growing with each point.
        geometry.setNumPoints(static_cast<int>(line.Vertices.size()));
        int k = 0;
        for (const GisVertex &vertex : line.Vertices)
            geometry.setPoint(k++, vertex.X, vertex.Y, vertex.Z);
        Put(layer, collection, &geometry, [&](OGRFeature &feature) {
            // The cast picks SetField's 64-bit overload, to match the OFTInteger64 column.
            feature.SetField("instruction", static_cast<GIntBig>(line.Instruction));
            feature.SetField("line", static_cast<GIntBig>(line.Line));
            feature.SetField("style", line.Style);
            feature.SetField("colour", line.Colour.c_str());
            feature.SetField("first_point", line.FirstPoint);
            feature.SetField("last_point", line.LastPoint);
        });
    }

    void Symbol(OGRLayer &layer, std::optional<std::string_view> collection, const GisSymbol &symbol, bool elevation)
    {
        OGRPoint geometry(symbol.At.X, symbol.At.Y, symbol.At.Z);
        Put(layer, collection, &geometry, [&](OGRFeature &feature) {
            feature.SetField("instruction", static_cast<GIntBig>(symbol.Instruction));
            feature.SetField("line", static_cast<GIntBig>(symbol.Line));
            // The elevations layer has neither column, so they are set for other symbols only.
            if (!elevation) {
                feature.SetField("code", symbol.Code);
                feature.SetField("meaning", symbol.Meaning.c_str());
            }
            feature.SetField("text", symbol.Text.c_str());
            feature.SetField("point", symbol.Point);
            feature.SetField("elevation", symbol.Elevation);
        });
    }

    void Contour(OGRLayer &layer, std::optional<std::string_view> collection, const GisContour &contour)
    {
        // The vertices go in as they come: a closed contour gets no extra vertex here, its
        // "closed" field alone says so.
        OGRLineString geometry;
        geometry.setNumPoints(static_cast<int>(contour.Vertices.size()));
        int k = 0;
        for (const GisVertex &vertex : contour.Vertices)
            geometry.setPoint(k++, vertex.X, vertex.Y, vertex.Z);
        Put(layer, collection, &geometry, [&](OGRFeature &feature) {
            feature.SetField("level", contour.Level);
            feature.SetField("index", contour.Index ? 1 : 0);
            feature.SetField("closed", contour.Closed ? 1 : 0);
        });
    }

    void Triangle(OGRLayer &layer, std::optional<std::string_view> collection, const GisTriangle &triangle)
    {
        OGRLinearRing ring;
        for (const GisVertex &corner : triangle.Corners)
            ring.addPoint(corner.X, corner.Y, corner.Z);
        // A polygon's ring has to end where it began, so three corners A, B, C become four points
        // A, B, C, A.
        ring.addPoint(triangle.Corners[0].X, triangle.Corners[0].Y, triangle.Corners[0].Z);
        OGRPolygon geometry;
        // addRing takes a copy, so `ring` can stay a local.
        geometry.addRing(&ring);
        Put(layer, collection, &geometry, [&](OGRFeature &feature) {
            feature.SetField("first_point", triangle.Points[0]);
            feature.SetField("second_point", triangle.Points[1]);
            feature.SetField("third_point", triangle.Points[2]);
        });
    }

    void Point(OGRLayer &layer, std::optional<std::string_view> collection, const GisPoint &point)
    {
        OGRPoint geometry(point.At.X, point.At.Y, point.At.Z);
        Put(layer, collection, &geometry, [&](OGRFeature &feature) {
            feature.SetField("point", point.Point);
            feature.SetField("elevation", point.Elevation);
        });
    }

private:
    const std::filesystem::path &output_;
    GdalErrors &errors_;
};

// The coordinate system, X east and Y north whatever the system's own
// axis order. Throws badvalue for a code that PROJ does not know.
OGRSpatialReference SpatialReference(const GisCrs &crs)
{
    OGRSpatialReference srs;
    // Many geographic systems, EPSG:4326 among them, put latitude first by definition; with this
    // order X is longitude there all the same.
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (!crs.Epsg) {
        // An engineering system of the survey's own, in metres.
        srs.SetLocalCS("Τοπικό σύστημα συντεταγμένων");
        // Comes after SetLocalCS, because the unit is attached to the system that call creates.
        srs.SetLinearUnits(SRS_UL_METER, 1.0);
        return srs;
    }
    if (srs.importFromEPSG(*crs.Epsg) != OGRERR_NONE)
        throw Failure::UnknownCrs(GisCrsText(crs));
    return srs;
}

// GDALAllRegister must have run before this, or no driver is found.
Dataset Create(GisWriter &writer, const char *driverName, const std::string &file)
{
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (driver == nullptr)
        writer.Fail();
    // No raster size, no bands and an unknown pixel type: the way GDAL is asked for a dataset of
    // vector layers. It is owned from here on, so a later throw closes it.
    Dataset dataset(driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        writer.Fail();
    return dataset;
}

// Each feature into its layer as the drawing run draws it: the
// GeoPackage's own layers, or the GeoJSON's one collection with the name of
// the layer in each feature.
class LayerSink : public GisSink
{
public:
    // `layers` is indexed like GisLayerNames and owns nothing. With `named` true the layer must
    // have a "layer" field, which Put then sets.
    LayerSink(GisWriter &writer, std::array<OGRLayer *, GisLayerNames.size()> layers, bool named)
        : writer_(writer), layers_(layers), named_(named)
    {
    }
    // The numbers 0 to 6 index both the layer pointers and GisLayerNames, so they must agree with
    // the order of the array in WriteGeoPackage.
    void Segment(const GisLine &line) override { writer_.Line(Layer(0), Name(0), line); }
    void Chain(const GisLine &line) override { writer_.Line(Layer(1), Name(1), line); }
    void Symbol(const GisSymbol &symbol) override { writer_.Symbol(Layer(2), Name(2), symbol, false); }
    void Elevation(const GisSymbol &elevation) override { writer_.Symbol(Layer(3), Name(3), elevation, true); }
    void Point(const GisPoint &point) override { writer_.Point(Layer(4), Name(4), point); }
    void Contour(const GisContour &contour) override { writer_.Contour(Layer(5), Name(5), contour); }
    void Triangle(const GisTriangle &triangle) override { writer_.Triangle(Layer(6), Name(6), triangle); }

private:
    OGRLayer &Layer(size_t k) const { return *layers_[k]; }
    std::optional<std::string_view> Name(size_t k) const
    {
        // Without a name Put leaves out the "layer" field, which the GeoPackage's layers do not
        // have.
        return named_ ? std::optional<std::string_view>(GisLayerNames[k]) : std::nullopt;
    }
    GisWriter &writer_;
    std::array<OGRLayer *, GisLayerNames.size()> layers_;
    bool named_;
};

// Adds one row for each layer, tied to it by table name and geometry column, where QGIS looks for
// styles stored in the file. "update_time" is left unset.
void WriteStyles(GisWriter &writer, GDALDataset &dataset)
{
    OGRLayer &styles = writer.NewLayer(dataset, "layer_styles", nullptr, wkbNone, StyleFields);
    for (std::string_view name : GisLayerNames) {
        // A string_view need not end in a null character, and SetField reads a C string.
        std::string layer(name);
        std::string style = GisLayerStyle(name);
        writer.Put(styles, {}, nullptr, [&](OGRFeature &feature) {
            feature.SetField("f_table_catalog", "");
            feature.SetField("f_table_schema", "");
            feature.SetField("f_table_name", layer.c_str());
            feature.SetField("f_geometry_column", GeometryColumn);
            feature.SetField("styleName", layer.c_str());
            feature.SetField("styleQML", style.c_str());
            feature.SetField("styleSLD", "");
            // QGIS applies a default style by itself when the layer is opened.
            feature.SetField("useAsDefault", 1);
            feature.SetField("description", "Τα χρώματα και τα κείμενα του χάρτη, όπως στην οθόνη");
            feature.SetField("owner", "");
            feature.SetField("ui", "");
        });
    }
}

// The drawing run into a GeoPackage, in one transaction.
void WriteGeoPackage(GisWriter &writer, GDALDataset &dataset, OGRSpatialReference &srs,
                     const std::function<void(GisSink &)> &draw)
{
    // Without a transaction around them, SQLite would commit the inserts one by one, which is slow
    // for large maps. A throw on the way leaves it uncommitted.
    if (dataset.StartTransaction() != OGRERR_NONE)
        writer.Fail();
    // A braced list is evaluated left to right, so the layers are created in this order. LayerSink
    // relies on the same positions: "contours" is sixth, hence Layer(5).
    std::array<OGRLayer *, GisLayerNames.size()> layers{
        &writer.NewLayer(dataset, "segments", &srs, wkbLineString25D, LineFields),
        &writer.NewLayer(dataset, "chains", &srs, wkbLineString25D, LineFields),
        &writer.NewLayer(dataset, "symbols", &srs, wkbPoint25D, SymbolFields),
        &writer.NewLayer(dataset, "elevations", &srs, wkbPoint25D, ElevationFields),
        &writer.NewLayer(dataset, "points", &srs, wkbPoint25D, PointFields),
        &writer.NewLayer(dataset, "contours", &srs, wkbLineString25D, ContourFields),
        &writer.NewLayer(dataset, "triangles", &srs, wkbPolygon25D, TriangleFields)};
    // GDAL makes a layer's table at its first feature; made now, the
    // layers stand in the file in this order, whichever draws first.
    for (OGRLayer *layer : layers)
        if (layer->SyncToDisk() != OGRERR_NONE)
            writer.Fail();
    LayerSink sink(writer, layers, false);
    draw(sink);
    // Still within the transaction, so the layers and their styles are committed together.
    WriteStyles(writer, dataset);
    if (dataset.CommitTransaction() != OGRERR_NONE)
        writer.Fail();
}

void WriteGeoJson(GisWriter &writer, GDALDataset &dataset, OGRSpatialReference &srs,
                  const std::function<void(GisSink &)> &draw)
{
    // RFC 7946: WGS 84, longitude and latitude, through PROJ.
    const char *const options[] = {"RFC7946=YES", nullptr};
    // Points, lines and polygons share this layer, hence wkbUnknown. The driver converts from
    // `srs` to WGS 84, so it needs a system that PROJ can transform; ExportGis refuses a local one
    // beforehand.
    OGRLayer *collection = &writer.NewLayer(dataset, "chartis", &srs, wkbUnknown, CollectionFields, options);
    std::array<OGRLayer *, GisLayerNames.size()> layers{};
    // All seven positions lead to the one collection; the `true` below makes each feature carry
    // its layer's name.
    layers.fill(collection);
    LayerSink sink(writer, layers, true);
    draw(sink);
}

} // namespace

std::optional<GisFormat> GisFormatOf(const std::filesystem::path &path)
{
    // From the last dot on: "a.gpkg.json" gives ".json", and a name without a dot gives an empty
    // ending and so no format. Only A to Z are lowered, whatever the locale: ".GPKG" becomes
    // ".gpkg".
    std::string ending = path.extension().string();
    for (char &c : ending)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (ending == ".gpkg")
        return GisFormat::GeoPackage;
    if (ending == ".geojson" || ending == ".json")
        return GisFormat::GeoJson;
    return std::nullopt;
}

void ExportGis(const Session &session, const std::filesystem::path &database, const std::filesystem::path &mapFile,
               const std::filesystem::path &output, const GisCrs &crs, ScreenSize screen, DrawObserver *watcher)
{
    // An ending that GisFormatOf does not know gives a GeoPackage, under the name as it stands.
    GisFormat format = GisFormatOf(output).value_or(GisFormat::GeoPackage);
    if (format == GisFormat::GeoJson && !crs.Epsg)
        throw Failure::GeoJsonNeedsCrs(output);
    // Made before GDAL is first used, and before the writer and the dataset, so that it outlives
    // both and still hears what GDAL reports as the dataset closes.
    GdalErrors errors;
    GDALAllRegister();
    OGRSpatialReference srs = SpatialReference(crs);
    // A place where the file cannot be written fails before the run; a
    // run that fails leaves the work file, which goes with it, and GDAL's
    // memory file, which goes with the memory folder.
    // The database is only read: a missing one is refused, not made.
    RefuseOutputOverInput(FileRole::GisFile, output, {{FileRole::Database, database}, {FileRole::MapFile, mapFile}});
    WholeFileWriter file(output, FileRole::GisFile);
    GisWriter writer(output, errors);
    // Declared ahead of the dataset's scope, so the dataset is closed before the folder is
    // removed, also on a throw.
    MemoryFolder memory(file.WorkFile());
    bool geoJson = format == GisFormat::GeoJson;
    std::string written = memory.File(geoJson ? "map.geojson" : "map.gpkg");
    {
        Dataset dataset = Create(writer, geoJson ? "GeoJSON" : "GPKG", written);
        // Captures by reference and is called once, by whichever writer is chosen, while
        // everything it refers to is still alive.
        auto draw = [&](GisSink &sink) { DrawGisLayers(session, database, mapFile, screen, sink, watcher); };
        if (geoJson)
            WriteGeoJson(writer, *dataset, srs, draw);
        else
            WriteGeoPackage(writer, *dataset, srs, draw);
        // From here a kept failure can only come from the closing, which has no result of its own
        // to check.
        errors.Clear();
        dataset.reset(); // GDAL writes the rest as it closes
        if (!errors.Last().empty())
            writer.Fail();
    }
    vsi_l_offset length = 0;
    // FALSE leaves the buffer with the memory file: it is not freed here, and has to be written
    // out before `memory` goes.
    GByte *bytes = VSIGetMemFileBuffer(written.c_str(), &length, FALSE);
    if (bytes == nullptr)
        writer.Fail();
    file.Write(std::string_view(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length)));
    // Comes last, when GDAL has closed its file and all the bytes are handed over. A null
    // `watcher` is allowed, and passes null on.
    file.Commit(watcher ? watcher->Watch() : nullptr);
}

} // namespace chartis
