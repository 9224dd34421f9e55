// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "bench/terrain/terrainhill.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <unordered_map>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

namespace chartis::bench {

// Makes the ground that the terrain benchmarks run on and gives them a yardstick for time and
// result. TerrainHill scatters the points over a square whose side is the square root of their
// number, so that density stays the same at every size. WriteTerrainHill puts such points into a
// text file. FloorTerrain triangulates them with CGAL, cuts each triangle at the levels it spans
// and joins the pieces into lines through a table of edge crossings, returning just the counts.
// None of them keeps state between calls.
std::vector<SurfaceVertex> TerrainHill(int64_t count)
{
    const double side = std::sqrt(static_cast<double>(count));
    // A fixed seed gives the same sequence on each run, so timings and line counts of two runs can
    // be compared.
    std::mt19937_64 random(20261231);
    std::uniform_real_distribution<double> along(0, side);
    std::vector<SurfaceVertex> points;
    points.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        // The two draws stand in one declaration, x before y, which fixes their order; as
        // arguments of one call they could be drawn in either order.
        const double x = along(random), y = along(random);
        const double dx = x - 0.45 * side, dy = y - 0.55 * side;
        // One hill as steep on every size (a quarter of its width high),
        // a long rolling slope over it, and the knolls and hollows of a
        // few metres that real ground has every few tens of metres.
        const double z = 100 + 0.25 * side * std::exp(-(dx * dx + dy * dy) / (0.08 * side * side))
                         + 0.04 * side * std::sin(x / side * 9) * std::cos(y / side * 7)
                         + 2.5 * std::sin(x / 13) * std::cos(y / 17) + 1.2 * std::sin((x + 2 * y) / 9);
        // Centimetres, as a survey gives them.
        points.push_back({static_cast<int32_t>(i % 10000 + 1), 400000 + std::round(x * 1000) / 1000,
                          4420000 + std::round(y * 1000) / 1000, std::round(z * 100) / 100});
    }
    return points;
}

void WriteTerrainHill(const std::filesystem::path &path, const std::vector<SurfaceVertex> &points)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    // A file that cannot be opened is passed over in silence: nothing is written and the caller
    // gets no sign of it.
    if (file == nullptr)
        return;
    for (const auto &p : points)
        std::fprintf(file, "%.3f %.3f %.2f\n", p.X, p.Y, p.Elevation);
    std::fclose(file);
}

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<uint32_t, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<Vb>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;

} // namespace

FloorCount FloorTerrain(const std::vector<SurfaceVertex> &points, double interval)
{
    std::vector<std::pair<Kernel::Point_2, uint32_t>> input;
    input.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        input.emplace_back(Kernel::Point_2(points[i].X, points[i].Y), static_cast<uint32_t>(i));
    Delaunay delaunay;
    delaunay.insert(input.begin(), input.end());
    input = {};

    struct Piece
    {
        double X1, Y1, X2, Y2;
        uint64_t From, To; // the ends' edges and level
        // Index of the piece that goes on from this one's end, -1 where the line stops.
        int64_t Next = -1;
        bool HasPrevious = false;
    };
    std::vector<Piece> pieces;
    std::unordered_map<uint64_t, int64_t> startingAt; // an edge's crossing at a level: the piece that leaves it
    // The smaller index goes first, so the two triangles that share an edge make the same key for
    // its crossing at a level, whichever way round they name the ends.
    auto edgeKey = [](uint32_t a, uint32_t b, int64_t level) {
        const uint64_t lo = std::min(a, b), hi = std::max(a, b);
        return (lo * 0x9E3779B97F4A7C15ULL) ^ (hi * 0xC2B2AE3D27D4EB4FULL) ^ (static_cast<uint64_t>(level) << 1U);
    };
    for (auto f = delaunay.finite_faces_begin(); f != delaunay.finite_faces_end(); ++f) {
        std::array<uint32_t, 3> v{f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()};
        std::array<double, 3> z{points[v[0]].Elevation, points[v[1]].Elevation, points[v[2]].Elevation};
        const double low = std::min({z[0], z[1], z[2]}), high = std::max({z[0], z[1], z[2]});
        // From the first level above the lowest vertex up to the highest vertex, that one
        // included: 100.0 to 102.5 at an interval of 1 gives 101 and 102. Level 100 would cut
        // nothing, as a vertex at the level counts as above.
        for (auto k = static_cast<int64_t>(std::floor(low / interval)) + 1; static_cast<double>(k) * interval <= high;
             ++k) {
            const double h = static_cast<double>(k) * interval;
            std::array<std::pair<double, double>, 2> ends{};
            std::array<uint64_t, 2> keys{};
            int found = 0;
            for (int e = 0; e < 3; ++e) {
                const int a = (e + 1) % 3, b = (e + 2) % 3;
                const bool aUp = z[static_cast<size_t>(a)] >= h, bUp = z[static_cast<size_t>(b)] >= h;
                if (aUp == bUp)
                    continue;
                const auto &lower = points[v[static_cast<size_t>(aUp ? b : a)]];
                const auto &upper = points[v[static_cast<size_t>(aUp ? a : b)]];
                // Measured from the lower end whichever way the edge is walked, so both triangles
                // at the edge compute the same point. From 100.4 to 101.4, level 101 gives t =
                // 0.6.
                const double t = (h - lower.Elevation) / (upper.Elevation - lower.Elevation);
                // CGAL's faces run counterclockwise, so neighbours walk their common edge in
                // opposite directions: what is an end in one is a start in the other, and the
                // pieces chain without being turned round.
                const int slot = aUp ? 1 : 0; // below to above: where the piece starts
                ends[static_cast<size_t>(slot)] = {lower.X + t * (upper.X - lower.X),
                                                   lower.Y + t * (upper.Y - lower.Y)};
                keys[static_cast<size_t>(slot)] = edgeKey(v[static_cast<size_t>(a)], v[static_cast<size_t>(b)], k);
                ++found;
            }
            if (found != 2)
                continue;
            // The size before the push is the index that the new piece gets, so the table must be
            // filled first.
            startingAt.emplace(keys[0], static_cast<int64_t>(pieces.size()));
            pieces.push_back({ends[0].first, ends[0].second, ends[1].first, ends[1].second, keys[0], keys[1]});
        }
    }
    // Join: each piece goes on with the piece that starts where it ends.
    for (auto &piece : pieces) {
        auto next = startingAt.find(piece.To);
        if (next != startingAt.end()) {
            piece.Next = next->second;
            pieces[static_cast<size_t>(next->second)].HasPrevious = true;
        }
    }
    FloorCount count;
    std::vector<bool> used(pieces.size(), false);
    std::vector<std::vector<std::pair<double, double>>> lines;
    auto follow = [&](size_t first) {
        auto &line = lines.emplace_back();
        line.emplace_back(pieces[first].X1, pieces[first].Y1);
        // The test of `used` ends a closed line, whose last piece leads back to the first. A ring
        // of 3 pieces counts 4 points, the first one again at the end.
        for (int64_t at = static_cast<int64_t>(first); at >= 0 && !used[static_cast<size_t>(at)];
             at = pieces[static_cast<size_t>(at)].Next) {
            used[static_cast<size_t>(at)] = true;
            line.emplace_back(pieces[static_cast<size_t>(at)].X2, pieces[static_cast<size_t>(at)].Y2);
        }
        ++count.Lines;
        count.Points += static_cast<int64_t>(line.size());
    };
    // Open lines go first, from their true beginnings. What is left unused after them is closed
    // rings, which may start anywhere; in the other order an open line could be entered in its
    // middle and split in two.
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].HasPrevious)
            follow(i);
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!used[i])
            follow(i);
    return count;
}

} // namespace chartis::bench
