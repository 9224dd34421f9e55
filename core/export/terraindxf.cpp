// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/export/terraindxf.h"

#include <algorithm>

#include "core/terrain/mapterrain.h"

namespace chartis {

namespace {

// Hundredths of a millimetre, as the sheet draws them.
constexpr int32_t ContourWeight = 18;
constexpr int32_t IndexContourWeight = 35;
constexpr int32_t TinWeight = 9;

// Decides whether the index contour layer is declared at all; one index line is enough, and no
// lines at all gives false.
bool HasIndex(const MapTerrain &terrain)
{
    for (const auto &line : terrain.Contours.Lines)
        if (line.Index)
            return true;
    return false;
}

bool HasPlain(const MapTerrain &terrain)
{
    for (const auto &line : terrain.Contours.Lines)
        if (!line.Index)
            return true;
    return false;
}

} // namespace

// Declares a layer only when WriteTerrainDxf will put at least one entity on it, so these
// conditions have to change together with the branches there. A terrain with only index contours
// gets no plain contour layer.
std::vector<DxfLayer> TerrainDxfLayers(const MapTerrain &terrain)
{
    std::vector<DxfLayer> layers;
    if (terrain.Options.Contours && HasPlain(terrain))
        layers.push_back({std::string(ContourLayer), ContourColour, ContourWeight});
    if (terrain.Options.Contours && HasIndex(terrain))
        layers.push_back({std::string(IndexContourLayer), ContourColour, IndexContourWeight});
    if (terrain.Options.Triangles && !terrain.Surface.Triangles.empty())
        layers.push_back({std::string(TinLayer), TriangleColour, TinWeight});
    return layers;
}

// Has to equal the number of times WriteTerrainDxf advances its handle. An open or closed contour
// of 5 points takes 7 (POLYLINE, five VERTEX, SEQEND), a triangle takes 1.
uint64_t TerrainDxfHandles(const MapTerrain &terrain)
{
    uint64_t handles = 0;
    if (terrain.Options.Contours)
        for (const auto &line : terrain.Contours.Lines)
            handles += 2 + line.Count; // the polyline, its vertices, its end
    if (terrain.Options.Triangles)
        handles += terrain.Surface.Triangles.size();
    return handles;
}

void AddTerrainExtents(DxfExtents &extents, const MapTerrain &terrain)
{
    if (terrain.Options.Contours)
        for (const auto &line : terrain.Contours.Lines)
            for (const auto &p : terrain.Contours.PointsOf(line))
                extents.Add(p.X, p.Y, line.Level);
    // Goes through the triangles, not the vertex list, so a vertex that no triangle uses does not
    // widen the extents; a shared one is added once per triangle.
    if (terrain.Options.Triangles)
        for (const auto &c : terrain.Surface.Triangles)
            for (const auto v : c) {
                const auto &vertex = terrain.Surface.Vertices[static_cast<size_t>(v)];
                extents.Add(vertex.X, vertex.Y, vertex.Elevation);
            }
}

// The handle is taken by value and not handed back, so a caller that goes on numbering has to move
// on by TerrainDxfHandles itself.
void WriteTerrainDxf(DxfGroups &out, const MapTerrain &terrain, uint64_t next)
{
    if (terrain.Options.Contours) {
        for (const auto &line : terrain.Contours.Lines) {
            const std::string_view layer = line.Index ? IndexContourLayer : ContourLayer;
            // Kept because the vertices and the SEQEND below name this polyline as their owner,
            // while the polyline itself belongs to the model space.
            const uint64_t polyline = next++;
            BeginDxfEntity(out, "POLYLINE", polyline, ModelSpaceRecord, layer);
            out.Text(100, "AcDb3dPolyline");
            // Tells the reader that vertices follow, up to the SEQEND.
            out.Integer(66, 1);
            out.Point(10, 0, 0, 0);
            // Bit 8 marks the 3D polyline and bit 1 closes it, hence 9.
            out.Integer(70, line.Closed ? 9 : 8); // a 3D polyline, closed or open
            for (const auto &p : terrain.Contours.PointsOf(line)) {
                BeginDxfEntity(out, "VERTEX", next++, polyline, layer);
                out.Text(100, "AcDbVertex");
                out.Text(100, "AcDb3dPolylineVertex");
                out.Point(10, p.X, p.Y, line.Level);
                out.Integer(70, 32); // a vertex of a 3D polyline
            }
            BeginDxfEntity(out, "SEQEND", next++, polyline, layer);
        }
    }
    if (terrain.Options.Triangles) {
        for (const auto &c : terrain.Surface.Triangles) {
            BeginDxfEntity(out, "3DFACE", next++, ModelSpaceRecord, TinLayer);
            out.Text(100, "AcDbFace");
            // A triangle is a face whose fourth corner is its third.
            for (int corner = 0; corner < 4; ++corner) {
                // Corners 0, 1, 2, 3 read c[0], c[1], c[2], c[2], under the group codes 10 to 13.
                const auto &v =
                    terrain.Surface.Vertices[static_cast<size_t>(c[static_cast<size_t>(std::min(corner, 2))])];
                out.Point(10 + corner, v.X, v.Y, v.Elevation);
            }
        }
    }
}

} // namespace chartis
