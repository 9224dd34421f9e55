// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/triangulation.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

namespace chartis::terrain {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<uint32_t, Kernel>;
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<int32_t, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Constraints may meet at points and overlap, which needs no new vertex;
// those that cross are kept out beforehand.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure,
                                                       CGAL::No_constraint_intersection_requiring_constructions_tag>;
using Point = Kernel::Point_2;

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

TriangulationOutcome Triangulate(std::span<const double> x, std::span<const double> y,
                                 std::span<const Constraint> constraints, Triangulation &result)
{
    result = {};
    const size_t count = std::min(x.size(), y.size());
    std::vector<std::pair<Point, uint32_t>> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i)
        points.emplace_back(Point(x[i], y[i]), static_cast<uint32_t>(i));
    Cdt cdt;
    cdt.insert(points.begin(), points.end());
    points = {};

    // Which point stands for each vertex: where points repeat, the range
    // insert leaves any of them in the vertex, and the first must count.
    std::vector<uint32_t> standsFor(count);
    for (size_t i = 0; i < count; ++i)
        standsFor[i] = static_cast<uint32_t>(i);
    if (cdt.number_of_vertices() < count) {
        std::unordered_map<PlaceKey, uint32_t, PlaceHash> first;
        first.reserve(count);
        for (size_t i = 0; i < count; ++i)
            standsFor[i] = first.try_emplace(PlaceKey{x[i] + 0.0, y[i] + 0.0}, static_cast<uint32_t>(i)).first->second;
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
            v->info() = standsFor[v->info()];
    }
    if (cdt.number_of_vertices() < 3)
        return TriangulationOutcome::TooFewPoints;
    if (cdt.dimension() < 2)
        return TriangulationOutcome::Collinear;

    // Vertices numbered in the order of their points.
    std::vector<Cdt::Vertex_handle> handleOf(count);
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        handleOf[v->info()] = v;
    result.VertexOfPoint.assign(count, -1);
    result.Vertices.reserve(cdt.number_of_vertices());
    for (size_t i = 0; i < count; ++i) {
        if (standsFor[i] == i && handleOf[i] != Cdt::Vertex_handle()) {
            result.VertexOfPoint[i] = static_cast<int32_t>(result.Vertices.size());
            result.Vertices.push_back(static_cast<uint32_t>(i));
        }
    }
    for (size_t i = 0; i < count; ++i)
        result.VertexOfPoint[i] = result.VertexOfPoint[standsFor[i]];

    for (const auto &constraint : constraints) {
        if (constraint[0] >= count || constraint[1] >= count)
            continue;
        auto from = handleOf[standsFor[constraint[0]]];
        auto to = handleOf[standsFor[constraint[1]]];
        if (from != to)
            cdt.insert_constraint(from, to);
    }

    int32_t next = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        f->info() = next++;
    const auto faces = static_cast<size_t>(next);
    result.Triangles.resize(faces);
    result.Neighbours.resize(faces);
    result.ConstrainedEdges.resize(faces);
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        const auto t = static_cast<size_t>(f->info());
        uint8_t constrained = 0;
        for (int k = 0; k < 3; ++k) {
            const auto corner = static_cast<size_t>(k);
            result.Triangles[t][corner] = result.VertexOfPoint[f->vertex(k)->info()];
            auto across = f->neighbor(k);
            result.Neighbours[t][corner] = cdt.is_infinite(across) ? -1 : across->info();
            if (f->is_constrained(k))
                constrained = static_cast<uint8_t>(constrained | (1U << corner));
        }
        result.ConstrainedEdges[t] = constrained;
    }
    return TriangulationOutcome::Done;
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
