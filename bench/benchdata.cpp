// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "bench/benchdata.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace chartis::bench {

namespace {

// splitmix64: the same numbers on every platform and standard library.
class Random
{
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    // The result depends on the seed and on how many numbers were drawn before, so adding,
    // dropping or reordering a draw changes all the data after it.
    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    // In [0, n).
    int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t state_;
};

// Lines of text into a file through one large buffer.
class TextOut
{
public:
    explicit TextOut(const std::filesystem::path &path) : file_(std::fopen(path.c_str(), "wb"))
    {
        if (!file_)
            throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
        // The size is checked at line ends, so the buffer may run past BufferSize by a line. The
        // extra 256 bytes keep that from reallocating.
        buffer_.reserve(BufferSize + 256);
    }
    ~TextOut() { Close(); }
    TextOut(const TextOut &) = delete;
    TextOut &operator=(const TextOut &) = delete;

    TextOut &Text(std::string_view text)
    {
        buffer_.insert(buffer_.end(), text.begin(), text.end());
        return *this;
    }
    TextOut &Whole(int64_t value)
    {
        // The longest int64_t takes 20 characters with its sign.
        std::array<char, 24> digits;
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        buffer_.insert(buffer_.end(), digits.data(), end);
        return *this;
    }
    // Two decimals, as surveys write coordinates and elevations.
    TextOut &Fixed2(double value)
    {
        // Ample for the values written here: 4435000.00 takes ten characters. std::to_chars
        // ignores the locale, so the decimal sign stays a point.
        std::array<char, 48> digits;
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 2).ptr;
        buffer_.insert(buffer_.end(), digits.data(), end);
        return *this;
    }
    void EndLine()
    {
        buffer_.push_back('\n');
        if (buffer_.size() >= BufferSize)
            Flush();
    }
    void Close()
    {
        // Makes a second call harmless: after an explicit Close() the destructor finds no file and
        // does nothing.
        if (!file_)
            return;
        Flush();
        std::fclose(file_);
        file_ = nullptr;
    }

private:
    static constexpr size_t BufferSize = 1 << 20;
    void Flush()
    {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            throw std::runtime_error("cannot write a benchmark file");
        // Clearing keeps the capacity, so later lines reuse the same memory.
        buffer_.clear();
    }

    std::FILE *file_;
    std::vector<char> buffer_;
};

void Entry(TextOut &out, int64_t number, double x, double y, double z)
{
    out.Whole(number).Text(", ").Fixed2(x).Text(", ").Fixed2(y).Text(", ").Fixed2(z);
    out.EndLine();
}

// Number 0 marks the end of a list, which is why point numbers start at 1.
void EndEntry(TextOut &out)
{
    out.Text("0, 0, 0, 0");
    out.EndLine();
}

// With 100 columns and rows the unjittered grid runs to X 413980 and Y 4424237.5.
constexpr double SurveyWestX = 412000;
constexpr double SurveySouthY = 4423000;
constexpr double SurveySpacingX = 20;
constexpr double SurveySpacingY = 12.5;

// A smooth hill and valley landscape over the survey, 0 to 2000 m.
double SurveyElevation(double column, double row)
{
    // The two waves add at most 900 either way, so h lies between 0 and 1800 and the clamp merely
    // catches rounding.
    double h = 900 + 600 * std::sin(column / 17.0) * std::cos(row / 23.0) + 300 * std::sin((column + row) / 31.0);
    return std::clamp(h, 0.0, 2000.0);
}

// Columns and rows count from 0, numbers from 1: column 3 of row 2 is 204, and column 99 of row 99
// is 10000.
int32_t SurveyNumber(int32_t column, int32_t row) { return row * SurveyColumns + column + 1; }

// For "L" and "D" the mode is a style and the other two are point numbers. For "S" the mode is a
// symbol code, followed by one point number and 0.
void Instruction(TextOut &out, std::string_view code, int32_t mode, int32_t first, int32_t second)
{
    out.Text(code).Text(", ").Whole(mode).Text(", ").Whole(first).Text(", ").Whole(second);
    out.EndLine();
}

// Styles as a survey uses them: most lines black or in a few colours.
int32_t SurveyStyle(Random &random)
{
    // Repeats act as weights: style 1 fills 6 of the 16 places, styles 2, 4 and 8 two each, the
    // others one.
    static constexpr std::array<int32_t, 16> styles{1, 1, 1, 1, 1, 1, 2, 2, 3, 4, 4, 5, 6, 7, 8, 8};
    return styles[static_cast<size_t>(random.Below(static_cast<int32_t>(styles.size())))];
}

void SurveySegment(TextOut &out, Random &random)
{
    // A segment to the east, north or north-east neighbour.
    int32_t column = random.Below(SurveyColumns - 1);
    // Column and row stay below the last, so that all three neighbours exist. From column 4 of row
    // 2, number 205, the segment goes to 206, 305 or 306.
    int32_t row = random.Below(SurveyRows - 1);
    int32_t direction = random.Below(3);
    int32_t to = direction == 0   ? SurveyNumber(column + 1, row)
                 : direction == 1 ? SurveyNumber(column, row + 1)
                                  : SurveyNumber(column + 1, row + 1);
    Instruction(out, "L", SurveyStyle(random), SurveyNumber(column, row), to);
}

void SurveyInstruction(TextOut &out, Random &random)
{
    // One draw picks the kind: 72 % segments, 22 % chains, 3 % symbol 25 and 3 % other symbols.
    double u = random.Unit();
    if (u < 0.72) {
        SurveySegment(out, random);
    } else if (u < 0.94) {
        // A chain of 2 to 8 steps along a row: a road, a wall, a stream.
        int32_t steps = 2 + random.Below(7);
        // The bound keeps the chain inside its row: with 8 steps the column is at most 91 and the
        // end at most 99. Numbers are consecutive along a row, so naming the two ends is enough.
        int32_t column = random.Below(SurveyColumns - steps);
        int32_t row = random.Below(SurveyRows);
        Instruction(out, "D", SurveyStyle(random), SurveyNumber(column, row), SurveyNumber(column + steps, row));
    } else if (u < 0.97) {
        Instruction(out, "S", 25, 1 + random.Below(SurveyPoints), 0);
    } else {
        static constexpr std::array<int32_t, 9> symbols{1, 11, 12, 13, 20, 2, 3, 4, 5};
        int32_t code = symbols[static_cast<size_t>(random.Below(static_cast<int32_t>(symbols.size())))];
        Instruction(out, "S", code, 1 + random.Below(SurveyPoints), 0);
    }
}

} // namespace

void WriteCoordinateList(const std::filesystem::path &path, int64_t points)
{
    TextOut out(path);
    // The seed includes the number of points, so a shorter list is not the beginning of a longer
    // one.
    Random random(0xC0FFEE + static_cast<uint64_t>(points));
    for (int64_t i = 0; i < points; ++i) {
        double x = random.Between(400000, 420000);
        double y = random.Between(4420000, 4435000);
        double z = random.Between(0, 2000);
        // Wraps after 10000: i = 9999 gives 10000 and i = 10000 gives 1 again, so 0 does not occur
        // before the end entry.
        Entry(out, i % 10000 + 1, x, y, z);
    }
    EndEntry(out);
    out.Close();
}

namespace {

struct SurveyPoint
{
    int32_t Number;
    double X, Y, Z;
};

// The survey's points in the order of its list.
std::vector<SurveyPoint> MakeSurveyPoints()
{
    std::vector<SurveyPoint> points;
    // The fixed seed gives the same points on every call, so both survey lists describe one
    // survey.
    Random random(0x5EED);
    for (int32_t row = 0; row < SurveyRows; ++row) {
        for (int32_t column = 0; column < SurveyColumns; ++column) {
            double jitterX = random.Between(-0.3, 0.3);
            double jitterY = random.Between(-0.3, 0.3);
            // A jitter of 0.3 moves a point by up to 6 m along X and 3.75 m along Y, so neighbours
            // keep their order. The elevation is taken at the jittered place.
            points.push_back({SurveyNumber(column, row), SurveyWestX + (column + jitterX) * SurveySpacingX,
                              SurveySouthY + (row + jitterY) * SurveySpacingY,
                              SurveyElevation(column + jitterX, row + jitterY)});
        }
    }
    return points;
}

} // namespace

void WriteSurveyList(const std::filesystem::path &path)
{
    TextOut out(path);
    for (const auto &p : MakeSurveyPoints())
        Entry(out, p.Number, p.X, p.Y, p.Z);
    EndEntry(out);
    out.Close();
}

void WriteSpreadSurveyList(const std::filesystem::path &path, int64_t records)
{
    auto points = MakeSurveyPoints();
    // The points in a random order, each at a random place; the last
    // record is a point's own.
    Random random(0x5B4EAD);
    // A Fisher-Yates shuffle: the place at i is swapped with one from 0 to i, itself included.
    for (size_t i = points.size() - 1; i > 0; --i)
        std::swap(points[i], points[static_cast<size_t>(random.Next() % (i + 1))]);
    // One flag per record, set where a point has its own, last record. Fewer records than points
    // are raised to SurveyPoints, and then all flags end up set.
    std::vector<bool> own(static_cast<size_t>(std::max<int64_t>(records, SurveyPoints)));
    own.back() = true;
    // Counting starts at 1 for the flag just set on the last record. Places already taken are
    // drawn again, so exactly one flag per point is set.
    for (size_t placed = 1; placed < points.size();) {
        auto at = static_cast<size_t>(random.Next() % own.size());
        if (!own[at])
            own[at] = true, ++placed;
    }
    // Each record repeats the point whose own record comes next.
    TextOut out(path);
    size_t next = 0;
    // With points A, B, C and flags 0 1 1 0 1 the records are A A B C C. As the last flag is set,
    // next passes the final point only after the last record.
    for (size_t i = 0; i < own.size(); ++i) {
        const SurveyPoint &p = points[next];
        Entry(out, p.Number, p.X, p.Y, p.Z);
        if (own[i])
            ++next;
    }
    EndEntry(out);
    out.Close();
}

std::string MapKindName(MapKind kind)
{
    switch (kind) {
    case MapKind::Survey: return "survey";
    case MapKind::WorstCase: return "worst";
    case MapKind::Segments: return "segments";
    }
    return "";
}

void WriteMapFile(const std::filesystem::path &path, int64_t instructions, MapKind kind)
{
    TextOut out(path);
    // The seed depends on the kind and not on the count, so a shorter map of one kind is the
    // beginning of a longer one, up to the end marker.
    Random random(kind == MapKind::Survey ? 0x3A9 : kind == MapKind::Segments ? 0x5E6 : 0xBAD);
    for (int64_t i = 0; i < instructions; ++i) {
        if (kind == MapKind::Survey)
            SurveyInstruction(out, random);
        else if (kind == MapKind::Segments)
            SurveySegment(out, random);
        else
            Instruction(out, "L", 1 + random.Below(8), 1 + random.Below(SurveyPoints), 1 + random.Below(SurveyPoints));
    }
    Instruction(out, "L", 0, 0, 0);
    out.Close();
}

void WriteSpreadsheetExport(const std::filesystem::path &path, int64_t points, bool lettered)
{
    std::mt19937_64 random(25);
    // Coordinates are drawn as whole hundredths, so they print exactly, without floating point:
    // 442342028 becomes 4423420,28.
    std::uniform_int_distribution<int64_t> east(40000000, 42000000), north(442000000, 443500000), height(0, 200000);
    constexpr std::array<const char *, 6> codes{"ΔΡ1", "ΔΡ1", "ΡΕ", "ΣΠ", "ΥΨ", "ΠΕΥ"};
    std::ofstream out(path, std::ios::binary);
    out << "Σημείο;N;E;Z;Κωδικός\r\n";
    std::array<char, 128> line{};
    std::string name;
    for (int64_t k = 1; k <= points; ++k) {
        int64_t e = east(random), n = north(random), z = height(random);
        if (lettered) {
            name = "ST";
            // Writes k + 26^3 in base 26 with A for 0, last letter first, each inserted right
            // after "ST". The offset gives at least four letters: k = 1 is 17577, or STBAAB.
            for (int64_t rest = k + int64_t{26} * 26 * 26;; rest /= 26) {
                name.insert(name.begin() + 2, static_cast<char>('A' + rest % 26));
                if (rest < 26)
                    break;
            }
        } else {
            name = "P" + std::to_string(k);
        }
        // Northing comes before easting, as in the header. %02lld keeps the leading zero of the
        // hundredths: 5 prints as 05. The code changes when k reaches a multiple of 7, so points 1
        // to 13 get the doubled first code and 14 to 20 the next.
        int length = std::snprintf(line.data(), line.size(), "%s;%lld,%02lld;%lld,%02lld;%lld,%02lld;%s\r\n",
                                   name.c_str(), static_cast<long long>(n / 100), static_cast<long long>(n % 100),
                                   static_cast<long long>(e / 100), static_cast<long long>(e % 100),
                                   static_cast<long long>(z / 100), static_cast<long long>(z % 100),
                                   codes[static_cast<size_t>(k / 7 % 6)]);
        out.write(line.data(), length);
    }
    // One check is enough: a failed open or write leaves the stream in a failed state, which flush
    // does not clear.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace chartis::bench
