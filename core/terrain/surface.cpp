// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/surface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/text/numbertext.h"

#if CHARTIS_HAVE_TERRAIN
#include "core/terrain/triangulation.h"
#endif

namespace chartis {

namespace {

#if CHARTIS_HAVE_TERRAIN
// The elevation counts too: a point with a good place but no finite elevation cannot carry a
// breakline.
bool Finite(const SurfaceVertex &point)
{
    return std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(point.Elevation);
}

// The points as the triangulation reads them, where they lie.
terrain::PointsView View(std::span<const SurfaceVertex> points)
{
    // The view steps through the structs as if they were an array of doubles, so these checks stop
    // the build if the fields are reordered or the size is no whole number of doubles.
    static_assert(offsetof(SurfaceVertex, Y) - offsetof(SurfaceVertex, X) == sizeof(double));
    static_assert(offsetof(SurfaceVertex, Elevation) - offsetof(SurfaceVertex, X) == 2 * sizeof(double));
    static_assert(sizeof(SurfaceVertex) % sizeof(double) == 0);
    // front() may not be called on an empty span.
    if (points.empty())
        return {};
    // Points into the caller's memory without a copy, so the points must stay in place while the
    // view is used. The stride is counted in doubles, with Y one and the elevation two after X.
    return {&points.front().X, points.size(), sizeof(SurfaceVertex) / sizeof(double), 1, 2};
}

// The breaklines between two finite points in distinct places, and for
// each segment the breakline it is.
struct Segments
{
    std::vector<terrain::Constraint> Ends;
    // Runs parallel to Ends. If breakline 1 of 0, 1, 2 is dropped, this holds 0, 2, and segment 1
    // is breakline 2.
    std::vector<uint32_t> Breakline;
};

Segments SegmentsOf(std::span<const SurfaceVertex> points, std::span<const Breakline> breaklines)
{
    Segments segments;
    for (size_t i = 0; i < breaklines.size(); ++i) {
        const auto &line = breaklines[i];
        // The indices are checked first, as Finite would otherwise read beyond the points.
        if (line.First >= points.size() || line.Second >= points.size() || !Finite(points[line.First])
            || !Finite(points[line.Second]))
            continue;
        const auto &a = points[line.First], &b = points[line.Second];
        if (a.X == b.X && a.Y == b.Y)
            continue;
        segments.Ends.push_back({line.First, line.Second});
        segments.Breakline.push_back(static_cast<uint32_t>(i));
    }
    return segments;
}
#endif

} // namespace

bool SurfaceInThisBuild() noexcept { return CHARTIS_HAVE_TERRAIN != 0; }

std::vector<std::array<uint32_t, 2>> CrossingBreaklines(std::span<const SurfaceVertex> points,
                                                        std::span<const Breakline> breaklines)
{
#if CHARTIS_HAVE_TERRAIN
    const Segments segments = SegmentsOf(points, breaklines);
    auto crossings = terrain::ProperCrossings(View(points), segments.Ends);
    // The crossings come as segment numbers; callers know only the indices of their own list.
    for (auto &pair : crossings)
        pair = {segments.Breakline[pair[0]], segments.Breakline[pair[1]]};
    std::sort(crossings.begin(), crossings.end());
    return crossings;
#else
    (void)points, (void)breaklines;
    return {};
#endif
}

// Drops crossing breaklines, triangulates with the rest as fixed edges, then cuts away the
// triangles beyond the maximum edge and renumbers what stays.
Surface BuildSurface(std::span<const SurfaceVertex> points, std::span<const Breakline> breaklines,
                     const SurfaceSettings &settings)
{
#if CHARTIS_HAVE_TERRAIN
    const Segments segments = SegmentsOf(points, breaklines);
    Surface surface;

    // A breakline that crosses one kept before it is left out: the surface
    // cannot hold both as edges without a vertex of no known elevation.
    auto crossings = terrain::ProperCrossings(View(points), segments.Ends);
    std::vector<bool> leftOut(segments.Ends.size(), false);
    // Sorted by the later segment, so that the fate of pair[0] is settled before it decides on
    // pair[1]. With crossings 0-1 and 1-2, segment 1 goes first, and 2 then stays because nothing
    // kept crosses it. In another order 2 could be lost too.
    std::sort(crossings.begin(), crossings.end(),
              [](const auto &l, const auto &r) { return l[1] != r[1] ? l[1] < r[1] : l[0] < r[0]; });
    for (const auto &pair : crossings) {
        if (!leftOut[pair[0]])
            leftOut[pair[1]] = true;
    }
    std::vector<terrain::Constraint> constraints;
    constraints.reserve(segments.Ends.size());
    for (size_t i = 0; i < segments.Ends.size(); ++i) {
        if (leftOut[i])
            surface.LeftOutBreaklines.push_back(segments.Breakline[i]);
        else
            constraints.push_back(segments.Ends[i]);
    }
    // Every crossing is reported, also one whose earlier line was itself left out, so the later
    // line of a pair here may still be in the surface.
    for (const auto &pair : crossings)
        surface.Crossings.push_back({segments.Breakline[pair[0]], segments.Breakline[pair[1]]});
    std::sort(surface.Crossings.begin(), surface.Crossings.end());
    std::sort(surface.LeftOutBreaklines.begin(), surface.LeftOutBreaklines.end());

    terrain::Triangulation triangulation;
    switch (terrain::Triangulate(View(points), constraints, triangulation)) {
    case terrain::TriangulationOutcome::Done: break;
    case terrain::TriangulationOutcome::TooFewPoints: throw Failure::SurfaceTooFewPoints();
    case terrain::TriangulationOutcome::Collinear: throw Failure::SurfaceOnOneLine();
    }

    // From here on triangles index surface.Vertices, not the caller's points; the triangulation's
    // list leads from one to the other.
    surface.Vertices.reserve(triangulation.Vertices.size());
    for (const uint32_t point : triangulation.Vertices)
        surface.Vertices.push_back(points[point]);
    // Starts from a real vertex, as 0 may lie outside the range. The range covers all vertices,
    // including those whose triangles the outline removes below.
    surface.MinElevation = surface.MaxElevation = surface.Vertices.front().Elevation;
    for (const auto &vertex : surface.Vertices) {
        surface.MinElevation = std::min(surface.MinElevation, vertex.Elevation);
        surface.MaxElevation = std::max(surface.MaxElevation, vertex.Elevation);
    }

    if (settings.MaxEdge > 0) {
        // The outline: every triangle with an edge longer than the maximum goes.
        const double longest = settings.MaxEdge * settings.MaxEdge;
        auto tooLong = [&](const std::array<int32_t, 3> &c) {
            for (size_t k = 0; k < 3; ++k) {
                const auto &a = surface.Vertices[static_cast<size_t>(c[k])];
                const auto &b = surface.Vertices[static_cast<size_t>(c[(k + 1) % 3])];
                const double dx = a.X - b.X, dy = a.Y - b.Y;
                if (dx * dx + dy * dy > longest)
                    return true;
            }
            return false;
        };
        // Old triangle number to new, -1 for one that goes: if the second of four goes, this holds
        // 0, -1, 1, 2. It must be complete before neighbours are rewritten, as a neighbour may
        // come later in the list.
        std::vector<int32_t> renumbered(triangulation.Triangles.size(), -1);
        int32_t next = 0;
        for (size_t t = 0; t < triangulation.Triangles.size(); ++t) {
            if (!tooLong(triangulation.Triangles[t]))
                renumbered[t] = next++;
        }
        surface.TrianglesBeyondMaxEdge = static_cast<int64_t>(triangulation.Triangles.size()) - next;
        if (next == 0)
            throw Failure::SurfaceNoTriangleLeft(NumberText(settings.MaxEdge));
        for (size_t t = 0; t < triangulation.Triangles.size(); ++t) {
            if (renumbered[t] < 0)
                continue;
            auto across = triangulation.Neighbours[t];
            // A neighbour that was removed becomes -1, just like the hull, so the new outline
            // reads as an edge of the surface.
            for (auto &n : across)
                n = n < 0 ? -1 : renumbered[static_cast<size_t>(n)];
            surface.Triangles.push_back(triangulation.Triangles[t]);
            surface.Neighbours.push_back(across);
            // The corners keep their order, so the bits still match their edges.
            surface.BreaklineEdges.push_back(triangulation.ConstrainedEdges[t]);
        }
    } else {
        surface.Triangles = std::move(triangulation.Triangles);
        surface.Neighbours = std::move(triangulation.Neighbours);
        surface.BreaklineEdges = std::move(triangulation.ConstrainedEdges);
    }
    return surface;
#else
    (void)points, (void)breaklines, (void)settings;
    throw Failure::SurfaceNotInThisBuild();
#endif
}

// Builds a grid over the vertices' box in which each cell lists the triangles whose boxes touch
// it. The lists lie end to end in entries_, with start_ marking where each begins. The surface is
// held by reference and must outlive the locator unchanged.
SurfaceLocator::SurfaceLocator(const Surface &surface) : surface_(surface)
{
    // Leaves entries_ empty, which TriangleAt takes as no triangle anywhere.
    if (surface.Triangles.empty())
        return;
    double maxX = surface.Vertices.front().X, maxY = surface.Vertices.front().Y;
    minX_ = maxX;
    minY_ = maxY;
    for (const auto &v : surface.Vertices) {
        minX_ = std::min(minX_, v.X);
        minY_ = std::min(minY_, v.Y);
        maxX = std::max(maxX, v.X);
        maxY = std::max(maxY, v.Y);
    }
    // About two triangles a cell.
    const double area = std::max((maxX - minX_) * (maxY - minY_), 1e-300);
    // For 200 triangles over 100 by 100 m this gives cells of 10 m.
    cell_ = std::sqrt(2 * area / static_cast<double>(surface.Triangles.size()));
    // Written as a negation so that NaN is caught as well.
    if (!(cell_ > 0) || !std::isfinite(cell_))
        cell_ = std::max(maxX - minX_, maxY - minY_) + 1;
    auto cells = [&](double extent) {
        // Clamped while still a double, since converting one too large for int32_t is undefined.
        // The cap also bounds the grid's memory.
        return static_cast<int32_t>(std::clamp(std::floor(extent / cell_) + 1, 1.0, 4096.0));
    };
    columns_ = cells(maxX - minX_);
    rows_ = cells(maxY - minY_);
    // Fits the cells to the whole counts: 100 m at 10 m gives 11 columns of about 9.09 m. The tiny
    // widening keeps a point on the far edge in the last cell; without it the quotient could reach
    // columns_ and TriangleAt would refuse the point.
    cell_ = std::max((maxX - minX_) / columns_, (maxY - minY_) / rows_) * (1 + 1e-12);
    if (!(cell_ > 0))
        cell_ = 1;
    auto column = [&](double x) {
        return std::clamp(static_cast<int32_t>(std::floor((x - minX_) / cell_)), 0, columns_ - 1);
    };
    auto row = [&](double y) {
        return std::clamp(static_cast<int32_t>(std::floor((y - minY_) / cell_)), 0, rows_ - 1);
    };
    const auto cellCount = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    start_.assign(cellCount + 1, 0);
    // Visits every pair of cell and triangle box. It runs twice, to count and to fill, and both
    // runs must visit the same pairs or the lists would overrun.
    auto each = [&](auto &&visit) {
        for (size_t t = 0; t < surface.Triangles.size(); ++t) {
            const auto &c = surface.Triangles[t];
            double x0 = surface.Vertices[static_cast<size_t>(c[0])].X, x1 = x0;
            double y0 = surface.Vertices[static_cast<size_t>(c[0])].Y, y1 = y0;
            for (size_t k = 1; k < 3; ++k) {
                const auto &v = surface.Vertices[static_cast<size_t>(c[k])];
                x0 = std::min(x0, v.X);
                x1 = std::max(x1, v.X);
                y0 = std::min(y0, v.Y);
                y1 = std::max(y1, v.Y);
            }
            for (int32_t r = row(y0); r <= row(y1); ++r)
                for (int32_t q = column(x0); q <= column(x1); ++q)
                    visit(static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(q),
                          static_cast<int32_t>(t));
        }
    };
    // Counts one place ahead so that the running sum turns counts into starts: counts 2, 0, 3
    // become 0, 2, 2, 5.
    each([&](size_t cell, int32_t) { ++start_[cell + 1]; });
    for (size_t i = 0; i < cellCount; ++i)
        start_[i + 1] += start_[i];
    entries_.resize(start_[cellCount]);
    // A write position for each cell, kept apart because start_ must stay as it is for the
    // lookups.
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    each([&](size_t cell, int32_t t) { entries_[next[cell]++] = t; });
}

std::optional<int32_t> SurfaceLocator::TriangleAt(double x, double y) const
{
    if (entries_.empty() || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    // Kept as doubles until the range is checked, so that a point far away is refused before any
    // conversion to an integer.
    const double column = std::floor((x - minX_) / cell_), row = std::floor((y - minY_) / cell_);
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        return std::nullopt;
    const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
    // Entries lie in triangle order, so a point on a shared edge gets the lower-numbered triangle
    // that accepts it.
    for (uint32_t i = start_[cell]; i < start_[cell + 1]; ++i) {
        const int32_t t = entries_[i];
        const auto &c = surface_.Triangles[static_cast<size_t>(t)];
        bool inside = true;
        for (size_t k = 0; k < 3 && inside; ++k) {
            const auto &a = surface_.Vertices[static_cast<size_t>(c[k])];
            const auto &b = surface_.Vertices[static_cast<size_t>(c[(k + 1) % 3])];
            // The corners run counter-clockwise, so a point inside lies left of each edge, and 0
            // means on its line. For (0, 0), (4, 0), (0, 4) the point (1, 1) gives 4, 8 and 4.
            inside = (b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X) >= 0;
        }
        if (inside)
            return t;
    }
    // Reached within the box too, where the outline left a gap or the hull falls short of the box.
    return std::nullopt;
}

// The index is not checked, so it must be one of the surface's triangles. A place outside the
// triangle gets the height of its plane extended.
double ElevationIn(const Surface &surface, int32_t triangle, double x, double y)
{
    const auto &c = surface.Triangles[static_cast<size_t>(triangle)];
    const auto &a = surface.Vertices[static_cast<size_t>(c[0])];
    const auto &b = surface.Vertices[static_cast<size_t>(c[1])];
    const auto &d = surface.Vertices[static_cast<size_t>(c[2])];
    // Barycentric weights of (x, y).
    const double area = (b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X);
    // The area is twice the true one, as are the numerators, so the factor cancels. With corners
    // (0, 0), (4, 0), (0, 4) at 10, 14 and 18 m, the point (1, 1) has both weights 4 / 16 = 0.25
    // and lies at 10 + 1 + 2 = 13 m.
    const double wb = ((x - a.X) * (d.Y - a.Y) - (y - a.Y) * (d.X - a.X)) / area;
    const double wd = ((b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X)) / area;
    return a.Elevation + wb * (b.Elevation - a.Elevation) + wd * (d.Elevation - a.Elevation);
}

} // namespace chartis
