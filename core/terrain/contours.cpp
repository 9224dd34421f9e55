// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/contours.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace chartis {

namespace {

// Indexed by ContourInterval::Decimals without a range check, so Decimals must stay within 0 to 6.
// ReadContourInterval keeps to that by refusing more than six digits after the point.
constexpr std::array<double, 7> PowersOfTen{1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// The edges of a triangle that a level enters and leaves by, for each
// pattern of corners at or above it (bit k: corner k). The edge opposite
// corner j runs counter-clockwise from corner j + 1 to corner j + 2; the
// line enters where that runs from below to above, so that the ground
// above lies on its right, and leaves where it runs from above to below.
struct EdgePair
{
    uint8_t Entry = 0;
    uint8_t Exit = 0;
};
// With only corner 0 above (pattern 1), the edge opposite corner 1 runs from corner 2 up to corner
// 0 and is the entry, and the edge opposite corner 2 runs from corner 0 down to corner 1 and is
// the exit. Patterns 0 and 7 have no crossing and keep zeros that mean nothing, so a lookup must
// come only after at least one corner is known to be below the level and one at or above it.
constexpr std::array<EdgePair, 8> EdgesOf = [] {
    std::array<EdgePair, 8> table{};
    for (unsigned pattern = 1; pattern < 7; ++pattern) {
        for (unsigned j = 0; j < 3; ++j) {
            const bool from = ((pattern >> ((j + 1) % 3)) & 1U) != 0;
            const bool to = ((pattern >> ((j + 2) % 3)) & 1U) != 0;
            if (!from && to)
                table[pattern].Entry = static_cast<uint8_t>(j);
            if (from && !to)
                table[pattern].Exit = static_cast<uint8_t>(j);
        }
    }
    return table;
}();

bool Finite(double value) { return std::isfinite(value); }

// The levels of a set of contours: k from First to First + Count - 1, and
// for every vertex the count of levels at or below it less one (Below[v]
// = the highest k - First with Level(k) <= elevation; -1 below them all).
// "At or above level k" is then Below[v] >= k - First, in integers.
struct LevelTable
{
    int64_t First = 0;
    int64_t Count = 0;
    std::vector<int32_t> Below;
};

// The rounded quotient is only a first guess, and the two loops settle it against Level(k), the
// value that contours are drawn at. With an interval of 0.1 and z = 0.3 the quotient is
// 2.9999999999999996, so k starts at 2 and the second loop raises it to 3. The quotient must be
// finite and fit an int64_t, which callers check beforehand.
int64_t HighestLevelAtOrBelow(const ContourInterval &interval, double z)
{
    auto k = static_cast<int64_t>(std::floor(z / interval.Metres()));
    while (interval.Level(k) > z)
        --k;
    while (interval.Level(k + 1) <= z)
        ++k;
    return k;
}

LevelTable MakeLevels(const Surface &surface, const ContourInterval &interval)
{
    LevelTable table;
    if (surface.Vertices.empty())
        return table;
    const double metres = interval.Metres();
    const double low = surface.MinElevation / metres, high = surface.MaxElevation / metres;
    // k * Units must stay exact in a double.
    constexpr double exact = 9.0e15;
    // This has to come before HighestLevelAtOrBelow, whose cast to an integer needs a finite
    // quotient in range. The 2.0 of slack leaves cases near the limit to the exact count below,
    // since the difference of two rounded quotients is not a level count.
    if (!Finite(low) || !Finite(high) || std::fabs(low) * static_cast<double>(interval.Units) > exact
        || std::fabs(high) * static_cast<double>(interval.Units) > exact || high - low > MostContourLevels + 2.0)
        throw Failure::TooManyContourLevels(ContourIntervalText(interval), MostContourLevels);
    const int64_t lowest = HighestLevelAtOrBelow(interval, surface.MinElevation);
    const int64_t highest = HighestLevelAtOrBelow(interval, surface.MaxElevation);
    // The lowest level at or above the lowest point.
    table.First = interval.Level(lowest) == surface.MinElevation ? lowest : lowest + 1;
    // With an interval of 5, ground from 11 to 14 gives First = 3 and highest = 2, so Count is 0.
    // Ground from 10 to 14 gives First = 2 and Count = 1, but that level is the lowest point
    // itself: every corner is at or above it, so it is counted and no line is drawn for it.
    table.Count = std::max<int64_t>(highest - table.First + 1, 0);
    if (table.Count > MostContourLevels)
        throw Failure::TooManyContourLevels(ContourIntervalText(interval), MostContourLevels);
    // Parallel to Surface::Vertices. As long as MinElevation and MaxElevation bound the vertices,
    // entries run from -1 to Count - 1, and the tracing code relies on that when it uses them as
    // level indices.
    table.Below.resize(surface.Vertices.size());
    for (size_t v = 0; v < surface.Vertices.size(); ++v)
        table.Below[v] = static_cast<int32_t>(HighestLevelAtOrBelow(interval, surface.Vertices[v].Elevation)
                                              - table.First);
    return table;
}

// Drops repeated points and turns back spikes (a, b, a becomes a), which a
// line makes where it runs through a vertex at its level or along a
// ridge at its level; a closed line the same round its join. Returns the
// points left.
size_t CleanLine(std::vector<ContourPoint> &points, size_t first, bool closed)
{
    auto same = [](const ContourPoint &a, const ContourPoint &b) { return a.X == b.X && a.Y == b.Y; };
    // The line is compacted in place: `end` is where the next kept point goes and never passes the
    // read position i, so no unread point is overwritten.
    size_t end = first;
    for (size_t i = first; i < points.size(); ++i) {
        const auto p = points[i];
        if (end > first && same(points[end - 1], p))
            continue;
        // The incoming point equals the one before the last, so the last is the tip of a spike.
        // Dropping only the tip lets longer spikes unwind: a, b, c, b, a shrinks to a, b and then
        // to a.
        if (end - first >= 2 && same(points[end - 2], p)) {
            --end;
            continue;
        }
        points[end++] = p;
    }
    if (closed) {
        // Each removal can bring a new repeat or spike to the join, so the checks run until
        // nothing changes. The first branch removes the last point, either as a repeat of the
        // first or as a spike tip just before such a repeat.
        for (bool changed = true; changed && end - first >= 2;) {
            changed = false;
            if (same(points[end - 1], points[first]) || (end - first >= 3 && same(points[end - 2], points[first]))) {
                --end;
                changed = true;
            } else if (end - first >= 3 && same(points[end - 1], points[first + 1])) {
                // Here the first point is itself the tip, with equal points on both sides of it
                // round the join. Shifting the rest down by one removes it, and the next pass then
                // finds the last point equal to the new first one.
                std::move(points.begin() + static_cast<std::ptrdiff_t>(first + 1),
                          points.begin() + static_cast<std::ptrdiff_t>(end),
                          points.begin() + static_cast<std::ptrdiff_t>(first));
                --end;
                changed = true;
            }
        }
    }
    // Everything after the kept points is cut off, so the line being cleaned must be the last one
    // in the array.
    points.resize(end);
    return end - first;
}

bool SamePoint(const ContourPoint &a, const ContourPoint &b) { return a.X == b.X && a.Y == b.Y; }

// A segment whichever way it runs.
std::array<double, 4> EdgeKey(ContourPoint a, ContourPoint b)
{
    // Ordering the ends by X and then Y gives both directions the same key. Keys are compared
    // exactly, which works for edges at the level because CrossEdge returns the vertex's own
    // coordinates there.
    if (std::tie(b.X, b.Y) < std::tie(a.X, a.Y))
        std::swap(a, b);
    return {a.X, a.Y, b.X, b.Y};
}

// Where ground at a level has no extent and reaches beyond one line (a
// ridge at the level running to the edge of the surface, from both sides
// of it), two lines run along the same edges in opposite directions. The
// segments that appear twice go, and what is left of the level's lines
// (from `firstLine` on, the last in Points) is joined up again. Rare: only
// levels with segments along edges come here.
void DropDoubledSegments(Contours &contours, size_t firstLine)
{
    if (firstLine >= contours.Lines.size())
        return;
    using Key = std::array<double, 4>;
    const auto key = EdgeKey;
    struct Piece
    {
        ContourPoint A, B;
        bool Used = false;
    };
    std::vector<Piece> pieces;
    // The lines from firstLine on share one level, so the first one's height and index flag serve
    // for all that are rebuilt. They are read now because the resizes further down remove these
    // lines.
    const double level = contours.Lines[firstLine].Level;
    const bool index = contours.Lines[firstLine].Index;
    const size_t firstPoint = contours.Lines[firstLine].First;
    for (size_t l = firstLine; l < contours.Lines.size(); ++l) {
        const auto points = contours.PointsOf(contours.Lines[l]);
        for (size_t i = 0; i + 1 < points.size(); ++i)
            pieces.push_back({points[i], points[i + 1]});
        // A closed line is stored without repeating its first point, so its last side has to be
        // added here.
        if (contours.Lines[l].Closed)
            pieces.push_back({points.back(), points.front()});
    }
    std::map<Key, size_t> count;
    for (const auto &piece : pieces)
        ++count[key(piece.A, piece.B)];
    // A segment twice, in both directions, is the same edge seen from both
    // sides: neither is a border.
    std::map<Key, size_t> dropped;
    // Segments are removed in pairs, so an odd one out survives. For a segment found three times
    // the limit is 3 - 1 = 2: the running count passes 0 and 1, which are dropped, and stops at 2,
    // which is kept.
    std::erase_if(pieces, [&](const Piece &piece) {
        const auto k = key(piece.A, piece.B);
        const size_t times = count[k];
        if (times < 2)
            return false;
        return dropped[k]++ < times - times % 2;
    });
    std::map<std::pair<double, double>, std::vector<size_t>> startingAt;
    std::map<std::pair<double, double>, size_t> endingAt;
    for (size_t i = 0; i < pieces.size(); ++i) {
        startingAt[{pieces[i].A.X, pieces[i].A.Y}].push_back(i);
        ++endingAt[{pieces[i].B.X, pieces[i].B.Y}];
    }
    // The pieces hold copies of their points, so the level's old lines can be cut off before the
    // chains write new ones in their place.
    contours.Lines.resize(firstLine);
    contours.Points.resize(firstPoint);
    // Appends one line by going from each piece to an unused one that starts exactly where it
    // ends, until there is none.
    auto chain = [&](size_t first, bool open) {
        const size_t begin = contours.Points.size();
        contours.Points.push_back(pieces[first].A);
        size_t at = first;
        for (;;) {
            pieces[at].Used = true;
            contours.Points.push_back(pieces[at].B);
            auto &next = startingAt[{pieces[at].B.X, pieces[at].B.Y}];
            // The piece that a chain begins with is never taken out of its start list, so used
            // entries have to be cleared before one is picked. Looking up a point where no piece
            // starts makes an empty list, and that ends the chain.
            std::erase_if(next, [&](size_t i) { return pieces[i].Used; });
            if (next.empty())
                break;
            at = next.back();
            next.pop_back();
        }
        const bool closed = !open && SamePoint(contours.Points[begin], contours.Points.back());
        if (closed)
            contours.Points.pop_back();
        const size_t kept = CleanLine(contours.Points, begin, closed);
        // Fewer points than this enclose nothing or have no length. Their points are cut off again
        // so that Points holds only what the lines refer to.
        if (kept >= (closed ? 3U : 2U))
            contours.Lines.push_back({level, index, closed, begin, kept});
        else
            contours.Points.resize(begin);
    };
    // Chains begin first at points where no piece ends. Starting part way along an open line would
    // leave its earlier part as a separate line.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].Used && endingAt.find({pieces[i].A.X, pieces[i].A.Y}) == endingAt.end())
            chain(i, true);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].Used)
            chain(i, false);
    }
}

} // namespace

// This is already rounded for intervals such as 0.1, so it serves for estimates and ratios.
// Heights that are compared with elevations come from Level().
double ContourInterval::Metres() const
{
    return static_cast<double>(Units) / PowersOfTen[static_cast<size_t>(Decimals)];
}

// Multiplying by Metres() would give 3 * 0.1 = 0.30000000000000004, where 3 / 10 gives 0.3, and an
// elevation entered as 0.3 would then miss its level. The product k * Units must stay exact in a
// double, which MakeLevels checks for the levels it covers.
double ContourInterval::Level(int64_t k) const
{
    // An exact integer divided once: the double nearest the decimal value.
    return static_cast<double>(k * Units) / PowersOfTen[static_cast<size_t>(Decimals)];
}

// Takes plain decimal digits with an optional point, and spaces round them. ".5" is accepted,
// while "5.", signs, exponents and a decimal comma are refused.
std::optional<ContourInterval> ReadContourInterval(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Seven digits before the point and six after make at most thirteen, so the number built from
    // them cannot overflow an int64_t.
    if ((whole.empty() && fraction.empty()) || fraction.size() > 6 || whole.size() > 7)
        return std::nullopt;
    auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(fraction) || (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    int64_t units = 0;
    for (char c : whole)
        units = units * 10 + (c - '0');
    for (char c : fraction)
        units = units * 10 + (c - '0');
    auto decimals = static_cast<int32_t>(fraction.size());
    // Trailing zeros go so that equal intervals have equal fields: "2.50" is read as 250 with 2
    // decimals and becomes 25 with 1, the same as "2.5". A zero interval ends with units of 0 and
    // is refused below.
    while (decimals > 0 && units % 10 == 0) {
        units /= 10;
        --decimals;
    }
    ContourInterval interval{units, decimals};
    if (units <= 0 || interval.Metres() > 1e6)
        return std::nullopt;
    return interval;
}

std::string ContourIntervalText(const ContourInterval &interval)
{
    std::string digits = std::to_string(interval.Units);
    const auto decimals = static_cast<size_t>(interval.Decimals);
    if (decimals == 0)
        return digits;
    // Pads with zeros until one digit stands before the point: 25 with 2 decimals becomes "025"
    // and then "0.25". The padding counts on Units not being negative, since a minus sign would be
    // taken for a digit.
    if (digits.size() <= decimals)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
    return digits;
}

ContourInterval DefaultContourInterval(double minElevation, double maxElevation)
{
    constexpr std::array<ContourInterval, 12> Round{
        {{1, 1}, {2, 1}, {25, 2}, {5, 1}, {1, 0}, {2, 0}, {25, 1}, {5, 0}, {10, 0}, {20, 0}, {25, 0}, {50, 0}}};
    if (!Finite(minElevation) || !Finite(maxElevation))
        return Round.back();
    // The intervals rise, so the first one with at most 30 levels is the finest that fits. For
    // ground from 100 to 160, an interval of 2 gives 80 - 50 + 1 = 31 levels and 2.5 gives 64 - 40
    // + 1 = 25, so 2.5 is chosen. If even 50 gives too many, 50 is used.
    for (const auto &interval : Round) {
        const double metres = interval.Metres();
        const double levels = std::floor(maxElevation / metres) - std::ceil(minElevation / metres) + 1;
        if (levels <= 30)
            return interval;
    }
    return Round.back();
}

// One end must be below the level and the other at or above it. The calculation runs from the
// lower to the upper end whichever is passed first, so two triangles sharing an edge get exactly
// the same point, which the comparisons of points and edge keys depend on.
EdgeCrossing CrossEdge(const Surface &surface, int32_t a, int32_t b, double level)
{
    const auto &va = surface.Vertices[static_cast<size_t>(a)];
    const auto &vb = surface.Vertices[static_cast<size_t>(b)];
    const bool aLower = va.Elevation < level;
    const auto &lower = aLower ? va : vb;
    const auto &upper = aLower ? vb : va;
    EdgeCrossing crossing;
    crossing.Lower = aLower ? a : b;
    crossing.Upper = aLower ? b : a;
    // Copying the vertex avoids the rounding of the interpolation, so all edges that meet at a
    // vertex on the level give identical coordinates. Callers take a Fraction of 1 as the sign of
    // a crossing at a vertex.
    if (upper.Elevation == level) {
        crossing.Fraction = 1;
        crossing.X = upper.X;
        crossing.Y = upper.Y;
        return crossing;
    }
    // Between elevations of 10 and 14, level 11 lies at (11 - 10) / (14 - 10) = 0.25 of the way up
    // from the lower end.
    crossing.Fraction = (level - lower.Elevation) / (upper.Elevation - lower.Elevation);
    crossing.X = lower.X + crossing.Fraction * (upper.X - lower.X);
    crossing.Y = lower.Y + crossing.Fraction * (upper.Y - lower.Y);
    return crossing;
}

Contours TraceContours(const Surface &surface, const ContourSettings &settings,
                       const std::function<void(int64_t level, int64_t levels)> &levelDone)
{
    Contours contours;
    contours.Settings = settings;
    const LevelTable levels = MakeLevels(surface, settings.Interval);
    contours.Levels = levels.Count;
    if (levels.Count == 0 || surface.Triangles.empty())
        return contours;

    // The triangles each level crosses, level by level: a triangle is
    // crossed by the levels above its lowest corner up to its highest.
    const size_t triangles = surface.Triangles.size();
    const auto levelCount = static_cast<size_t>(levels.Count);
    std::vector<uint32_t> start(levelCount + 1, 0);
    // The first and last level index that crosses a triangle. Corners with Below of -1, 1 and 2
    // give 0 to 2, and a flat triangle gives an empty range because its low is one more than its
    // high.
    auto range = [&](size_t t) {
        const auto &c = surface.Triangles[t];
        const int32_t b0 = levels.Below[static_cast<size_t>(c[0])];
        const int32_t b1 = levels.Below[static_cast<size_t>(c[1])];
        const int32_t b2 = levels.Below[static_cast<size_t>(c[2])];
        return std::pair<int32_t, int32_t>(std::min({b0, b1, b2}) + 1, std::max({b0, b1, b2}));
    };
    // A counting sort by level: the first pass counts triangles one slot ahead, the running sum
    // turns the counts into offsets, and the second pass fills them in. Level k then owns
    // crossed[start[k]] up to, but not including, crossed[start[k + 1]].
    for (size_t t = 0; t < triangles; ++t) {
        const auto [low, high] = range(t);
        for (int32_t k = low; k <= high; ++k)
            ++start[static_cast<size_t>(k) + 1];
    }
    for (size_t k = 0; k < levelCount; ++k)
        start[k + 1] += start[k];
    std::vector<int32_t> crossed(start[levelCount]);
    {
        // A separate copy moves forward as the slots fill, because `start` is needed unchanged
        // when the levels are traced.
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (size_t t = 0; t < triangles; ++t) {
            const auto [low, high] = range(t);
            for (int32_t k = low; k <= high; ++k)
                crossed[next[static_cast<size_t>(k)]++] = static_cast<int32_t>(t);
        }
    }
    contours.Points.reserve(crossed.size() + crossed.size() / 8);

    // Holds the last level at which a triangle was passed through. Levels are handled in rising
    // order and a triangle carries at most one segment of each, so the array needs no clearing
    // between levels.
    std::vector<int32_t> visited(triangles, -1);
    std::vector<std::array<double, 4>> alongEdges;
    for (size_t level = 0; level < levelCount; ++level) {
        const auto k = static_cast<int32_t>(level);
        const int64_t number = levels.First + k;
        const double height = settings.Interval.Level(number);
        const bool index = settings.IndexEvery > 0 && number % settings.IndexEvery == 0;
        auto pattern = [&](int32_t t) {
            const auto &c = surface.Triangles[static_cast<size_t>(t)];
            return static_cast<unsigned>(levels.Below[static_cast<size_t>(c[0])] >= k)
                   | static_cast<unsigned>(levels.Below[static_cast<size_t>(c[1])] >= k) << 1U
                   | static_cast<unsigned>(levels.Below[static_cast<size_t>(c[2])] >= k) << 2U;
        };
        alongEdges.clear(); // segments along an edge with both ends at the level
        auto crossing = [&](int32_t t, int edge, bool &atVertex) {
            const auto &c = surface.Triangles[static_cast<size_t>(t)];
            const auto e = static_cast<size_t>(edge);
            const auto p = CrossEdge(surface, c[(e + 1) % 3], c[(e + 2) % 3], height);
            atVertex = p.Fraction == 1;
            return ContourPoint{p.X, p.Y};
        };
        // Traces one line from a triangle onwards, through the exit edge into the neighbour each
        // time. Only the first entry point is stored, since each later entry is the exit point
        // already added.
        auto follow = [&](int32_t first) {
            const size_t begin = contours.Points.size();
            int32_t t = first;
            auto edges = EdgesOf[pattern(t)];
            bool entryAtVertex = false, exitAtVertex = false;
            contours.Points.push_back(crossing(t, edges.Entry, entryAtVertex));
            bool closed = false;
            for (;;) {
                visited[static_cast<size_t>(t)] = k;
                contours.Points.push_back(crossing(t, edges.Exit, exitAtVertex));
                // Both crossings at vertices, and at different ones, mean that the segment lies
                // along an edge at the level. Such an edge may be run along from its other side
                // too, so its key is noted for the check after all lines of the level.
                if (entryAtVertex && exitAtVertex
                    && !SamePoint(contours.Points[contours.Points.size() - 2], contours.Points.back()))
                    alongEdges.push_back(EdgeKey(contours.Points[contours.Points.size() - 2], contours.Points.back()));
                entryAtVertex = exitAtVertex;
                // Neighbours is indexed by the opposite corner, like the edges in EdgesOf. The
                // shared edge runs the other way round in the neighbour, so this triangle's exit
                // is that one's entry and the line keeps its direction.
                const int32_t across = surface.Neighbours[static_cast<size_t>(t)][static_cast<size_t>(edges.Exit)];
                if (across < 0)
                    break;
                if (across == first) {
                    contours.Points.pop_back(); // the first point again
                    closed = true;
                    break;
                }
                // Stops at a triangle already used at this level other than the starting one, so
                // the loop ends even if the neighbour links do not lead back to the start.
                if (visited[static_cast<size_t>(across)] == k)
                    break;
                t = across;
                edges = EdgesOf[pattern(t)];
            }
            const size_t count = CleanLine(contours.Points, begin, closed);
            // A summit exactly at the level is crossed only at its own vertex by the triangles
            // round it, so its line shrinks to a single point and is discarded here.
            if (count >= (closed ? 3U : 2U))
                contours.Lines.push_back({height, index, closed, begin, count});
            else
                contours.Points.resize(begin);
        };
        const size_t levelLines = contours.Lines.size();
        const auto begin = crossed.begin() + start[level], end = crossed.begin() + start[level + 1];
        // Lines that begin at the edge of the surface first, then the closed ones.
        for (auto it = begin; it != end; ++it) {
            const int32_t t = *it;
            if (visited[static_cast<size_t>(t)] != k
                && surface.Neighbours[static_cast<size_t>(t)][static_cast<size_t>(EdgesOf[pattern(t)].Entry)] < 0)
                follow(t);
        }
        // What the first pass left has no open end to begin from. In the opposite order, an open
        // line could be picked up in the middle and come out in two parts.
        for (auto it = begin; it != end; ++it) {
            if (visited[static_cast<size_t>(*it)] != k)
                follow(*it);
        }
        // Only an edge run along from both sides can appear twice.
        std::sort(alongEdges.begin(), alongEdges.end());
        if (std::adjacent_find(alongEdges.begin(), alongEdges.end()) != alongEdges.end())
            DropDoubledSegments(contours, levelLines);
        // The callback may be empty. It gets a count from 1 up to the number of levels, and is not
        // called at all when the function returns early for want of levels or triangles.
        if (levelDone)
            levelDone(static_cast<int64_t>(level) + 1, levels.Count);
    }
    return contours;
}

// Works from the three elevations alone, without a LevelTable. A level that only touches the
// highest corner still gets a row, with both crossings at that corner, whereas StepContours leaves
// such a piece out.
std::vector<TriangleLevel> TriangleWorking(const Surface &surface, int32_t triangle, const ContourSettings &settings)
{
    std::vector<TriangleLevel> working;
    const auto &c = surface.Triangles[static_cast<size_t>(triangle)];
    std::array<double, 3> z{};
    for (size_t i = 0; i < 3; ++i)
        z[i] = surface.Vertices[static_cast<size_t>(c[i])].Elevation;
    const auto &interval = settings.Interval;
    const double low = *std::min_element(z.begin(), z.end()), high = *std::max_element(z.begin(), z.end());
    if (!Finite(low / interval.Metres()) || !Finite(high / interval.Metres())
        || (high - low) / interval.Metres() > MostContourLevels)
        throw Failure::TooManyContourLevels(ContourIntervalText(interval), MostContourLevels);
    // Starting one above the level at or below the lowest corner ensures that this corner is below
    // each level and the highest is not, as EdgesOf needs. Corners at 10, 12 and 15 with an
    // interval of 5 give level 15 only, and a flat triangle gives no rows.
    for (int64_t k = HighestLevelAtOrBelow(interval, low) + 1; k <= HighestLevelAtOrBelow(interval, high); ++k) {
        const double level = interval.Level(k);
        unsigned pattern = 0;
        for (unsigned i = 0; i < 3; ++i)
            pattern |= static_cast<unsigned>(z[i] >= level) << i;
        const auto edges = EdgesOf[pattern];
        TriangleLevel row;
        row.Level = level;
        row.Index = settings.IndexEvery > 0 && k % settings.IndexEvery == 0;
        for (size_t i = 0; i < 2; ++i) {
            const auto e = static_cast<size_t>(i == 0 ? edges.Entry : edges.Exit);
            row.Crossings[i] = CrossEdge(surface, c[(e + 1) % 3], c[(e + 2) % 3], level);
        }
        working.push_back(row);
    }
    return working;
}

ContourSteps StepContours(const Surface &surface, const ContourSettings &settings)
{
    ContourSteps steps;
    steps.Settings = settings;
    const LevelTable levels = MakeLevels(surface, settings.Interval);
    steps.Levels = levels.Count;
    const size_t triangles = surface.Triangles.size();

    // Reading order: rows of the usual triangle's height from the top,
    // each from the left, by the triangles' centroids.
    {
        double area = 0, top = -std::numeric_limits<double>::infinity();
        std::vector<std::array<double, 2>> centroids(triangles);
        for (size_t t = 0; t < triangles; ++t) {
            const auto &c = surface.Triangles[t];
            const auto &a = surface.Vertices[static_cast<size_t>(c[0])];
            const auto &b = surface.Vertices[static_cast<size_t>(c[1])];
            const auto &d = surface.Vertices[static_cast<size_t>(c[2])];
            area += std::fabs((b.X - a.X) * (d.Y - a.Y) - (d.X - a.X) * (b.Y - a.Y)) / 2;
            top = std::max({top, a.Y, b.Y, d.Y});
            centroids[t] = {(a.X + b.X + d.X) / 3, (a.Y + b.Y + d.Y) / 3};
        }
        // The height of a right triangle with equal legs and the mean area: a mean of 50 gives
        // rows of 10. Without triangles the value is 1, which avoids dividing by zero.
        const double height = triangles > 0 ? std::sqrt(2 * area / static_cast<double>(triangles)) : 1;
        std::vector<std::pair<int64_t, double>> keys(triangles);
        for (size_t t = 0; t < triangles; ++t) {
            // If all triangles have no area, the height is 0 and everything falls into one row,
            // ordered by X. The clamp keeps the row within what the cast to int64_t can hold.
            const double row = height > 0 && Finite(height) ? std::floor((top - centroids[t][1]) / height) : 0;
            keys[t] = {static_cast<int64_t>(std::clamp(row, 0.0, 1e15)), centroids[t][0]};
        }
        steps.Order.resize(triangles);
        for (size_t t = 0; t < triangles; ++t)
            steps.Order[t] = static_cast<int32_t>(t);
        // The triangle's own number breaks ties, so equal centroids always come out in the same
        // order.
        std::sort(steps.Order.begin(), steps.Order.end(), [&](int32_t a, int32_t b) {
            return std::tie(keys[static_cast<size_t>(a)], a) < std::tie(keys[static_cast<size_t>(b)], b);
        });
    }

    // Each triangle's pieces; those along an edge with both ends at the
    // level are noted, for the edges drawn from both sides.
    struct AlongEdge
    {
        int64_t Level = 0;
        std::array<double, 4> Key{};
        size_t Piece = 0;
        bool operator<(const AlongEdge &other) const
        {
            return std::tie(Level, Key, Piece) < std::tie(other.Level, other.Key, other.Piece);
        }
    };
    std::vector<AlongEdge> along;
    steps.FirstPiece.reserve(triangles + 1);
    for (const int32_t t : steps.Order) {
        // Added for every triangle, even one without pieces, so that step s owns the pieces from
        // FirstPiece[s] up to FirstPiece[s + 1]. The extra entry after the loop closes the last
        // step.
        steps.FirstPiece.push_back(steps.Pieces.size());
        if (levels.Count == 0)
            continue;
        const auto &c = surface.Triangles[static_cast<size_t>(t)];
        std::array<int32_t, 3> below{};
        for (size_t i = 0; i < 3; ++i)
            below[i] = levels.Below[static_cast<size_t>(c[i])];
        const int32_t low = std::min({below[0], below[1], below[2]}) + 1;
        const int32_t high = std::max({below[0], below[1], below[2]});
        for (int32_t k = low; k <= high; ++k) {
            const unsigned pattern = static_cast<unsigned>(below[0] >= k) | static_cast<unsigned>(below[1] >= k) << 1U
                                     | static_cast<unsigned>(below[2] >= k) << 2U;
            const int64_t number = levels.First + k;
            const double height = settings.Interval.Level(number);
            const auto cross = [&](uint8_t edge) {
                return CrossEdge(surface, c[(edge + 1U) % 3], c[(edge + 2U) % 3], height);
            };
            const EdgeCrossing entry = cross(EdgesOf[pattern].Entry), exit = cross(EdgesOf[pattern].Exit);
            const ContourPoint from{entry.X, entry.Y}, to{exit.X, exit.Y};
            if (SamePoint(from, to))
                continue;
            // The size before the push is the index that the new piece is about to get, so this
            // must stay ahead of the push below.
            if (entry.Fraction == 1 && exit.Fraction == 1)
                along.push_back({number, EdgeKey(from, to), steps.Pieces.size()});
            steps.Pieces.push_back({height, settings.IndexEvery > 0 && number % settings.IndexEvery == 0, from, to});
        }
    }
    steps.FirstPiece.push_back(steps.Pieces.size());

    // An edge drawn from both sides bounds no ground of any extent: its
    // pieces go in pairs.
    std::sort(along.begin(), along.end());
    std::vector<bool> dropped(steps.Pieces.size(), false);
    bool any = false;
    for (size_t i = 0; i < along.size();) {
        size_t j = i;
        while (j < along.size() && along[j].Level == along[i].Level && along[j].Key == along[i].Key)
            ++j;
        // Marks an even number out of each run of equal edges: of three alike, the first two go
        // and one stays.
        for (size_t d = i; d < i + (j - i) - (j - i) % 2; ++d) {
            dropped[along[d].Piece] = true;
            any = true;
        }
        i = j;
    }
    if (any) {
        // Closes the gaps and moves the step offsets along with the pieces. With offsets 0, 2, 5
        // and pieces 1 and 3 dropped, they become 0, 1, 3. The inner loop handles several steps
        // that begin at the same piece, as empty steps do.
        size_t kept = 0, step = 0;
        for (size_t p = 0; p < steps.Pieces.size(); ++p) {
            while (step + 1 < steps.FirstPiece.size() && steps.FirstPiece[step] == p)
                steps.FirstPiece[step++] = kept;
            if (!dropped[p])
                steps.Pieces[kept++] = steps.Pieces[p];
        }
        // Steps that begin after the last piece, and the closing entry, are not reached in the
        // loop above and all get the final count.
        while (step < steps.FirstPiece.size())
            steps.FirstPiece[step++] = kept;
        steps.Pieces.resize(kept);
    }
    return steps;
}

} // namespace chartis
