// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/hilbert_sort.h>
#include <CGAL/property_map.h>

namespace chartis::terrain {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
// The vertex's info is the index of its point; UnsetInfo until one is put in it.
struct PointIndex
{
    // The default equals UnsetInfo, so a vertex that has just been made is told from one that
    // holds a point's index.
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
using Delaunay =
    CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<VertexBase, DelaunayFaceBase>>;
using Point = Kernel::Point_2;
// A vertex's info before a point is put in it.
constexpr uint32_t UnsetInfo = std::numeric_limits<uint32_t>::max();

// X and Y as a key; -0 and +0 are one coordinate.
struct PlaceKey
{
    double X, Y;
    // Comparing as doubles makes -0 equal +0 and NaN equal to nothing, so a key with a NaN is
    // never found.
    bool operator==(const PlaceKey &other) const noexcept { return X == other.X && Y == other.Y; }
};
struct PlaceHash
{
    size_t operator()(const PlaceKey &key) const noexcept
    {
        // Adding 0.0 turns -0 into +0, so that keys which compare equal also hash equal, as an
        // unordered_map needs. Multiplying X's hash first keeps (1, 2) and (2, 1) from being
        // mirror images with one hash.
        return std::hash<double>{}(key.X + 0.0) * 1000003U ^ std::hash<double>{}(key.Y + 0.0);
    }
};

} // namespace

namespace {

// Points in the order of a Hilbert curve through their box's middles
// (CGAL's spatial sort, middle policy), so that each insertion starts its
// walk beside the last.
void HilbertOrder(std::span<const Point> points, std::vector<size_t> &order)
{
    using Map = CGAL::Pointer_property_map<Point>::const_type;
    using Traits = CGAL::Spatial_sort_traits_adapter_2<Kernel, Map>;
    // The adapter looks each index up in `points`, so only the indices move. Each index in `order`
    // must be below the size of `points`.
    CGAL::hilbert_sort(order.begin(), order.end(), Traits(CGAL::make_property_map(points.data())),
                       CGAL::Hilbert_sort_middle_policy());
}

// Writes the finite faces out as index triples. The vertices' info must already be vertex numbers,
// not point indices, because it is copied straight into Triangles.
template <typename Tri> void Export(const Tri &tri, Triangulation &result)
{
    int32_t next = 0;
    // The numbering needs its own pass: a face's neighbour may come later in the iteration, and
    // its number must exist before it is written into Neighbours.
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
            result.Triangles[t][corner] = static_cast<int32_t>(f->vertex(k)->info().Value);
            // CGAL's neighbor(k) lies across the edge opposite vertex(k), which is the pairing
            // that Neighbours promises. An infinite face got no number above, so it is told as -1.
            auto across = f->neighbor(k);
            result.Neighbours[t][corner] = tri.is_infinite(across) ? -1 : across->info();
            // The Delaunay face has no is_constrained, so the test must vanish at compile time
            // there and the mask stays 0. With edges 0 and 2 constrained the mask is 1 | 4 = 5.
            if constexpr (std::is_same_v<Tri, Cdt>) {
                if (f->is_constrained(k))
                    constrained = static_cast<uint8_t>(constrained | (1U << corner));
            }
        }
        result.ConstrainedEdges[t] = constrained;
    }
}

// Inserts the finite points, numbers the vertices that came of them, maps repeated points to those
// numbers, then adds the constraints and exports. The two early returns come before anything is
// written to `result`.
template <typename Tri>
TriangulationOutcome Build(const PointsView &view, std::span<const Constraint> constraints, Triangulation &result)
{
    const size_t count = view.Count;
    Tri tri;
    {
        // The copied points and their order are needed only for insertion; the block frees them
        // before the tables of the result grow.
        std::vector<Point> points;
        std::vector<size_t> order;
        points.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // Points that are not finite are stored too, so that a position in `points` remains
            // the index in the view; only `order` leaves them out.
            points.emplace_back(view.XOf(i), view.YOf(i));
            if (std::isfinite(view.XOf(i)) && std::isfinite(view.YOf(i)) && std::isfinite(view.ZOf(i)))
                order.push_back(i);
        }
        HilbertOrder(points, order);
        typename Tri::Face_handle hint;
        for (const size_t i : order) {
            auto v = tri.insert(points[i], hint);
            // A point in the place of one inserted before returns that vertex.
            const auto index = static_cast<uint32_t>(i);
            // The curve's order is not the order of the indices, so the smallest index has to be
            // kept by comparison. If 7 and 3 share a place, the info ends as 3 whichever is
            // inserted first.
            if (v->info() == UnsetInfo || index < v->info())
                v->info() = index;
            hint = v->face();
        }
    }
    // This counts distinct places, not points: five points on two places are too few.
    if (tri.number_of_vertices() < 3)
        return TriangulationOutcome::TooFewPoints;
    if (tri.dimension() < 2)
        return TriangulationOutcome::Collinear;

    // Vertices numbered in the order of the points that stand for them,
    // the first of those in each place; from here on a vertex's info is
    // its number.
    result.VertexOfPoint.assign(count, -1);
    // Here 0 is only a mark for a point that stands for a vertex. The next loop reads each mark
    // once, before putting the number in its place, so the number 0 is not mistaken for a mark.
    // With four points where point 2 repeats point 0, Vertices becomes {0, 1, 3} and VertexOfPoint
    // {0, 1, -1, 2}; the repeat gets its 0 further down.
    for (auto v = tri.finite_vertices_begin(); v != tri.finite_vertices_end(); ++v)
        result.VertexOfPoint[v->info()] = 0;
    result.Vertices.reserve(tri.number_of_vertices());
    for (size_t i = 0; i < count; ++i) {
        if (result.VertexOfPoint[i] == 0) {
            result.VertexOfPoint[i] = static_cast<int32_t>(result.Vertices.size());
            result.Vertices.push_back(static_cast<uint32_t>(i));
        }
    }
    // The old info is read as a point index and then overwritten by the vertex number, so this may
    // run only once.
    for (auto v = tri.finite_vertices_begin(); v != tri.finite_vertices_end(); ++v)
        v->info() = static_cast<uint32_t>(result.VertexOfPoint[v->info()]);
    // The counts differ where a point repeats a place or is not finite; otherwise the hash map is
    // not built at all.
    if (tri.number_of_vertices() < count) {
        // Points that repeat a place: the vertex of the first one.
        std::unordered_map<PlaceKey, int32_t, PlaceHash> first;
        for (const uint32_t i : result.Vertices)
            first.emplace(PlaceKey{view.XOf(i) + 0.0, view.YOf(i) + 0.0}, result.VertexOfPoint[i]);
        for (size_t i = 0; i < count; ++i) {
            if (result.VertexOfPoint[i] >= 0)
                continue;
            auto found = first.find(PlaceKey{view.XOf(i) + 0.0, view.YOf(i) + 0.0});
            // A NaN in X or Y matches no key, and an infinite one matches no vertex, since those
            // are finite. Z is not part of the key and needs its own test.
            if (found != first.end() && std::isfinite(view.ZOf(i)))
                result.VertexOfPoint[i] = found->second;
        }
    }

    if constexpr (std::is_same_v<Tri, Cdt>) {
        std::vector<typename Tri::Vertex_handle> handleOf(result.Vertices.size());
        for (auto v = tri.finite_vertices_begin(); v != tri.finite_vertices_end(); ++v)
            handleOf[v->info()] = v;
        for (const auto &constraint : constraints) {
            // The range tests must come first, as they guard the lookups after them. A constraint
            // that names no point, or a point that became no vertex, is left out silently.
            if (constraint[0] >= count || constraint[1] >= count || result.VertexOfPoint[constraint[0]] < 0
                || result.VertexOfPoint[constraint[1]] < 0)
                continue;
            const auto from = handleOf[static_cast<size_t>(result.VertexOfPoint[constraint[0]])];
            const auto to = handleOf[static_cast<size_t>(result.VertexOfPoint[constraint[1]])];
            // Two different points in one place share a vertex, and an edge from a vertex to
            // itself is no constraint.
            if (from != to)
                tri.insert_constraint(from, to);
        }
    } else {
        (void)constraints;
    }
    // The export comes last because inserting a constraint changes faces and their constrained
    // flags.
    Export(tri, result);
    return TriangulationOutcome::Done;
}

} // namespace

TriangulationOutcome Triangulate(const PointsView &points, std::span<const Constraint> constraints,
                                 Triangulation &result)
{
    // Clearing first means that a TooFewPoints or Collinear outcome leaves an empty result, not
    // the tables of an earlier call.
    result = {};
    // Without constraints the constrained triangulation is the Delaunay
    // triangulation itself, which CGAL builds faster.
    if (constraints.empty())
        return Build<Delaunay>(points, constraints, result);
    return Build<Cdt>(points, constraints, result);
}

// Sweeps the segments' boxes from left to right and gives the exact orientation tests only those
// pairs whose boxes meet.
std::vector<std::array<uint32_t, 2>> ProperCrossings(const PointsView &points, std::span<const Constraint> segments)
{
    struct Box
    {
        double MinX, MaxX, MinY, MaxY;
        uint32_t Index;
    };
    const size_t count = points.Count;
    auto x = [&](uint32_t i) { return points.XOf(i); };
    auto y = [&](uint32_t i) { return points.YOf(i); };
    std::vector<Box> boxes;
    boxes.reserve(segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto a = segments[i][0], b = segments[i][1];
        if (a >= count || b >= count)
            continue;
        // The segment's own index travels with its box, because the sort below changes the order
        // and the pairs must name the caller's segments.
        boxes.push_back({std::min(x(a), x(b)), std::max(x(a), x(b)), std::min(y(a), y(b)), std::max(y(a), y(b)),
                         static_cast<uint32_t>(i)});
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box &l, const Box &r) { return l.MinX < r.MinX; });

    const auto orientation = Kernel().orientation_2_object();
    auto point = [&](uint32_t i) { return Point(x(i), y(i)); };
    std::vector<std::array<uint32_t, 2>> crossings;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Boxes are sorted by MinX, so the first one that starts right of box i ends the search:
        // if box i ends at X = 5, one starting at 3 is tested and one at 6 stops the loop.
        for (size_t j = i + 1; j < boxes.size() && boxes[j].MinX <= boxes[i].MaxX; ++j) {
            if (boxes[j].MinY > boxes[i].MaxY || boxes[j].MaxY < boxes[i].MinY)
                continue;
            const auto &s = segments[boxes[i].Index];
            const auto &t = segments[boxes[j].Index];
            const Point a = point(s[0]), b = point(s[1]), c = point(t[0]), d = point(t[1]);
            const auto abc = orientation(a, b, c), abd = orientation(a, b, d);
            const auto cda = orientation(c, d, a), cdb = orientation(c, d, b);
            // Each segment must have the other's ends strictly on opposite sides. (0,0)-(4,4) and
            // (0,4)-(4,0) pass both ways; if the second ended at (2,2), that end would be
            // collinear with the first and the pair would not be told.
            if (abc != CGAL::COLLINEAR && abd != CGAL::COLLINEAR && abc != abd && cda != CGAL::COLLINEAR
                && cdb != CGAL::COLLINEAR && cda != cdb)
                crossings.push_back(
                    {std::min(boxes[i].Index, boxes[j].Index), std::max(boxes[i].Index, boxes[j].Index)});
        }
    }
    // Pairs were found in order of MinX; sorting puts them in order of segment index, so the
    // result does not depend on the sweep.
    std::sort(crossings.begin(), crossings.end());
    return crossings;
}

} // namespace chartis::terrain
