// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/terrain/mapterrain.h"

#include <algorithm>
#include <charconv>

#include "core/map/drawmap.h"
#include "core/map/mapstyle.h"
#include "core/map/nodrawing.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"

namespace chartis {

namespace {

// Collects the segments of the drawing run that are breaklines, by the
// records of their ends.
class BreaklineWatch : public DrawObserver
{
public:
    BreaklineWatch(const TerrainOptions &options, const TerrainProgress &progress)
        : options_(options), progress_(progress)
    {
    }

    // Closes the previous instruction and decides whether this one can give breaklines. A segment
    // ("L") waits until its two points are known, while a chain ("D") gives a breakline as each
    // point arrives.
    void InstructionBegins(int64_t number, TextPlace place, const MapInstruction &instruction) override
    {
        // Must run before number_ and place_ change, as the waiting segment is recorded with the
        // instruction that drew it.
        Finish();
        if (progress_ && number % 1024 == 0)
            progress_(TerrainStage::Drawing, number, 0);
        number_ = number;
        place_ = place;
        const auto code = CodeCharacter(instruction);
        line_ = code == "L";
        chain_ = code == "D";
        // A chosen style that draws nothing gives no breakline, even when no list of styles was
        // given.
        active_ = (line_ || chain_) && LineStyleOf(instruction.Mode).Draws && options_.IsBreakline(instruction.Mode);
        placed_.clear();
    }
    void PointPlaced(int32_t record, const PointRecord &, CanvasPoint) override
    {
        if (!active_)
            return;
        // Joins each chain point to the one before: records 5, 6, 7 give the breaklines 5-6 and
        // 6-7.
        if (chain_ && !placed_.empty())
            Add(placed_.back(), record);
        placed_.push_back(record);
        // A chain needs only its last point for the next join, so one record is kept however long
        // it grows.
        if (chain_ && placed_.size() > 1)
            placed_.erase(placed_.begin());
    }
    // The last instruction has no next one to close it, so its segment is added here.
    void InstructionsEnded(int64_t) override { Finish(); }

    std::vector<Breakline> Lines;

private:
    void Finish()
    {
        // A segment counts only with exactly two placed points; chains have added theirs by now.
        if (active_ && line_ && placed_.size() == 2)
            Add(placed_[0], placed_[1]);
        active_ = false;
    }
    void Add(int32_t from, int32_t to)
    {
        // Turns record numbers into indices of MapTerrain::Points, where FirstPointRecord is index
        // 0.
        Lines.push_back({static_cast<uint32_t>(from - FirstPointRecord), static_cast<uint32_t>(to - FirstPointRecord),
                         number_, place_});
    }

    // Both are references, so the options and the progress function must outlive the watch.
    const TerrainOptions &options_;
    const TerrainProgress &progress_;
    int64_t number_ = 0;
    TextPlace place_;
    bool line_ = false, chain_ = false, active_ = false;
    std::vector<int32_t> placed_;
};

} // namespace

// No list means every style, an empty list means no style; the two must be kept apart.
bool TerrainOptions::IsBreakline(int32_t style) const
{
    if (!BreaklineStyles)
        return true;
    return std::find(BreaklineStyles->begin(), BreaklineStyles->end(), style) != BreaklineStyles->end();
}

// Gives the styles sorted and without repeats: "5,1,5" becomes 1, 5. An engaged but empty result
// means "none", an empty optional means the text was refused.
std::optional<std::vector<int32_t>> ReadBreaklineStyles(std::string_view text)
{
    if (text == "none")
        return std::vector<int32_t>{};
    std::vector<int32_t> styles;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const auto item = text.substr(0, comma);
        int32_t style = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), style);
        // from_chars skips no blanks, so "1, 2" is refused, and the check on the end refuses "2x".
        if (error != std::errc{} || end != item.data() + item.size() || !LineStyleOf(style).Draws)
            return std::nullopt;
        if (std::find(styles.begin(), styles.end(), style) == styles.end())
            styles.push_back(style);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        // Refuses a comma at the end: after "1," nothing is left, and the loop would otherwise end
        // and accept it.
        if (text.empty())
            return std::nullopt;
    }
    if (styles.empty())
        return std::nullopt;
    std::sort(styles.begin(), styles.end());
    return styles;
}

std::string BreaklineStylesText(const std::optional<std::vector<int32_t>> &styles)
{
    if (!styles)
        return "all";
    if (styles->empty())
        return "none";
    std::string text;
    for (const int32_t style : *styles)
        text += (text.empty() ? "" : ",") + std::to_string(style);
    return text;
}

MapTerrain BuildMapTerrain(const Session &session, const std::filesystem::path &database,
                           const std::filesystem::path &mapFile, const TerrainOptions &options, ScreenSize screen,
                           const TerrainProgress &progress)
{
    MapTerrain terrain;
    terrain.Options = options;
    Session copy = session;
    NoDrawing windows(screen);
    BreaklineWatch watch(options, progress);
    DrawMap(copy, windows, database, mapFile, DrawOptions{{}, &watch});
    terrain.Breaklines = std::move(watch.Lines);

    PointDatabase points(database);
    // Uses the copy's point count after the run, held to what the file has. A negative result
    // reserves nothing and reads nothing.
    const int64_t records = std::min<int64_t>(copy.PointCount, points.RecordsInFile() - (FirstPointRecord - 1));
    terrain.Points.reserve(static_cast<size_t>(std::max<int64_t>(records, 0)));
    PointRecord record;
    for (int64_t i = 0; i < records; ++i) {
        points.Read(static_cast<int32_t>(i + FirstPointRecord), record);
        // No record is skipped, not even one with unusable values, because the breaklines' indices
        // count on point i being record i + FirstPointRecord.
        terrain.Points.push_back({record.Number, record.X, record.Y, record.Elevation});
        if (progress && i % 4096 == 0)
            progress(TerrainStage::Points, i, records);
    }
    // A chain past the records that the file holds has failed the run already.
    std::erase_if(terrain.Breaklines, [&](const Breakline &line) {
        return line.First >= terrain.Points.size() || line.Second >= terrain.Points.size();
    });

    terrain.Surface = BuildSurface(terrain.Points, terrain.Breaklines, {options.MaxEdge});
    if (progress)
        progress(TerrainStage::Surface, 1, 1);
    // Needs the finished surface, as the default interval follows from its elevations. It is set
    // even when no contours are asked for.
    terrain.Settings.Interval = options.Interval.value_or(
        DefaultContourInterval(terrain.Surface.MinElevation, terrain.Surface.MaxElevation));
    terrain.Settings.IndexEvery = options.IndexEvery;
    // Without a progress function an empty one is passed on, since a lambda that calls an empty
    // std::function would throw.
    if (options.Contours)
        terrain.Contours = TraceContours(
            terrain.Surface, terrain.Settings,
            progress ? [&](int64_t level, int64_t levels) { progress(TerrainStage::Contours, level, levels); }
                     : std::function<void(int64_t, int64_t)>{});
    return terrain;
}

} // namespace chartis
