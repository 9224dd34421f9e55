// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/map/mapscene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "core/map/recordedrun.h"
#include "core/text/numbers.h"

namespace chartis {

namespace {

// Primitives that meet more cells than this are looked at in every view.
constexpr int MostCellsOfOne = 16;

// Values outside the grid land in its border cells, so the result is a valid column or row. With
// origin 0, size 10 and 4 cells, 25 gives 2 and 95 gives 3. The clamp is done in double, before
// the cast, because a far-off value might not fit an int.
int CellOf(double value, double origin, double size, int cells)
{
    const double cell = std::floor((value - origin) / size);
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(cells - 1)));
}

// The part of the line from a to b within `box` (Liang and Barsky), or none.
std::optional<std::pair<CanvasPlace, CanvasPlace>> Clipped(CanvasPlace a, CanvasPlace b, const CanvasBox &box)
{
    // The part still kept, as fractions of the way from a to b.
    double t0 = 0, t1 = 1;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    // One entry for each edge: left, right, top, bottom. A line from (0, 5) to (100, 5) against X
    // 20 to 60 gives t = -20 / -100 = 0.2 and 60 / 100 = 0.6, so X 20 to 60 is kept.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.X - box.Left, box.Right - a.X, a.Y - box.Top, box.Bottom - a.Y};
    for (int i = 0; i < 4; ++i) {
        // The line runs parallel to this edge: it is wholly outside, or the edge cuts nothing.
        // Dividing by p would fail here.
        if (p[i] == 0) {
            if (q[i] < 0)
                return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        // With negative p the line comes in across this edge, which can only move the start
        // forward; with positive p it goes out, which can only move the end back.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::pair{CanvasPlace{a.X + t0 * dx, a.Y + t0 * dy}, CanvasPlace{a.X + t1 * dx, a.Y + t1 * dy}};
}

} // namespace

// Replays the recorded run and turns its map canvas operations into primitives, kept in drawing
// order. The index of a primitive is therefore also its rank in drawing, which the grids and InBox
// rely on.
MapScene::MapScene(const RecordedRun &run, const MapFrame &frame)
{
    for (size_t number = 1; number <= run.InstructionCount(); ++number) {
        const std::span<const PlacedPoint> placed = run.Placed(number);
        size_t next = 0;
        // The exact place of a position the run drew at: the point that the
        // instruction placed there, looked for from the one after the last.
        auto exact = [&](int32_t x, int32_t y) {
            const CanvasPoint at{x, y};
            for (size_t i = next; i < placed.size(); ++i)
                if (placed[i].Position == at) {
                    // Moving on past the match pairs repeated positions with successive points, so
                    // two points rounded to the same twip each get their own exact place. The
                    // second loop serves positions used again and leaves `next` alone.
                    next = i + 1;
                    return BasePlace(frame, placed[i].Map);
                }
            for (size_t i = 0; i < std::min(next, placed.size()); ++i)
                if (placed[i].Position == at)
                    return BasePlace(frame, placed[i].Map);
            // No placed point matches, so the position stays as the run drew it, in whole twips.
            return CanvasPlace{static_cast<double>(x), static_cast<double>(y)};
        };
        // Pen, current position and dot start afresh with each instruction.
        uint8_t pen = 1;
        CanvasPlace current;
        // False until a point or a line's end sets the current position, and again after a text.
        bool known = false;
        std::optional<size_t> dotHere; // a dot just drawn at the current position
        for (const RecordedOperation &operation : run.Operations(number)) {
            if (operation.Canvas() != Target::MapCanvas)
                continue;
            ScenePrimitive primitive;
            primitive.Instruction = static_cast<uint32_t>(number);
            primitive.PenWidth = pen;
            primitive.HasColour = operation.HasColour;
            primitive.Colour = operation.Colour;
            auto from = [&](CanvasPlace a) {
                primitive.X1 = static_cast<float>(a.X);
                primitive.Y1 = static_cast<float>(a.Y);
            };
            auto to = [&](CanvasPlace b) {
                primitive.X2 = static_cast<float>(b.X);
                primitive.Y2 = static_cast<float>(b.Y);
            };
            switch (operation.What) {
            case RecordedOperation::Kind::PenWidth:
                // Fits the width into a byte: 0 becomes 1 and 300 becomes 255.
                pen = static_cast<uint8_t>(std::clamp(operation.X2, 1, 255));
                continue;
            case RecordedOperation::Kind::Clear: continue;
            case RecordedOperation::Kind::Point:
                current = exact(operation.X2, operation.Y2);
                known = true;
                primitive.What = ScenePrimitive::Kind::Dot;
                from(current);
                to(current);
                Add(primitive);
                // An index rather than a pointer, since a later Add may move the vector's
                // elements.
                dotHere = primitives_.size() - 1;
                continue;
            case RecordedOperation::Kind::Line:
            case RecordedOperation::Kind::LineTo: {
                const bool line = operation.What == RecordedOperation::Kind::Line;
                // A Line brings its own start, while a LineTo goes on from the current position.
                // Without a known position the LineTo adds no primitive, but its end still becomes
                // the start for the next one.
                const std::optional<CanvasPlace> start = line ? std::optional(exact(operation.X1, operation.Y1))
                                                              : (known ? std::optional(current) : std::nullopt);
                current = exact(operation.X2, operation.Y2);
                known = true;
                dotHere.reset();
                if (!start)
                    continue;
                primitive.What = ScenePrimitive::Kind::Line;
                from(*start);
                to(current);
                Add(primitive);
                continue;
            }
            case RecordedOperation::Kind::Text: {
                const std::string_view text = run.Text(operation);
                // A symbol: the text beside the dot just drawn. (The map
                // canvas has no other texts.)
                if (dotHere && known) {
                    // The dot is changed in place, so the symbol keeps the dot's rank in the
                    // drawing order.
                    ScenePrimitive &dot = primitives_[*dotHere];
                    dot.What = ScenePrimitive::Kind::Symbol;
                    dot.TextStart = static_cast<uint32_t>(texts_.size());
                    // A text longer than 65535 bytes is cut, and the same length is appended to
                    // texts_ below, so start and length stay in step.
                    dot.TextLength = static_cast<uint16_t>(
                        std::min<size_t>(text.size(), std::numeric_limits<uint16_t>::max()));
                    texts_.append(text.substr(0, dot.TextLength));
                }
                known = false;
                dotHere.reset();
                continue;
            }
            }
        }
    }
    primitives_.shrink_to_fit();
    // Must come before BuildGrid, which leaves out of last_ what is marked here.
    MarkDrawnAgain();
    BuildGrid();
}

// Sorting by a hash of the look brings candidates together, so that only primitives with equal
// hashes are compared. same() has the last word; a chance collision costs time but marks nothing
// wrongly.
void MapScene::MarkDrawnAgain()
{
    // A map draws the same segments and symbols again and again; drawn
    // again exactly (same place, pen, colour and text), the later one
    // covers every pixel of the earlier, without smoothing.
    auto same = [&](const ScenePrimitive &a, const ScenePrimitive &b) {
        return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.What == b.What
               && a.PenWidth == b.PenWidth && a.HasColour == b.HasColour && a.Colour == b.Colour && Text(a) == Text(b);
    };
    auto hash = [&](const ScenePrimitive &p) {
        uint64_t h = std::hash<std::string_view>{}(Text(p));
        // Whatever same() compares as equal must hash equally, or a repeat would go unnoticed.
        // std::hash gives equal floats equal hashes, so 0.0 and -0.0 agree here too.
        for (float value : {p.X1, p.Y1, p.X2, p.Y2})
            h = (h ^ std::hash<float>{}(value)) * 0x100000001b3ULL;
        const uint64_t style = uint64_t{static_cast<uint8_t>(p.What)} | uint64_t{p.PenWidth} << 8
                               | uint64_t{p.HasColour} << 16 | uint64_t{p.Colour.Red} << 24
                               | uint64_t{p.Colour.Green} << 32 | uint64_t{p.Colour.Blue} << 40;
        return (h ^ style) * 0x100000001b3ULL;
    };
    std::vector<std::pair<uint64_t, uint32_t>> order(primitives_.size());
    for (size_t i = 0; i < primitives_.size(); ++i)
        order[i] = {hash(primitives_[i]), static_cast<uint32_t>(i)};
    // Pairs sort by hash and then by index, which gives the drawing order within a hash.
    std::sort(order.begin(), order.end());
    // Within one hash, in drawing order: each is drawn again by the next of
    // the same look after it.
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && order[to].first == order[from].first)
            ++to;
        for (size_t i = from; i + 1 < to; ++i)
            for (size_t j = i + 1; j < to; ++j)
                if (same(primitives_[order[i].second], primitives_[order[j].second])) {
                    // The same look in instructions 3, 7 and 9 marks the first with 7 and the
                    // second with 9; the third is not marked. The inner loop stops at the nearest
                    // repeat, so each mark names the earliest instruction that covers the
                    // primitive.
                    primitives_[order[i].second].DrawnAgainIn = primitives_[order[j].second].Instruction;
                    break;
                }
        from = to;
    }
}

void MapScene::Add(const ScenePrimitive &primitive) { primitives_.push_back(primitive); }

// The ends are sorted, so a line drawn right to left gives a proper box too; a dot gives a box
// without size.
CanvasBox MapScene::BoxOf(const ScenePrimitive &p) const
{
    return {std::min(p.X1, p.X2), std::min(p.Y1, p.Y2), std::max(p.X1, p.X2), std::max(p.Y1, p.Y2)};
}

void MapScene::BuildGrid()
{
    if (primitives_.empty())
        return;
    // Starts from a real primitive, so that the drawing's bounds do not take in an origin it never
    // touches.
    bounds_ = BoxOf(primitives_.front());
    for (const ScenePrimitive &primitive : primitives_) {
        const CanvasBox box = BoxOf(primitive);
        bounds_ = {std::min(bounds_.Left, box.Left), std::min(bounds_.Top, box.Top), std::max(bounds_.Right, box.Right),
                   std::max(bounds_.Bottom, box.Bottom)};
        lastInstruction_ = std::max(lastInstruction_, primitive.Instruction);
    }
    // About four primitives a cell.
    const double wanted = std::sqrt(static_cast<double>(primitives_.size()) / 4);
    // Cells along each side: 40000 primitives give 100 by 100 cells, and fewer than 16 give a
    // single cell. The cap of 1024 limits the memory for a huge map.
    cells_ = static_cast<int>(std::clamp(wanted, 1.0, 1024.0));
    // CellOf divides by these sizes; the lower limit keeps them above zero when the primitives all
    // share one X or one Y.
    cellWidth_ = std::max((bounds_.Right - bounds_.Left) / cells_, 1e-3);
    cellHeight_ = std::max((bounds_.Bottom - bounds_.Top) / cells_, 1e-3);
    Fill(all_, [](const ScenePrimitive &) { return true; });
    // Holds what is still visible after the last instruction, for views of the finished map.
    Fill(last_, [](const ScenePrimitive &p) { return p.DrawnAgainIn == 0; });
}

// Lays the cells' lists end to end in Items in two passes: the first counts, the second places.
// Both must apply the same `keep` and `cover`, or the places would not match the counts.
template <typename Keep> void MapScene::Fill(Grid &grid, Keep keep) const
{
    const size_t cellCount = static_cast<size_t>(cells_) * static_cast<size_t>(cells_);
    // Counts go one place further on, so that after summing Start[cell] is where a cell's list
    // begins and Start[cell + 1] where it ends: counts 2, 0, 3 become 0, 2, 2, 5.
    grid.Start.assign(cellCount + 1, 0);
    auto cover = [&](const ScenePrimitive &primitive, auto &&each) {
        const CanvasBox box = BoxOf(primitive);
        const int x0 = CellOf(box.Left, bounds_.Left, cellWidth_, cells_);
        const int x1 = CellOf(box.Right, bounds_.Left, cellWidth_, cells_);
        const int y0 = CellOf(box.Top, bounds_.Top, cellHeight_, cells_);
        const int y1 = CellOf(box.Bottom, bounds_.Top, cellHeight_, cells_);
        // Decided before `each` is called, so a wide primitive is counted in no cell. 4 by 4 cells
        // still go into the grid; 17 by 1 do not.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > MostCellsOfOne)
            return false;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                each(static_cast<size_t>(y) * static_cast<size_t>(cells_) + static_cast<size_t>(x));
        return true;
    };
    for (const ScenePrimitive &primitive : primitives_)
        if (keep(primitive))
            cover(primitive, [&](size_t cell) { ++grid.Start[cell + 1]; });
    for (size_t cell = 0; cell < cellCount; ++cell)
        grid.Start[cell + 1] += grid.Start[cell];
    grid.Items.resize(grid.Start[cellCount]);
    // The next free place in each cell's list; Start itself must stay as it is for Gather.
    std::vector<uint32_t> filled(grid.Start.begin(), grid.Start.end() - 1);
    for (size_t i = 0; i < primitives_.size(); ++i) {
        if (!keep(primitives_[i]))
            continue;
        const auto index = static_cast<uint32_t>(i);
        grid.All.push_back(index);
        if (!cover(primitives_[i], [&](size_t cell) { grid.Items[filled[cell]++] = index; }))
            grid.Wide.push_back(index);
    }
}

// Appends the indices that `shows` accepts, each once and in ascending order, whichever of the two
// ways is taken.
template <typename Shows>
void MapScene::Gather(const Grid &grid, const CanvasBox &reach, Shows shows, std::vector<uint32_t> &found) const
{
    const int x0 = CellOf(reach.Left, bounds_.Left, cellWidth_, cells_);
    const int x1 = CellOf(reach.Right, bounds_.Left, cellWidth_, cells_);
    const int y0 = CellOf(reach.Top, bounds_.Top, cellHeight_, cells_);
    const int y1 = CellOf(reach.Bottom, bounds_.Top, cellHeight_, cells_);
    const auto covered = static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1);
    // From a third of the grid on. Of 10 by 10 cells, 6 by 6 go this way (108 against 100) and 4
    // by 8 do not (96).
    if (covered * 3 >= static_cast<size_t>(cells_) * static_cast<size_t>(cells_)) {
        // Most of the drawing is in view: in order, without the cells.
        for (uint32_t index : grid.All)
            if (shows(index))
                found.push_back(index);
        return;
    }
    // A primitive over several cells is met in each: one bit a primitive,
    // read back in drawing order.
    std::vector<uint64_t> met((primitives_.size() + 63) / 64, 0);
    auto mark = [&](uint32_t index) {
        uint64_t &word = met[index / 64];
        const uint64_t bit = uint64_t{1} << (index % 64);
        // The bit is tested first, which spares asking `shows` again for a primitive already
        // accepted from another cell.
        if (!(word & bit) && shows(index))
            word |= bit;
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(cells_) + static_cast<size_t>(x);
            for (uint32_t k = grid.Start[cell]; k < grid.Start[cell + 1]; ++k)
                mark(grid.Items[k]);
        }
    // These stand in no cell, so they must be looked at separately.
    for (uint32_t index : grid.Wide)
        mark(index);
    // Takes the lowest set bit and clears it until the word is empty: bits 1 and 3 of the second
    // word give 65 and 67.
    for (size_t w = 0; w < met.size(); ++w)
        for (uint64_t word = met[w]; word != 0; word &= word - 1)
            found.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word))));
}

// Finds what shows in `box` once `step` instructions have been carried out. The grid only narrows
// the candidates; `shows` decides on each.
std::vector<uint32_t> MapScene::InBox(const CanvasBox &box, size_t step, double textReachX, double textReachY) const
{
    std::vector<uint32_t> found;
    if (primitives_.empty())
        return found;
    // Widened to the left and top only: a text runs right and down from its dot, so a dot beyond
    // those edges may still have its text in the box.
    const CanvasBox reach{box.Left - textReachX, box.Top - textReachY, box.Right, box.Bottom};
    auto shows = [&](uint32_t index) {
        const ScenePrimitive &p = primitives_[index];
        // A primitive of instruction 3 that is drawn again in 7 shows for steps 3 to 6; from 7 on
        // the later one stands for it.
        if (p.Instruction > step || (p.DrawnAgainIn != 0 && p.DrawnAgainIn <= step))
            return false;
        switch (p.What) {
        case ScenePrimitive::Kind::Dot: return box.Contains({p.X1, p.Y1});
        case ScenePrimitive::Kind::Symbol: return reach.Contains({p.X1, p.Y1});
        // Compares bounding boxes only, so a slanting line that just passes a corner is also
        // found; DrawView's clipping drops it.
        case ScenePrimitive::Kind::Line: return BoxOf(p).Meets(box);
        }
        return false;
    };
    // From the last instruction on, `shows` would refuse every primitive marked as drawn again, so
    // last_ gives the same result with fewer candidates.
    if (reach.Meets(bounds_))
        Gather(step >= lastInstruction_ ? last_ : all_, reach, shows, found);
    return found;
}

// Counts capacities, which is the memory held rather than the part in use; the scene object itself
// is left out.
size_t MapScene::MemoryBytes() const
{
    size_t indices = 0;
    for (const Grid *grid : {&all_, &last_})
        indices += grid->Start.capacity() + grid->Items.capacity() + grid->Wide.capacity() + grid->All.capacity();
    return primitives_.capacity() * sizeof(ScenePrimitive) + texts_.capacity() + indices * sizeof(uint32_t);
}

// Repaints the map canvas from the scene. Indices come in drawing order, so later primitives cover
// earlier ones as they did in the run.
void DrawView(const MapScene &scene, const MapView &view, size_t step, double width, double height,
              WindowSystem &windows)
{
    constexpr auto canvas = Target::MapCanvas;
    windows.ClearCanvas(canvas);
    windows.SetPenWidth(canvas, 1);
    // A little beyond the canvas, so that wide pens and dots at its edge
    // still show; texts reach further to the right and down.
    constexpr double beyond = 300;      // view twips
    constexpr double textReachX = 6000; // view twips
    constexpr double textReachY = 600;  // view twips
    const CanvasBox viewBox{-beyond, -beyond, width + beyond, height + beyond};
    const CanvasBox baseBox = BaseBoxFromView(view, viewBox);
    int pen = 1;
    // `pen` mirrors the canvas's pen width, so runs of primitives with equal width cause no
    // further calls.
    auto usePen = [&](int pixels) {
        if (pixels != pen)
            windows.SetPenWidth(canvas, pixels);
        pen = pixels;
    };
    auto twips = [](double value) { return RoundToInt32(value); };
    // The reaches are lengths in view twips and the scene works in base units: at scale 2, 6000
    // become 3000. The sign of a scale must not turn a reach negative.
    for (uint32_t index :
         scene.InBox(baseBox, step, textReachX / std::abs(view.ScaleX), textReachY / std::abs(view.ScaleY))) {
        const ScenePrimitive &p = scene.Primitives()[index];
        const std::optional<Colour> colour = p.HasColour ? std::optional(p.Colour) : std::nullopt;
        const CanvasPlace a = ViewFromBase(view, {p.X1, p.Y1});
        switch (p.What) {
        case ScenePrimitive::Kind::Line: {
            // Clipped before rounding, because at a large scale an end far outside the view might
            // not fit 32 bits.
            const auto part = Clipped(a, ViewFromBase(view, {p.X2, p.Y2}), viewBox);
            if (!part)
                break;
            usePen(p.PenWidth);
            windows.DrawLine(canvas, twips(part->first.X), twips(part->first.Y), twips(part->second.X),
                             twips(part->second.Y), colour);
            break;
        }
        case ScenePrimitive::Kind::Dot:
        case ScenePrimitive::Kind::Symbol:
            // The conditions are joined and then negated, so a place that is not a number is
            // skipped as well.
            if (!(a.X >= -textReachX - beyond && a.X <= width + beyond && a.Y >= -textReachY - beyond
                  && a.Y <= height + beyond))
                break;
            usePen(p.PenWidth);
            windows.SetPoint(canvas, twips(a.X), twips(a.Y), colour);
            // Must directly follow SetPoint, since the text goes beside the dot just set.
            if (p.What == ScenePrimitive::Kind::Symbol)
                windows.PrintLine(canvas, scene.Text(p));
            break;
        }
    }
    // Leaves the canvas with the pen width it was given at the start.
    usePen(1);
}

} // namespace chartis
