// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/triangulation.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/hilbert_sort.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

namespace chartis::terrain {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
// The vertex's info is the index of its point; UnsetInfo until one is put in it.
struct PointIndex
{
    uint32_t Value = std::numeric_limits<uint32_t>::max();
    operator uint32_t() const noexcept { return Value; }
    PointIndex &operator=(uint32_t value) noexcept
    {
        Value = value;
        return *this;
    }
};
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<PointIndex, Kernel>;
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<int32_t, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Constraints may meet at points and overlap, which needs no new vertex;
// those that cross are kept out beforehand.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure,
                                                       CGAL::No_constraint_intersection_requiring_constructions_tag>;
using DelaunayFaceBase = CGAL::Triangulation_face_base_with_info_2<int32_t, Kernel>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<VertexBase, DelaunayFaceBase>>;
using Point = Kernel::Point_2;
// A vertex's info before a point is put in it.
constexpr uint32_t UnsetInfo = std::numeric_limits<uint32_t>::max();

// X and Y as a key; -0 and +0 are one coordinate.
struct PlaceKey
{
    double X, Y;
    bool operator==(const PlaceKey &other) const noexcept { return X == other.X && Y == other.Y; }
};
struct PlaceHash
{
    size_t operator()(const PlaceKey &key) const noexcept
    {
        return std::hash<double>{}(key.X + 0.0) * 1000003U ^ std::hash<double>{}(key.Y + 0.0);
    }
};

} // namespace

namespace {

// Points in the order of a Hilbert curve through their box's middles
// (CGAL's spatial sort, middle policy), so that each insertion starts its
// walk beside the last.
std::vector<size_t> HilbertOrder(std::span<const Point> points)
{
    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    using Map = CGAL::Pointer_property_map<Point>::const_type;
    using Traits = CGAL::Spatial_sort_traits_adapter_2<Kernel, Map>;
    CGAL::hilbert_sort(order.begin(), order.end(), Traits(CGAL::make_property_map(points.data())),
                       CGAL::Hilbert_sort_middle_policy());
    return order;
}

template <typename Tri> void Export(const Tri &tri, Triangulation &result)
{
    int32_t next = 0;
    for (auto f = tri.finite_faces_begin(); f != tri.finite_faces_end(); ++f)
        f->info() = next++;
    const auto faces = static_cast<size_t>(next);
    result.Triangles.resize(faces);
    result.Neighbours.resize(faces);
    result.ConstrainedEdges.assign(faces, 0);
    for (auto f = tri.finite_faces_begin(); f != tri.finite_faces_end(); ++f) {
        const auto t = static_cast<size_t>(f->info());
        uint8_t constrained = 0;
        for (int k = 0; k < 3; ++k) {
            const auto corner = static_cast<size_t>(k);
            result.Triangles[t][corner] = result.VertexOfPoint[f->vertex(k)->info()];
            auto across = f->neighbor(k);
            result.Neighbours[t][corner] = tri.is_infinite(across) ? -1 : across->info();
            if constexpr (std::is_same_v<Tri, Cdt>) {
                if (f->is_constrained(k))
                    constrained = static_cast<uint8_t>(constrained | (1U << corner));
            }
        }
        result.ConstrainedEdges[t] = constrained;
    }
}

template <typename Tri>
TriangulationOutcome Build(std::span<const double> x, std::span<const double> y,
                           std::span<const Constraint> constraints, Triangulation &result)
{
    const size_t count = std::min(x.size(), y.size());
    Tri tri;
    {
        std::vector<Point> points;
        points.reserve(count);
        for (size_t i = 0; i < count; ++i)
            points.emplace_back(x[i], y[i]);
        typename Tri::Face_handle hint;
        for (const size_t i : HilbertOrder(points)) {
            auto v = tri.insert(points[i], hint);
            // A point in the place of one inserted before returns that vertex.
            const auto index = static_cast<uint32_t>(i);
            if (v->info() == UnsetInfo || index < v->info())
                v->info() = index;
            hint = v->face();
        }
    }
    if (tri.number_of_vertices() < 3)
        return TriangulationOutcome::TooFewPoints;
    if (tri.dimension() < 2)
        return TriangulationOutcome::Collinear;

    // Which point stands for each vertex: the first of those in its place.
    std::vector<int32_t> vertexOf(count, -1);
    for (auto v = tri.finite_vertices_begin(); v != tri.finite_vertices_end(); ++v)
        vertexOf[v->info()] = 0;
    result.Vertices.reserve(tri.number_of_vertices());
    for (size_t i = 0; i < count; ++i) {
        if (vertexOf[i] == 0) {
            vertexOf[i] = static_cast<int32_t>(result.Vertices.size());
            result.Vertices.push_back(static_cast<uint32_t>(i));
        }
    }
    result.VertexOfPoint.assign(count, -1);
    for (size_t i = 0; i < count; ++i)
        result.VertexOfPoint[i] = vertexOf[i];
    if (tri.number_of_vertices() < count) {
        // Points that repeat a place: the vertex of the first one.
        std::unordered_map<PlaceKey, int32_t, PlaceHash> first;
        for (const uint32_t i : result.Vertices)
            first.emplace(PlaceKey{x[i] + 0.0, y[i] + 0.0}, result.VertexOfPoint[i]);
        for (size_t i = 0; i < count; ++i)
            if (result.VertexOfPoint[i] < 0)
                result.VertexOfPoint[i] = first.at(PlaceKey{x[i] + 0.0, y[i] + 0.0});
    }

    if constexpr (std::is_same_v<Tri, Cdt>) {
        std::vector<typename Tri::Vertex_handle> handleOf(result.Vertices.size());
        for (auto v = tri.finite_vertices_begin(); v != tri.finite_vertices_end(); ++v)
            handleOf[static_cast<size_t>(result.VertexOfPoint[v->info()])] = v;
        for (const auto &constraint : constraints) {
            if (constraint[0] >= count || constraint[1] >= count)
                continue;
            const auto from = handleOf[static_cast<size_t>(result.VertexOfPoint[constraint[0]])];
            const auto to = handleOf[static_cast<size_t>(result.VertexOfPoint[constraint[1]])];
            if (from != to)
                tri.insert_constraint(from, to);
        }
    } else {
        (void)constraints;
    }
    Export(tri, result);
    return TriangulationOutcome::Done;
}

} // namespace

TriangulationOutcome Triangulate(std::span<const double> x, std::span<const double> y,
                                 std::span<const Constraint> constraints, Triangulation &result)
{
    result = {};
    // Without constraints the constrained triangulation is the Delaunay
    // triangulation itself, which CGAL builds faster.
    if (constraints.empty())
        return Build<Delaunay>(x, y, constraints, result);
    return Build<Cdt>(x, y, constraints, result);
}

std::vector<std::array<uint32_t, 2>> ProperCrossings(std::span<const double> x, std::span<const double> y,
                                                     std::span<const Constraint> segments)
{
    struct Box
    {
        double MinX, MaxX, MinY, MaxY;
        uint32_t Index;
    };
    const size_t count = std::min(x.size(), y.size());
    std::vector<Box> boxes;
    boxes.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto a = segments[i][0], b = segments[i][1];
        if (a >= count || b >= count)
            continue;
        boxes.push_back({std::min(x[a], x[b]), std::max(x[a], x[b]), std::min(y[a], y[b]), std::max(y[a], y[b]),
                         static_cast<uint32_t>(i)});
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box &l, const Box &r) { return l.MinX < r.MinX; });

    const auto orientation = Kernel().orientation_2_object();
    auto point = [&](uint32_t i) { return Point(x[i], y[i]); };
    std::vector<std::array<uint32_t, 2>> crossings;
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size() && boxes[j].MinX <= boxes[i].MaxX; ++j) {
            if (boxes[j].MinY > boxes[i].MaxY || boxes[j].MaxY < boxes[i].MinY)
                continue;
            const auto &s = segments[boxes[i].Index];
            const auto &t = segments[boxes[j].Index];
            const Point a = point(s[0]), b = point(s[1]), c = point(t[0]), d = point(t[1]);
            const auto abc = orientation(a, b, c), abd = orientation(a, b, d);
            const auto cda = orientation(c, d, a), cdb = orientation(c, d, b);
            if (abc != CGAL::COLLINEAR && abd != CGAL::COLLINEAR && abc != abd && cda != CGAL::COLLINEAR &&
                cdb != CGAL::COLLINEAR && cda != cdb)
                crossings.push_back({std::min(boxes[i].Index, boxes[j].Index), std::max(boxes[i].Index, boxes[j].Index)});
        }
    }
    std::sort(crossings.begin(), crossings.end());
    return crossings;
}

} // namespace chartis::terrain
