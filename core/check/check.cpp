// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/check/check.h"

#include "core/check/commandoutcomes.h"
#include "core/check/terraincheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "core/build/databasebuild.h"
#include "core/io/valuereader.h"
#include "core/map/drawmap.h"
#include "core/map/mapstyle.h"
#include "core/map/refusals.h"
#include "core/map/session.h"
#include "core/store/pointdatabase.h"
#include "core/text/failure.h"
#include "core/text/json.h"
#include "core/text/numbers.h"
#include "core/text/numbertext.h"
#include "core/text/utf8.h"

namespace chartis {

namespace {

namespace fs = std::filesystem;

// A chain's or a duplicate's points are listed up to this many, then "…".
constexpr size_t ShownPoints = 8;

// Compares with the ASCII digits alone, so no locale takes part and the bytes of Greek letters in
// UTF-8 are no digits.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Empty text needs its own test, because all_of answers true for an empty range.
bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }

// A whole number as a spreadsheet writes the part before a decimal comma.
bool WholePart(std::string_view text)
{
    // One sign at most is taken off: "-12" passes, while "-" leaves an empty text and "--12" a
    // second sign, and AllDigits refuses both.
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    return AllDigits(text);
}

std::string Quoted(std::string_view text) { return "«" + ShownText(text) + "»"; }

// "1 (κορυφή), 2 (πηγή/βρύση), … 25 (υψόμετρο)": every symbol code with its
// meaning, from the symbol table.
std::string SymbolCodesText()
{
    std::string text;
    // Codes without a meaning are passed over, so the list may have gaps in its numbers.
    for (int32_t code = 1; code <= ElevationCode; ++code) {
        auto meaning = SymbolMeaning(code);
        if (meaning.empty())
            continue;
        // Asks whether something has been written and not whether the code is 1, so the text
        // cannot begin with a comma even where code 1 has no meaning.
        if (!text.empty())
            text += ", ";
        text += std::to_string(code) + " (" + std::string(meaning) + ")";
    }
    return text;
}

// The points of a list: "40, 41, 97, 42, …"
std::string PointList(const std::vector<int32_t> &points, size_t total)
{
    std::string text;
    for (size_t i = 0; i < points.size(); ++i)
        text += (i ? ", " : "") + std::to_string(points[i]);
    // `points` may be just the beginning of the row, and `total` its full length: 8 numbers of 12
    // end in the ellipsis, 5 of 5 do not.
    if (total > points.size())
        text += ", …";
    return text;
}

// "L, 1, 504, 510" - the instruction as it was read.
std::string InstructionText(const MapInstruction &instruction)
{
    std::string code = ShownText(instruction.Code);
    // A comma inside the code would look like one of the separators between the values, hence the
    // quotes.
    if (code.find(',') != std::string::npos)
        code = "\"" + code + "\"";
    return code + ", " + std::to_string(instruction.Mode) + ", " + std::to_string(instruction.FirstPoint) + ", "
           + std::to_string(instruction.SecondPoint);
}

// What a point symbol instruction draws at its point.
std::string SymbolDrawn(int32_t code)
{
    // Only the code is known here and not the point's elevation, so this symbol is named in words.
    if (code == ElevationCode)
        return "το υψόμετρο του σημείου";
    std::string text = SymbolText(code, 0);
    // An empty symbol text means that the code draws nothing, and the message says so instead of
    // quoting an empty sign.
    if (text.empty())
        return "τίποτα (ο κωδικός συμβόλου " + std::to_string(code) + " δεν υπάρχει)";
    return "το σύμβολο «" + text + "»";
}

// A value of the coordinate list as the line check remembers it.
struct ListValue
{
    TextPlace Place;
    // Set for every value, also where Token is not filled: NoteValue needs it to tell whether the
    // next value starts right behind the comma.
    size_t Length = 0;
    // The character that ended the value, as the reader reports it.
    int Ender = -1;
    // A whole number that a comma ends: the part before a decimal comma?
    bool Whole = false;
    // A fixed array, so that remembering a value costs no allocation. NoteValue fills it where
    // Whole is set; a token of more than 24 characters is not taken as Whole.
    std::array<char, 24> Token{};
    // Empty unless Whole is set, as Token may otherwise still hold the characters of an earlier
    // value.
    std::string_view Text() const { return {Token.data(), Whole ? Length : 0}; }
};

// Two values that a comma with no blank joins, "1000,50".
struct Split
{
    TextPlace Place;
    std::string Whole, Fraction;
};

// What NoteValue gathers about the line being read and FinishLine judges once the line is over.
// Whether a comma was meant as a decimal mark can be told only from the number of all the values
// on the line and from its other separators.
struct ListLine
{
    int64_t Line = 0;
    TextPlace First; // of its first value
    int64_t Values = 0;
    bool Loose = false; // some separator on it is no bare comma
    // Candidates, not yet findings: "1,1000,50" gives both 1,1000 and 1000,50.
    std::vector<Split> Splits;
};

// Where the points of the map come from: the list (the database that the
// build will make of it) or the database itself.
struct PointSource
{
    fs::path File;
    // Decides whether a finding can name a line of the list or just a record of the database;
    // Places is filled for a list alone.
    bool FromList = true;
    // Numbers, Places and Vertices run in step where they are filled: element i belongs to record
    // FirstPointRecord + i. Whoever adds a record must add to each one in use, or the later
    // records get their neighbours' values.
    std::vector<int32_t> Numbers; // of records 4, 5, ...
    // Where each entry began in the list, in 32 bits each: a line or
    // column beyond that (a file of more than 4 GB of blank lines) is
    // shown as the largest.
    struct CompactPlace
    {
        uint32_t Line, Column;
    };
    std::vector<CompactPlace> Places;
    void AddPlace(TextPlace place)
    {
        auto cut = [](int64_t n) {
            return static_cast<uint32_t>(std::min<int64_t>(n, std::numeric_limits<uint32_t>::max()));
        };
        Places.push_back({cut(place.Line), cut(place.Column)});
    }
    // By point number, with 0 where no record has it.
    std::array<int32_t, HighestPointNumber + 1> Index{}; // as BuildPointIndex makes it
    std::vector<int32_t> Breaks; // records r' <= r whose number is not one more than the one before
    // The records' points as the surface reads them; kept only where the
    // ground is checked, in a build with the surface.
    bool Ground = false;
    std::vector<SurfaceVertex> Vertices;
    void AddVertex(const PointRecord &record)
    {
        // Vertices stays empty where the ground is not checked, and Run and NoteBreaklines take
        // that as the sign to leave the ground out.
        if (Ground)
            Vertices.push_back({record.Number, record.X, record.Y, record.Elevation});
    }

    // What the drawing commands will do with the points, once their
    // extents are known.
    std::optional<CommandOutcomes> Outcomes;

    int32_t Records() const { return static_cast<int32_t>(Numbers.size()); }
    // Takes a record number and not an index: the first point record is element 0. The caller must
    // pass a record of this source.
    int32_t NumberOf(int32_t record) const { return Numbers[static_cast<size_t>(record - FirstPointRecord)]; }
    // "γραμμή 12" of the list, "εγγραφή 15" of a database.
    std::string Where(int32_t record) const
    {
        if (FromList)
            return "γραμμή " + std::to_string(PlaceOf(record).Line);
        return "εγγραφή " + std::to_string(record);
    }
    TextPlace PlaceOf(int32_t record) const
    {
        if (!FromList)
            return {};
        auto place = Places[static_cast<size_t>(record - FirstPointRecord)];
        return {place.Line, place.Column};
    }
    void Reserve(size_t records)
    {
        Numbers.reserve(records);
        Places.reserve(records);
    }
    void FindBreaks()
    {
        // A running count of the breaks in the numbering, to be made when the last record is in:
        // the numbers 1, 2, 5, 6, 9 give 0, 0, 1, 1, 2. A chain of any length is then tested by
        // comparing two of them.
        Breaks.assign(Numbers.size(), 0);
        // Adding 1 in 64 bits, since a record can hold the largest int32, where a 32-bit sum would
        // overflow.
        for (size_t i = 1; i < Numbers.size(); ++i)
            Breaks[i] = Breaks[i - 1] + (Numbers[i] != int64_t{Numbers[i - 1]} + 1 ? 1 : 0);
    }
    // Whether records first to last hold consecutive point numbers.
    bool Consecutive(int32_t first, int32_t last) const
    {
        // Equal counts mean that no break lies between the two records. In 1, 2, 5, 6, 9 the
        // records of 5 and 6 have 1 and 1 and are consecutive; those of 2 and 5 have 0 and 1 and
        // are not. FindBreaks must have run before.
        return Breaks[static_cast<size_t>(last - FirstPointRecord)]
               == Breaks[static_cast<size_t>(first - FirstPointRecord)];
    }
};

// How often each point number occurs, and its first records.
struct Occurrences
{
    // Up to the highest point number met so far: a short list takes
    // little, a list up to point 10000 some 360 KB.
    std::vector<int32_t> Count;
    // Holds the first ShownPoints records of a number, enough for the message, while Count goes on
    // beyond them.
    std::vector<std::array<int32_t, ShownPoints>> First;
    void Add(int32_t point, int32_t record)
    {
        // `point` must not be negative. AddListEntry passes numbers from 0 to HighestPointNumber
        // alone, which also bounds the growth. Both vectors are resized together, so one index
        // serves both.
        if (static_cast<size_t>(point) >= Count.size()) {
            Count.resize(static_cast<size_t>(point) + 1);
            First.resize(static_cast<size_t>(point) + 1);
        }
        auto &count = Count[static_cast<size_t>(point)];
        // `count` is still the number of the earlier records and thus the next slot in First,
        // which is why it is raised after the store.
        if (count < static_cast<int32_t>(ShownPoints))
            First[static_cast<size_t>(point)][static_cast<size_t>(count)] = record;
        ++count;
    }
};

// The records that share their X and Y with another. The places are kept
// in list order with a hash of each; at the end the hashes are spread
// over buckets by their top bits and each bucket, small enough to stay in
// the cache, is sorted: equal places lie side by side. (A hash table over
// all places would wait on the memory at every point.)
class SharedPlaces
{
public:
    void Reserve(size_t records)
    {
        places_.reserve(records);
        keys_.reserve(records);
    }

    void Add(double x, double y)
    {
        // -0 and 0 compare equal but differ in their bits, and Hash works on the bits: without
        // this the same place could get two hashes and its two points would not be compared.
        if (x == 0)
            x = 0; // -0 is the same place as 0
        if (y == 0)
            y = 0;
        // The size before the place is appended is its index, so the key goes first. Keeping 32
        // bits of the hash makes a key 8 bytes.
        keys_.push_back({static_cast<uint32_t>(Hash(x, y)), static_cast<uint32_t>(places_.size())});
        places_.emplace_back(x, y);
    }

    // Groups of places (from 0, in list order) that share X and Y, in the
    // order of their first places.
    std::vector<std::vector<uint32_t>> Groups() const
    {
        // Some 64 places a bucket, in at most 4096 buckets: a short list
        // takes a few. The groups come out the same for any number.
        int bucketBits = 1;
        // For 1000 places this stops at 4 bits, as 64 << 4 is 1024: 16 buckets of some 62 places.
        // Starting at 1 matters too, because 0 bits would shift a 32-bit hash by 32, which is
        // undefined.
        while (bucketBits < 12 && (size_t{64} << bucketBits) < keys_.size())
            ++bucketBits;
        const int BucketBits = bucketBits;
        // A counting sort by bucket. Each count is stored one element further on, so that the
        // running sum turns start[b] into the beginning of bucket b and start[b + 1] into its end:
        // counts of 2, 0, 3 become 0, 2, 2, 5.
        std::vector<size_t> start((size_t{1} << BucketBits) + 1, 0);
        for (const auto &key : keys_)
            ++start[(key.Hash >> (32 - BucketBits)) + 1];
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::vector<Key> sorted(keys_.size());
        // The next free slot of each bucket, in a copy, because `start` is needed unchanged for
        // the limits of the buckets below.
        std::vector<size_t> next(start.begin(), start.end() - 1);
        for (const auto &key : keys_)
            sorted[next[key.Hash >> (32 - BucketBits)]++] = key;
        std::vector<std::vector<uint32_t>> groups;
        for (size_t b = 0; b + 1 < start.size(); ++b) {
            auto begin = sorted.begin() + static_cast<std::ptrdiff_t>(start[b]);
            auto end = sorted.begin() + static_cast<std::ptrdiff_t>(start[b + 1]);
            // Brings equal hashes side by side and, among them, the places in list order, so that
            // a group begins with its earliest place.
            std::sort(begin, end, [](const Key &a, const Key &k) {
                return a.Hash < k.Hash || (a.Hash == k.Hash && a.Index < k.Index);
            });
            for (auto run = begin; run != end;) {
                auto runEnd = run + 1;
                while (runEnd != end && runEnd->Hash == run->Hash)
                    ++runEnd;
                // A hash met once has no partner and is passed over before `taken` is set up.
                if (runEnd - run == 1) {
                    run = runEnd;
                    continue;
                }
                // Some equal hashes are of different places: only equal
                // places make a group.
                std::vector<bool> taken(static_cast<size_t>(runEnd - run), false);
                // Each place that is not taken gathers the later ones equal to it. With A, B, A, B
                // under one hash the first A takes the third and the first B the fourth, and
                // `taken` keeps those two from starting groups of their own.
                for (auto a = run; a != runEnd; ++a) {
                    if (taken[static_cast<size_t>(a - run)])
                        continue;
                    std::vector<uint32_t> group{a->Index};
                    for (auto k = a + 1; k != runEnd; ++k) {
                        if (!taken[static_cast<size_t>(k - run)] && places_[k->Index] == places_[a->Index]) {
                            taken[static_cast<size_t>(k - run)] = true;
                            group.push_back(k->Index);
                        }
                    }
                    // A place that shared its hash with different places alone stays by itself and
                    // is dropped.
                    if (group.size() > 1)
                        groups.push_back(std::move(group));
                }
                run = runEnd;
            }
        }
        // The buckets follow the hash and not the list. Vectors compare by their first element,
        // and no place is in two groups, so this puts the groups in the order of their first
        // places, whatever the number of buckets.
        std::sort(groups.begin(), groups.end());
        return groups;
    }

    // X and Y of each place, in list order (-0 as 0).
    const std::vector<std::pair<double, double>> &Places() const { return places_; }

private:
    // Eight bytes to sort instead of two doubles; Index leads back to the place.
    struct Key
    {
        uint32_t Hash;
        uint32_t Index;
    };
    static uint64_t Hash(double x, double y)
    {
        // The bits are copied with memcpy, as reading a double through an integer pointer would
        // break the aliasing rules. Different places can give the same hash, so Groups compares
        // the places themselves before it joins them.
        uint64_t a, b;
        std::memcpy(&a, &x, sizeof a);
        std::memcpy(&b, &y, sizeof b);
        uint64_t hash = (a ^ (b * 0x9E3779B97F4A7C15u)) + (b >> 17);
        hash ^= hash >> 31;
        hash *= 0xBF58476D1CE4E5B9u;
        hash ^= hash >> 29;
        hash *= 0x94D049BB133111EBu;
        return hash ^ (hash >> 32);
    }

    std::vector<std::pair<double, double>> places_;
    std::vector<Key> keys_;
};

// One check of the chosen files. The list is read first and leaves its points in points_; without
// a list the database fills it. The map file is then checked instruction by instruction against
// these points. Findings gather in three vectors, which Run sorts and joins. stopped_,
// sheetStopped_ and dxfStopped_ carry from step to step which command has already come to a halt,
// and firstSplitLine_ from which line on the list's values have shifted. None of this is reset, so
// an object serves for one Run.
class Checker
{
public:
    // Keeps a reference, so `files` must outlive the object, as it does in CheckFiles.
    explicit Checker(const CheckedFiles &files) : files_(files) {}

    std::vector<Finding> Run()
    {
        // The order counts: CheckDatabase asks whether the list was read, and CheckMap needs the
        // points_ that one of the two left behind.
        if (!files_.CoordinateList.empty())
            CheckList();
        if (!files_.Database.empty())
            CheckDatabase();
        if (!files_.MapFile.empty())
            CheckMap();
        // Comes after CheckMap, because the breaklines gathered there are passed to the search;
        // without a map file there are none. points_ is null where neither the list nor the
        // database gave usable points.
        if (points_ && !points_->Vertices.empty())
            LongOutlineTriangles(*points_);
        // Before the sorting, so that the summaries of repeated kinds are sorted along with the
        // other findings.
        AddGroups();
        for (auto *part : {&list_, &database_}) {
            std::stable_sort(part->begin(), part->end(), [](const Finding &a, const Finding &b) {
                return std::pair(a.Line, a.Column) < std::pair(b.Line, b.Column);
            });
        }
        // The map file's in the order the drawing run meets them: by their
        // instruction, then by place. A read that fails where no instruction
        // has begun (the file ends without its end marker) comes after every
        // instruction, though its place may be the last one's line.
        auto order = [](const Finding &f) {
            // Three ranks: the instruction's number; 0, before them, for a finding without a line,
            // such as a file that does not open; and the largest, after them, for one with a line
            // but no instruction, which is also where a summary from AddGroups with a line goes.
            int64_t rank = f.Instruction > 0 ? f.Instruction : f.Line == 0 ? 0 : std::numeric_limits<int64_t>::max();
            return std::tuple(rank, f.Line, f.Column);
        };
        std::stable_sort(map_.begin(), map_.end(),
                         [&order](const Finding &a, const Finding &b) { return order(a) < order(b); });
        // The strings are moved out and not copied, so the three vectors are of no further use
        // after this.
        std::vector<Finding> all = std::move(list_);
        all.insert(all.end(), std::make_move_iterator(database_.begin()), std::make_move_iterator(database_.end()));
        all.insert(all.end(), std::make_move_iterator(map_.begin()), std::make_move_iterator(map_.end()));
        return all;
    }

private:
    // Returns the finding, or nullptr where it was told only as one of
    // its kind's group; the pointer is good until the next Add.
    Finding *Add(std::vector<Finding> &to, const fs::path &file, TextPlace place, Severity level, std::string kind,
                 std::string message)
    {
        // Counted by vector, kind and severity: the same kind in the list and in the map has two
        // counts, as the address of the vector is part of the key. `kind` is copied here, since it
        // is still needed for the finding below.
        Group &group = groups_[{&to, kind, level}];
        // This finding is counted first. With a limit of N the first N become findings of their
        // own, and number N + 1 opens the group.
        if (++group.Seen > MostFindingsOfAKind) {
            // Memory stays flat however often a file repeats a mistake.
            if (group.Seen == MostFindingsOfAKind + 1) {
                group.File = file;
                group.First = place;
                group.Last = place;
                group.FirstMessage = message;
            }
            auto before = [](TextPlace a, TextPlace b) {
                return std::pair(a.Line, a.Column) < std::pair(b.Line, b.Column);
            };
            // Findings of a kind need not come in the order of their places: Duplicates goes by
            // point number, not by line. So the smallest and the largest place are both searched
            // for.
            if (before(place, group.First)) {
                group.First = place;
                group.FirstMessage = message;
            }
            // A place equal to the last one counts as later. The group's first finding therefore
            // fills LastMessage at once, and for findings without a place it ends as the text of
            // the newest. The message can be moved here because FirstMessage took its copy before.
            if (!before(place, group.Last)) {
                group.Last = place;
                group.LastMessage = std::move(message);
            }
            // Cleared so that MapFailed cannot write its instruction number into an earlier
            // finding.
            last_ = nullptr;
            return nullptr;
        }
        Finding finding;
        finding.File = file;
        finding.Line = place.Line;
        finding.Column = place.Column;
        finding.Level = level;
        finding.Kind = std::move(kind);
        finding.Message = std::move(message);
        to.push_back(std::move(finding));
        last_ = &to.back();
        return last_;
    }
    // One finding for each kind's findings past the first ones.
    void AddGroups()
    {
        for (auto &[key, group] : groups_) {
            if (group.Seen <= MostFindingsOfAKind)
                continue;
            Finding finding;
            finding.File = group.File;
            finding.Line = group.First.Line;
            finding.Column = group.First.Column;
            finding.Level = std::get<2>(key);
            finding.Kind = std::get<1>(key);
            // Just those that were not shown singly: 130 seen with a limit of 100 would give 30.
            finding.Count = group.Seen - MostFindingsOfAKind;
            finding.LastLine = group.Last.Line;
            finding.LastColumn = group.Last.Column;
            std::string text = "Ακόμη " + std::to_string(finding.Count) + " ευρήματα του ίδιου είδους μετά τα πρώτα "
                               + std::to_string(MostFindingsOfAKind) + ", ";
            // Without a line there is no range to name, so the first and the last message are
            // quoted instead.
            if (group.First.Line > 0)
                text += "από τη γραμμή " + std::to_string(group.First.Line) + ", στήλη "
                        + std::to_string(group.First.Column) + " ως τη γραμμή " + std::to_string(group.Last.Line)
                        + ", στήλη " + std::to_string(group.Last.Column) + ".";
            else
                text += "το πρώτο: «" + group.FirstMessage + "», το τελευταίο: «"
                        + (group.LastMessage.empty() ? group.FirstMessage : group.LastMessage) + "».";
            finding.Message = std::move(text);
            // Straight into the vector and not through Add, which would count the summary as one
            // more of its kind and put it into the group.
            std::get<0>(key)->push_back(std::move(finding));
        }
    }
    void AddList(TextPlace place, Severity level, std::string kind, std::string message)
    {
        // A spreadsheet's export: the import converts it.
        if (kind == "decimal-comma" || kind == "semicolon")
            message += " Η «Εισαγωγή σημείων…» του μενού «Αρχείο» (ή η εντολή chartis import) μετατρέπει το αρχείο "
                       "στη μορφή του προγράμματος, με κάθε ψηφίο του.";
        Add(list_, files_.CoordinateList, place, level, std::move(kind), std::move(message));
    }
    void AddMap(int64_t number, const std::string &instruction, TextPlace place, Severity level, std::string kind,
                std::string message)
    {
        // Null means that the finding went into a group, which belongs to no single instruction. A
        // finding of its own gets the number that Run sorts the map's findings by.
        if (Finding *added = Add(map_, files_.MapFile, place, level, std::move(kind), std::move(message))) {
            added->Instruction = number;
            added->InstructionText = instruction;
        }
    }

    // ------------------------------------------------------------ the list

    void NoteValue(const ValueReader &list)
    {
        // Runs after each value of the list and before the next is read. It looks at the value
        // together with the one before it, since a decimal comma shows only between two values.
        TextPlace place = list.Place();
        std::string_view token = list.Token();
        // The first value on a new line closes the account of the line before. hasPrevious_ goes
        // false because what stands between two lines says nothing about the commas within one.
        if (place.Line != line_.Line) {
            FinishLine();
            line_.Line = place.Line;
            line_.First = place;
            line_.Values = 0;
            line_.Loose = false;
            hasPrevious_ = false;
        }
        ++line_.Values;
        // The first of the four values, the point number, gives its place to the whole entry, in
        // the findings as in Places.
        if (valueInEntry_ == 0)
            entryPlace_ = place;
        valueInEntry_ = (valueInEntry_ + 1) % 4;
        if (hasPrevious_) {
            // Bare means that the value starts right behind the comma: with 1000 at column 5 in
            // "1000,50", the 50 must stand at column 5 + 4 + 1 = 10.
            bool bare = previous_.Ender == ','
                        && place.Column == previous_.Place.Column + static_cast<int64_t>(previous_.Length) + 1;
            // The left side must be a whole number and the right one digits without a sign, as
            // after a decimal mark: "12.5,30" and "1000,-50" are no candidates.
            if (bare && previous_.Whole && AllDigits(token))
                line_.Splits.push_back({previous_.Place, std::string(previous_.Text()), std::string(token)});
            if (!bare)
                line_.Loose = true;
        }
        int ender = list.Ender();
        // Just the first tab is kept, at the column behind the value it ends; CheckListEnd makes a
        // single finding of it.
        if (ender == '\t' && tab_.Line == 0)
            tab_ = {place.Line, place.Column + static_cast<int64_t>(token.size())};
        previous_.Place = place;
        previous_.Length = token.size();
        previous_.Ender = ender;
        // The test of the size also protects the copy below, which writes into an array of fixed
        // length.
        previous_.Whole = ender == ',' && token.size() <= previous_.Token.size() && WholePart(token);
        if (previous_.Whole)
            std::copy(token.begin(), token.end(), previous_.Token.begin());
        hasPrevious_ = true;
    }

    // A line whose values are not whole entries, with numbers joined by a
    // bare comma: a decimal comma, as a spreadsheet in a Greek locale writes.
    void FinishLine()
    {
        // NoteValue calls this when a new line begins; the last line has no such successor, so
        // CheckList and CheckListEnd call it once more when the reading is over.
        if (line_.Splits.empty())
            return;
        std::vector<Split> shown;
        // A fraction such as 05 gives itself away, as whole numbers are not normally written with
        // a leading zero. "1000,05" is therefore reported even on a line whose number of values is
        // a multiple of 4.
        for (const auto &split : line_.Splits)
            if (split.Fraction.size() > 1 && split.Fraction[0] == '0')
                shown.push_back(split);
        // "12, 1000,50, 2000, 30" has 5 values, and blanks follow its other commas, so 1000,50
        // stands out as one number.
        if (line_.Values % 4 != 0 && line_.Loose)
            shown = line_.Splits; // the other separators have blanks: each bare comma is one
        // "1,1000,50,2000,30" also has 5 values, but each of its commas looks the same, so the
        // whole line gets one finding at its first value.
        if (line_.Values % 4 != 0 && line_.Values > 4 && shown.empty()) {
            // Only bare commas on the line: which of them are decimal marks
            // cannot be told. (Fewer than four values: an entry that runs
            // over lines.)
            if (firstSplitLine_ == 0)
                firstSplitLine_ = line_.Line;
            AddList(line_.First, Severity::Warning, "decimal-comma",
                    "Η γραμμή έχει " + std::to_string(line_.Values)
                        + " τιμές χωρισμένες με κόμματα, ενώ μια εγγραφή έχει 4: μάλλον κάποιοι αριθμοί έχουν κόμμα "
                          "για υποδιαστολή, οπότε διαβάζονται ως δύο τιμές και κάθε επόμενη τιμή του αρχείου "
                          "μετακινείται. Διόρθωση: γράψε τελεία για υποδιαστολή· αν το αρχείο βγήκε από λογιστικό "
                          "φύλλο, αποθήκευσέ το με τελεία για υποδιαστολή.");
        }
        for (const auto &split : shown) {
            // Set once, by the first line with a finding. From there on Shifted holds back what is
            // said about points, and CheckListEnd does not hand the points on to the map's check.
            if (firstSplitLine_ == 0)
                firstSplitLine_ = split.Place.Line;
            AddList(split.Place, Severity::Warning, "decimal-comma", DecimalCommaText(split, line_.Values));
        }
        // Emptied, so that another call for the same line reports nothing twice.
        line_.Splits.clear();
    }

    static std::string DecimalCommaText(const Split &split, int64_t values)
    {
        std::string meant = split.Whole + "." + split.Fraction;
        return "Η τιμή «" + split.Whole + "," + split.Fraction
               + "» έχει κόμμα για υποδιαστολή. Το κόμμα χωρίζει τιμές, οπότε διαβάζεται ως δύο τιμές, " + split.Whole
               + " και " + split.Fraction
               + ", και κάθε επόμενη τιμή του αρχείου μετακινείται κατά μία θέση (η γραμμή έχει "
               + std::to_string(values) + " τιμές αντί για 4). Μάλλον εννοούσες " + meant
               + ". Διόρθωση: γράψε τελεία για υποδιαστολή (" + meant
               + ")· αν το αρχείο βγήκε από λογιστικό φύλλο, αποθήκευσέ το με τελεία για υποδιαστολή.";
    }

    // Findings that a decimal comma before them makes meaningless.
    bool Shifted(TextPlace place) const { return firstSplitLine_ != 0 && place.Line >= firstSplitLine_; }

    // What the list's entries make, as the check reads them.
    struct ListEntries
    {
        // Made on the heap so that it can pass to points_ as it is, without copying its vectors,
        // once the whole list has been read.
        std::unique_ptr<PointSource> Source = std::make_unique<PointSource>();
        Occurrences Numbers;
        SharedPlaces Places;
        double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
        TextPlace End; // of the end entry
    };

    void CheckList()
    {
        const fs::path &path = files_.CoordinateList;
        std::optional<ValueReader> list;
        try {
            list.emplace(path, FileRole::CoordinateList);
        } catch (const Failure &failure) {
            // listRead_ stays false and points_ null: CheckDatabase then adds nothing more on a
            // database it finds or misses, and CheckMap says that the points were not checked.
            AddList({}, Severity::Error, "open", "Η βάση δεδομένων δεν θα δημιουργηθεί: " + failure.Text() + ".");
            return;
        }
        ListEntries entries;
        entries.Source->File = path;
        entries.Source->Ground = files_.Ground && SurfaceInThisBuild();
        { // an entry takes some 20 bytes or more
            auto bytes = static_cast<uintmax_t>(list->Size());
            // An estimate that spares reallocations, not a limit: 2,000,000 bytes reserve room for
            // 100,000 records. The cap of 1 << 24, some 16.8 million, keeps a huge file from
            // asking for too much at once.
            auto records = static_cast<size_t>(std::min<uintmax_t>(bytes / 20, uintmax_t{1} << 24));
            entries.Source->Reserve(records);
            entries.Places.Reserve(records);
        }
        try {
            ReadListEntries(*list, entries);
        } catch (const Failure &failure) {
            // The line at which the reading broke off may hold decimal commas that were noted but
            // not yet reported.
            FinishLine();
            ListFailed(failure, *list);
            return;
        }
        CheckListEnd(*list, entries);
    }

    // Every entry up to the end entry; a failure of the reader goes on.
    void ReadListEntries(ValueReader &list, ListEntries &entries)
    {
        // With a hook ReadListEntry reads value by value instead of the four in one go, so
        // NoteValue finds the reader just behind each of them.
        auto hook = [this](const ValueReader &reader) { NoteValue(reader); };
        PointRecord entry;
        for (int32_t e = 1;; ++e) {
            valueInEntry_ = 0;
            ReadListEntry(list, entry, hook);
            // As in the build, the first entry is a point even with the number 0; from the second
            // on, 0 ends the list.
            if (e > 1 && entry.Number == 0) {
                entries.End = entryPlace_;
                return;
            }
            if (e == 1) {
                // The first entry sets all four extents. Beginning from 0 instead would stretch
                // the extents of points around X 400000 down to 0.
                entries.MinX = entries.MaxX = entry.X;
                entries.MinY = entries.MaxY = entry.Y;
            } else {
                entries.MinX = std::min(entries.MinX, entry.X);
                entries.MaxX = std::max(entries.MaxX, entry.X);
                entries.MinY = std::min(entries.MinY, entry.Y);
                entries.MaxY = std::max(entries.MaxY, entry.Y);
            }
            AddListEntry(entry, e == 1, entries);
        }
    }

    void AddListEntry(const PointRecord &entry, bool first, ListEntries &entries)
    {
        PointSource &source = *entries.Source;
        // Keeps the record number below the largest int32, so the sum in the next step cannot
        // overflow. CheckList reports the failure like one of the reader.
        if (source.Numbers.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max() - FirstPointRecord))
            throw Failure::RecordNumberOverflow();
        int32_t record = static_cast<int32_t>(source.Numbers.size()) + FirstPointRecord;
        // An entry whose number is out of range is appended too, since the build gives it a record
        // as well. Leaving it out would shift the index of each record after it.
        source.Numbers.push_back(entry.Number);
        source.AddVertex(entry);
        source.AddPlace(entryPlace_);
        entries.Places.Add(entry.X, entry.Y);
        if (entry.Number < 0 || entry.Number > HighestPointNumber) {
            // Remembered for CheckListEnd and CommandsFrames: the drawing stops at such a number
            // while it builds the index, before the extents come into play.
            numbersOutOfRange_ = true;
            AddList(entryPlace_, Severity::Error, "point-range",
                    "Ο αριθμός σημείου " + std::to_string(entry.Number)
                        + " είναι έξω από τα όρια 0 έως 10000. Η βάση δημιουργείται, αλλά η σχεδίαση θα "
                          "σταματήσει πριν ξεκινήσει. Διόρθωση: δώσε στο σημείο αριθμό από 1 έως 10000.");
        } else {
            // In this branch alone, because the number serves as an index into the counts and into
            // Index. A repeated number overwrites its entry there, so that the last record is the
            // one in use.
            entries.Numbers.Add(entry.Number, record);
            source.Index[static_cast<size_t>(entry.Number)] = record;
        }
        if (first && entry.Number == 0)
            AddList(entryPlace_, Severity::Warning, "first-entry-zero",
                    "Η πρώτη εγγραφή έχει αριθμό σημείου 0. Η πρώτη εγγραφή γίνεται πάντα σημείο, οπότε το "
                    "αρχείο δεν τελειώνει εδώ αλλά στην επόμενη εγγραφή με αριθμό 0. Διόρθωση: δώσε στο "
                    "σημείο αριθμό από 1 έως 10000.");
    }

    // The findings that need the whole list: what follows its end, the
    // separators, the points against each other.
    void CheckListEnd(ValueReader &list, ListEntries &entries)
    {
        // Must come before FinishLine. One text is read past the end entry, and only then is it
        // known whether more stands on that entry's own line, which would make the count of its
        // values incomplete.
        TextPlace after = TextAfterEnd(list, entries.End, list_, files_.CoordinateList, "την εγγραφή τέλους",
                                       "Διόρθωση: αν είναι σημεία, μετάφερε την εγγραφή τέλους «0, 0, 0, 0» στο "
                                       "τέλος του αρχείου· αλλιώς σβήσε ό,τι ακολουθεί.");
        if (after.Line == line_.Line)
            line_.Splits.clear(); // the end entry's line was not read to its end
        FinishLine();
        if (tab_.Line != 0)
            AddList(tab_, Severity::Info, "tab-separated",
                    "Οι τιμές χωρίζονται με στηλοθέτη (Tab), όπως τις γράφει ένα λογιστικό φύλλο. Στο αρχείο "
                    "συντεταγμένων ο στηλοθέτης μετρά όπως το κενό, οπότε διαβάζεται σωστά· στο αρχείο χάρτη όμως "
                    "ο κωδικός τελειώνει μόνο σε κόμμα.");
        if (entries.Source->Numbers.empty())
            return;
        // FinishLine has judged the last line by now, so firstSplitLine_ is final and Shifted can
        // be relied on in the two checks that follow.
        Duplicates(*entries.Source, entries.Numbers);
        SameCoordinates(*entries.Source, entries.Places);
        MapFrame extents; // as the build writes them into the header
        extents.MinX = entries.MinX, extents.MaxX = entries.MaxX;
        extents.MinY = entries.MinY, extents.MaxY = entries.MaxY;
        auto &outcomes = entries.Source->Outcomes.emplace(extents, files_.UniformScale);
        const auto &places = entries.Places.Places();
        for (size_t i = 0; i < places.size(); ++i) {
            // The list's elevations are all finite: the reader takes no other.
            int32_t record = static_cast<int32_t>(i) + FirstPointRecord;
            outcomes.Add(record, {entries.Source->NumberOf(record), places[i].first, places[i].second, 0});
        }
        // The drawing run builds the index before it makes the scales: where
        // a point number stops it there, the extents are said after it.
        CommandsFrames(list_, files_.CoordinateList, outcomes, "Η βάση δημιουργείται, αλλά ",
                       numbersOutOfRange_ ? entries.End : TextPlace{});
        // Set even where decimal commas were found: the list can be read to its end, and
        // CheckDatabase may go on to compare the files.
        listRead_ = true;
        // After a decimal comma the records hold shifted values, and the map checked against them
        // would give findings about points that the list does not mean. points_ then stays null.
        if (firstSplitLine_ == 0) {
            entries.Source->FindBreaks();
            points_ = std::move(entries.Source);
        }
    }

    void ListFailed(const Failure &failure, const ValueReader &list)
    {
        TextPlace place{failure.Line(), failure.Column()};
        std::string text = "Η βάση δεδομένων δεν θα δημιουργηθεί: " + failure.Text() + ".";
        // valueInEntry_ tells where the file ended: 0 lies between two entries, so just the end
        // entry is missing, while 1 to 3 lies inside one.
        if (failure.Kind() == FailureKind::EndOfFile && valueInEntry_ == 0) {
            AddList(place, Severity::Error, "no-end-entry",
                    text + " Διόρθωση: πρόσθεσε στο τέλος του αρχείου την εγγραφή τέλους «0, 0, 0, 0».");
        } else if (failure.Kind() == FailureKind::EndOfFile) {
            AddList(place, Severity::Error, "incomplete-entry",
                    text
                        + " Κάθε εγγραφή έχει τέσσερις τιμές: αριθμό σημείου, X, Y, υψόμετρο· και η εγγραφή τέλους. "
                          "Διόρθωση: συμπλήρωσε την τελευταία εγγραφή (η εγγραφή τέλους είναι «0, 0, 0, 0»).");
        } else if (failure.Kind() == FailureKind::BadValue && list.Token().find(';') != std::string_view::npos) {
            // The reader's token is the value it could not take. A semicolon in it points to an
            // export that separates its values so, which deserves a more exact hint than a bad
            // number.
            AddList(place, Severity::Error, "semicolon",
                    text
                        + " Το αρχείο μοιάζει με εξαγωγή λογιστικού φύλλου που χωρίζει τις τιμές με «;». "
                          "Διόρθωση: αποθήκευσέ το με κόμμα για διαχωριστικό και τελεία για υποδιαστολή, ή άλλαξε "
                          "κάθε «;» σε κόμμα (και κάθε δεκαδικό κόμμα σε τελεία).");
        } else if (failure.Kind() == FailureKind::BadValue) {
            AddList(place, Severity::Error, "bad-value",
                    text + " Διόρθωση: κάθε τιμή του αρχείου συντεταγμένων είναι αριθμός με τελεία για υποδιαστολή.");
        } else {
            AddList(place, Severity::Error, "read", text);
        }
    }

    // Whatever stands after the end (never read): one finding where it begins.
    TextPlace TextAfterEnd(ValueReader &reader, TextPlace endPlace, std::vector<Finding> &to, const fs::path &file,
                           std::string_view end, std::string_view fix)
    {
        if (reader.AtEnd())
            return {}; // nothing more
        try {
            // Read for its place alone. A failure here makes no finding, as the commands do not
            // read this part of the file.
            reader.ReadText();
        } catch (const Failure &) {
            return {}; // nothing that can be read
        }
        Add(to, file, reader.Place(), Severity::Warning, "text-after-end",
            "Μετά " + std::string(end) + " (γραμμή " + std::to_string(endPlace.Line)
                + ") το αρχείο συνεχίζει· ό,τι υπάρχει από εδώ και κάτω δεν διαβάζεται ποτέ. " + std::string(fix));
        return reader.Place();
    }

    void Duplicates(const PointSource &source, const Occurrences &occurrences)
    {
        for (int32_t point = 0; point < static_cast<int32_t>(occurrences.Count.size()); ++point) {
            int32_t times = occurrences.Count[static_cast<size_t>(point)];
            if (times < 2)
                continue;
            // The last record with this number, as later ones overwrote the entry. It is the one
            // the map uses, so the finding is placed there.
            int32_t used = source.Index[static_cast<size_t>(point)];
            if (Shifted(source.PlaceOf(used)))
                continue;
            const auto &first = occurrences.First[static_cast<size_t>(point)];
            std::string lines;
            for (size_t i = 0; i < first.size() && i < static_cast<size_t>(times); ++i)
                lines += (i ? ", " : "") + std::to_string(source.PlaceOf(first[i]).Line);
            // Beyond ShownPoints the last line follows the ellipsis, since it is the one in use: a
            // number met ten times shows eight lines, "…" and the tenth.
            if (static_cast<size_t>(times) > first.size())
                lines += ", …, " + std::to_string(source.PlaceOf(used).Line);
            AddList(source.PlaceOf(used), Severity::Warning, "duplicate-point",
                    "Ο αριθμός σημείου " + std::to_string(point) + " υπάρχει " + std::to_string(times)
                        + " φορές (γραμμές " + lines + "). Ο χάρτης θα χρησιμοποιεί για το σημείο "
                        + std::to_string(point) + " την τελευταία, τη γραμμή "
                        + std::to_string(source.PlaceOf(used).Line)
                        + "· οι άλλες μπαίνουν στη βάση, αλλά μόνο μια αλυσίδα D μπορεί να περάσει από αυτές. "
                          "Διόρθωση: δώσε σε κάθε σημείο δικό του αριθμό.");
        }
    }

    void SameCoordinates(const PointSource &source, const SharedPlaces &places)
    {
        // Groups counts places from 0 and records count from FirstPointRecord. Both were filled
        // entry by entry in AddListEntry, so adding the constant turns one into the other.
        for (const auto &indexes : places.Groups()) {
            std::vector<int32_t> group;
            group.reserve(indexes.size());
            for (uint32_t place : indexes)
                group.push_back(static_cast<int32_t>(place) + FirstPointRecord);
            // The same place under different numbers; the same number twice
            // is a duplicate, found above.
            std::vector<int32_t> points;
            for (int32_t record : group)
                if (std::find(points.begin(), points.end(), source.NumberOf(record)) == points.end())
                    points.push_back(source.NumberOf(record));
            // The finding goes to the second of the group, the first that repeats a place. A group
            // holds at least two, so it exists.
            TextPlace second = source.PlaceOf(group[1]);
            if (points.size() < 2 || Shifted(second))
                continue;
            std::string lines;
            for (size_t k = 0; k < group.size() && k < ShownPoints; ++k)
                lines += (k ? ", " : "") + std::to_string(source.NumberOf(group[k])) + " (γραμμή "
                         + std::to_string(source.PlaceOf(group[k]).Line) + ")";
            if (group.size() > ShownPoints)
                lines += ", …";
            AddList(second, Severity::Warning, "same-coordinates",
                    "Τα σημεία " + lines
                        + " έχουν τις ίδιες συντεταγμένες X, Y: στον χάρτη πέφτουν στην ίδια θέση. Διόρθωση: "
                          "έλεγξε τις συντεταγμένες· αν είναι το ίδιο σημείο, κράτησέ το μία φορά.");
        }
    }

    // ------------------------------------------------------------ the database

    void CheckDatabase()
    {
        const fs::path &path = files_.Database;
        std::error_code error;
        // The form with an error code does not throw. A file that is missing is no error for it,
        // so a set `error` means that the question itself could not be answered.
        bool exists = fs::exists(path, error);
        if (error) {
            // Neither there nor missing: its folder may not be looked into.
            Add(database_, path, {}, Severity::Error, "database",
                "Η βάση δεδομένων δεν μπορεί να εξεταστεί: "
                    + Failure::FileAccess(FileRole::Database, path, error).Text() + ".");
            return;
        }
        // With a list the contents of the database are not read: the map is checked against the
        // list, and what counts here is whether the database is there and not older.
        if (!files_.CoordinateList.empty()) {
            if (!listRead_)
                return; // the build will fail; the list says why
            if (!exists) {
                Add(database_, path, {}, Severity::Info, "no-database",
                    "Η βάση δεδομένων «" + PathText(path)
                        + "» δεν υπάρχει ακόμη. Διόρθωση: δημιούργησέ την από το αρχείο συντεταγμένων πριν από τη "
                          "σχεδίαση.");
            } else {
                auto listTime = fs::last_write_time(files_.CoordinateList, error);
                auto databaseTime = fs::last_write_time(path, error);
                // Strictly older: equal times, which a coarse file clock can give, are no sign of
                // a stale database.
                if (!error && databaseTime < listTime)
                    Add(database_, path, {}, Severity::Warning, "stale-database",
                        "Η βάση δεδομένων «" + PathText(path) + "» είναι παλαιότερη από το αρχείο συντεταγμένων «"
                            + PathText(files_.CoordinateList)
                            + "»: οι αλλαγές του αρχείου δεν έχουν περάσει στη βάση. Διόρθωση: δημιούργησε ξανά τη "
                              "βάση πριν από τη σχεδίαση.");
            }
            return;
        }
        // Without a list and a map there is nothing to compare the database with, so it is not
        // opened.
        if (files_.MapFile.empty())
            return;
        // No list: the map is checked against the database as it is.
        if (!exists) {
            // The drawing run would make it, empty, and stop.
            Add(database_, path, {}, Severity::Error, "no-database",
                "Η σχεδίαση δεν θα ξεκινήσει: η βάση δεδομένων «" + PathText(path)
                    + "» δεν υπάρχει ακόμη (η σχεδίαση τη φτιάχνει κενή). Διόρθωση: δημιούργησέ την πρώτα από ένα "
                      "αρχείο συντεταγμένων.");
            return;
        }
        // Filled apart and handed to points_ at the very end, so that a failure on the way leaves
        // points_ null and not with some of the points.
        auto source = std::make_unique<PointSource>();
        source->File = path;
        source->FromList = false;
        source->Ground = files_.Ground && SurfaceInThisBuild();
        try {
            PointDatabase database(path);
            Session session; // the check's own: the program's stays as it is
            // The header goes first, because the frame and the number of points used below come
            // from it.
            ReadDatabaseHeader(session, database);
            BuildPointIndex(session, database);
            source->Index = session.PointIndex;
            auto &outcomes = source->Outcomes.emplace(session.Frame, files_.UniformScale);
            for (int32_t i = 1; i <= session.PointCount; ++i) {
                int32_t record = PointRecordNumber(i);
                // Each read overwrites the session's one record buffer, so its values are taken
                // over before the next.
                ReadPointRecord(session, database, record);
                source->Numbers.push_back(session.RecordBuffer.Number);
                source->AddVertex(session.RecordBuffer);
                outcomes.Add(record, session.RecordBuffer);
            }
        } catch (const Failure &failure) {
            Add(database_, path, {}, Severity::Error, "database",
                "Η σχεδίαση δεν θα ξεκινήσει: " + failure.Text() + ".");
            return;
        }
        CommandsFrames(database_, path, *source->Outcomes, "");
        source->FindBreaks();
        points_ = std::move(source);
    }

    // "φύλλο (chartis sheet, ...)": the sheet that the check foresees.
    static std::string SheetName(const CommandOutcomes &outcomes)
    {
        // The scale is named where the outcomes have one above 0, and left out otherwise.
        return "φύλλο (chartis sheet, χωρίς επιλογές: " + PaperName(CheckedSheetPaper)
               + (CheckedSheetLandscape ? " οριζόντιο" : " κατακόρυφο")
               + (outcomes.SheetScale() > 0 ? ", κλίμακα 1:" + std::to_string(outcomes.SheetScale()) : "") + ")";
    }

    // What the frames of the points let each command do: the drawing run
    // and the DXF export lay the points out on the screen's frame, the
    // sheet on its own. `before` starts the text of a finding.
    void CommandsFrames(std::vector<Finding> &to, const fs::path &file, const CommandOutcomes &outcomes,
                        const std::string &before, TextPlace place = {})
    {
        std::string sheet = SheetName(outcomes);
        if (const auto &refused = outcomes.DrawingRefused()) {
            // Both are marked at once, as one finding speaks for both. The flags also change what
            // later findings say: a stop at an instruction is then worded as one that shows after
            // the earlier trouble is mended.
            stopped_ = dxfStopped_ = true;
            std::string text = before + (before.empty() ? "Η" : "η")
                               + " σχεδίαση και η εξαγωγή DXF δεν θα ξεκινήσουν: " + refused->Text() + ".";
            if (!outcomes.SheetRefused())
                text += " Το " + sheet + " όμως σχεδιάζεται, με τα σημεία στη θέση τους.";
            Add(to, file, place, Severity::Error, "zero-extent",
                text + " Διόρθωση: χρειάζονται τουλάχιστον δύο σημεία με διαφορετικά X και Y.");
        }
        if (const auto &noSheet = outcomes.SheetRefused()) {
            // Asked whether or not the drawing was refused, since the sheet has a frame of its
            // own. With the flag set, the instructions do not report the sheet again.
            sheetStopped_ = true;
            Add(to, file, {}, Severity::Warning, "sheet-refused",
                "Το " + sheet + " δεν θα σχεδιαστεί: " + noSheet->Text() + "."
                    + (outcomes.DrawingRefused() ? "" : " Η σχεδίαση στην οθόνη δεν επηρεάζεται από αυτό."));
        }
        if (outcomes.DrawingRefused())
            return;
        // The DXF export lays out the screen's frame once the index is
        // built; where a point number stops that, it stops as the drawing.
        if (const auto &noDxf = outcomes.DxfRefused(); noDxf && !numbersOutOfRange_) {
            dxfStopped_ = true;
            Add(to, file, place, Severity::Warning, "dxf-refused",
                "Η εξαγωγή DXF (chartis dxf) δεν θα ξεκινήσει: " + noDxf->Text()
                    + ". Η σχεδίαση στην οθόνη δεν επηρεάζεται από αυτό.");
        }
    }

    // ------------------------------------------------------------ the map file

    // A code with more after a blank, a tab or ";": the code takes the
    // whole line, and the instruction's numbers come from what follows.
    static std::optional<std::string> JoinedCode(std::string_view code)
    {
        // Blanks at the end separate nothing, so "L  " is a plain code.
        while (!code.empty() && (code.back() == ' ' || code.back() == '\t'))
            code.remove_suffix(1);
        size_t at = code.find_first_of(" \t;");
        if (at == std::string_view::npos)
            return std::nullopt;
        size_t next = code.find_first_not_of(" \t;", at);
        // A digit or a sign behind the gap shows that numbers slipped into the code: "L 1 504" is
        // caught, "L A" is not.
        if (next == std::string_view::npos || !(IsDigit(code[next]) || code[next] == '-' || code[next] == '+'))
            return std::nullopt;
        std::string fixed;
        bool gap = false;
        // "L 1;504 510" becomes "L, 1, 504, 510". A run of separators leaves one gap, written as a
        // comma before the next character; a gap at the very beginning writes none.
        for (char c : code) {
            if (c == ' ' || c == '\t' || c == ';') {
                gap = true;
                continue;
            }
            if (gap && !fixed.empty())
                fixed += ", ";
            gap = false;
            fixed += c;
        }
        return fixed;
    }

    static std::string SeparatorName(std::string_view code)
    {
        // Where a code mixes its separators, one is named: the semicolon before the tab, and the
        // tab before blanks.
        if (code.find(';') != std::string_view::npos)
            return "«;»";
        if (code.find('\t') != std::string_view::npos)
            return "στηλοθέτες (Tab)";
        return "κενά";
    }

    static std::string JoinedCodeText(std::string_view code, const std::string &fixed)
    {
        return "Ο κωδικός " + Quoted(code) + " έχει " + SeparatorName(code)
               + " αντί για κόμματα, οπότε διαβάζεται ολόκληρος ως ένας κωδικός: ο κωδικός τελειώνει μόνο σε κόμμα "
                 "ή στο τέλος της γραμμής, και το είδος και τα σημεία της εντολής παίρνονται από τις τιμές που "
                 "ακολουθούν. Διόρθωση: χώρισε τις τιμές με κόμματα: «"
               + ShownText(fixed) + "».";
    }

    void CheckMap()
    {
        const fs::path &path = files_.MapFile;
        std::optional<ValueReader> map;
        try {
            map.emplace(path, FileRole::MapFile);
        } catch (const Failure &failure) {
            Add(map_, path, {}, Severity::Error, "open", "Η σχεδίαση δεν θα ξεκινήσει: " + failure.Text() + ".");
            return;
        }
        const PointSource *points = points_.get();
        if (points) {
            used_.assign(static_cast<size_t>(points->Records()), 0);
            // One mark more than there are records: a chain that ends at the last record writes
            // its closing mark behind it.
            chainMarks_.assign(static_cast<size_t>(points->Records()) + 1, 0);
        } else
            Add(map_, path, {}, Severity::Info, "points-not-checked",
                "Τα σημεία των εντολών δεν ελέγχθηκαν: "
                    + std::string(files_.CoordinateList.empty() && files_.Database.empty()
                                      ? "δεν έχει επιλεγεί αρχείο συντεταγμένων ούτε βάση δεδομένων."
                                      : "το αρχείο συντεταγμένων ή η βάση δεδομένων έχει πρώτα κάτι να διορθωθεί.")
                    + " Διόρθωση: διόρθωσε πρώτα εκείνο και έλεγξε ξανά.");
        for (int64_t number = 1;; ++number) {
            TextPlace place;
            MapInstruction instruction;
            try {
                ReadMapInstruction(*map, instruction, &place);
            } catch (const Failure &failure) {
                MapFailed(failure, *map, number, place, instruction.Code);
                return;
            }
            // The first point alone decides, whatever the code: 0 ends the file, and what follows
            // it is not read as instructions.
            if (instruction.FirstPoint == 0) {
                TextAfterEnd(*map, place, map_, path, "την εντολή τέλους (πρώτο σημείο 0)",
                             "Διόρθωση: μετάφερε την εντολή τέλους στο τέλος του αρχείου.");
                break;
            }
            CheckInstruction(number, instruction, place, points);
        }
        // Reached through the end instruction alone. After a failure the instructions that were
        // not read might still use a point, so calling it unused would be premature.
        if (points) {
            UnusedPoints(*points);
            ReportCrossingBreaklines(*points);
        }
    }

    void MapFailed(const Failure &failure, const ValueReader &map, int64_t number, TextPlace codePlace,
                   const std::string &code)
    {
        TextPlace place{failure.Line(), failure.Column()};
        std::string stop = "Η σχεδίαση θα σταματήσει εδώ: " + failure.Text() + ".";
        // A code that took the numbers' blanks explains what failed after it.
        if (codePlace.Line != 0) {
            // Looked at first: "L 1 504 510" taken as one code makes the reader seek the mode and
            // the points in what follows, so the failure met there is just the consequence.
            if (auto fixed = JoinedCode(code)) {
                Add(map_, files_.MapFile, codePlace, Severity::Error,
                    code.find(';') != std::string::npos ? "semicolon" : "blank-separated",
                    JoinedCodeText(code, *fixed) + " " + stop);
                // Null where Add put the finding into a group.
                if (last_)
                    last_->Instruction = number;
                return;
            }
        }
        if (failure.Kind() == FailureKind::EndOfFile && codePlace.Line == 0) {
            Add(map_, files_.MapFile, place, Severity::Error, "no-end-marker",
                "Η σχεδίαση θα σταματήσει στο τέλος του αρχείου: " + failure.Text()
                    + ". Ό,τι είναι πριν σχεδιάζεται, αλλά όχι το υπόμνημα. Διόρθωση: πρόσθεσε στο τέλος την "
                      "εντολή τέλους «L, 0, 0, 0».");
        } else if (failure.Kind() == FailureKind::EndOfFile) {
            Add(map_, files_.MapFile, place, Severity::Error, "incomplete-instruction",
                stop
                    + " Κάθε εντολή έχει τέσσερις τιμές: κωδικό, είδος, πρώτο και δεύτερο σημείο· και η εντολή "
                      "τέλους. Διόρθωση: συμπλήρωσε την τελευταία εντολή (η εντολή τέλους είναι «L, 0, 0, 0»).");
        } else if (failure.Kind() == FailureKind::BadValue && map.Token().find(';') != std::string_view::npos) {
            Add(map_, files_.MapFile, place, Severity::Error, "semicolon",
                stop + " Διόρθωση: χώρισε τις τιμές με κόμματα, όχι με «;».");
        } else if (failure.Kind() == FailureKind::BadValue) {
            Add(map_, files_.MapFile, place, Severity::Error, "bad-value",
                stop
                    + " Διόρθωση: μετά τον κωδικό κάθε εντολής ακολουθούν τρεις ακέραιοι: είδος, πρώτο και "
                      "δεύτερο σημείο.");
        } else {
            Add(map_, files_.MapFile, place, Severity::Error, "read", stop);
        }
        // Where no instruction had begun, the number stays unset and Run places the finding after
        // those of the instructions.
        if (codePlace.Line != 0 && last_)
            last_->Instruction = number;
    }

    // The findings of one instruction. Its text is written out only for a
    // finding: most instructions have none.
    class InstructionFindings
    {
    public:
        // Keeps references to the checker and the instruction, so it must not outlive either;
        // CheckInstruction makes one for each instruction and drops it at its end.
        InstructionFindings(Checker &checker, int64_t number, const MapInstruction &instruction, TextPlace place)
            : checker_(checker), number_(number), instruction_(instruction), place_(place)
        {
        }
        void Add(Severity level, std::string kind, const std::string &message)
        {
            if (shown_.empty())
                shown_ = InstructionText(instruction_);
            checker_.AddMap(number_, shown_, place_, level, std::move(kind), "Η εντολή «" + shown_ + "»: " + message);
        }

    private:
        Checker &checker_;
        int64_t number_;
        const MapInstruction &instruction_;
        TextPlace place_;
        std::string shown_;
    };

    void CheckInstruction(int64_t number, const MapInstruction &instruction, TextPlace place, const PointSource *points)
    {
        InstructionFindings findings(*this, number, instruction, place);
        CheckCode(instruction, findings);
        if (points) {
            CheckPoints(instruction, *points, findings);
            // Asked after CheckPoints, which may set it: an instruction at which the drawing stops
            // gives the surface no edges, and neither do those after it.
            if (!stopped_)
                NoteBreaklines(number, instruction, place, *points);
        }
    }

    // ------------------------------------------------------------ the ground

    // The segments that the instruction draws and the surface keeps as
    // edges: those of every line style that draws.
    void NoteBreaklines(int64_t number, const MapInstruction &instruction, TextPlace place, const PointSource &points)
    {
        if (points.Vertices.empty() || !LineStyleOf(instruction.Mode).Draws)
            return;
        const std::string_view code = CodeCharacter(instruction);
        const int32_t first = RecordOf(points, instruction.FirstPoint);
        std::vector<int32_t> records;
        if (code == "L") {
            const int32_t second = RecordOf(points, instruction.SecondPoint);
            // A record above 0 is a real one; RecordOf answers 0 or -1 for a point that is not
            // there.
            if (first > 0 && second > 0)
                records = {first, second};
        } else if (code == "D") {
            // A chain goes from its first point to the record of the next number and then on by
            // records. D from 10 to 13, with 11 in record 20 and 13 in record 22, gives the record
            // of 10, then 20, 21 and 22: three segments. The sum is in 64 bits, as the largest
            // int32 plus 1 would overflow.
            const int32_t from = RecordOf(points, int64_t{instruction.FirstPoint} + 1);
            const int32_t last = RecordOf(points, instruction.SecondPoint);
            if (first > 0 && from > 0 && last >= from) {
                records.push_back(first);
                for (int32_t record = from; record <= last; ++record)
                    records.push_back(record);
            }
        }
        if (records.size() < 2)
            return;
        // The text is kept once for the instruction, and each of its segments gets the index of
        // it, so a chain of thousands of segments does not repeat it.
        breaklineTexts_.push_back(InstructionText(instruction));
        for (size_t i = 1; i < records.size(); ++i) {
            // The surface counts its vertices from 0, hence the subtraction. breaklines_ and
            // breaklineText_ must grow together, as ReportCrossingBreaklines uses one index for
            // both.
            breaklines_.push_back({static_cast<uint32_t>(records[i - 1] - FirstPointRecord),
                                   static_cast<uint32_t>(records[i] - FirstPointRecord), number, place});
            breaklineText_.push_back(breaklineTexts_.size() - 1);
        }
    }

    // To the centimetre, as the survey measures.
    static std::string Centimetres(double v)
    {
        // Below 2e7 the hundredfold stays under 2,000,000,000 and fits an int32, which ends at
        // 2,147,483,647. Larger values are shown without rounding.
        if (std::abs(v) < 2e7)
            v = RoundToInt32(v * 100) / 100.0;
        return Unblanked(v);
    }
    // NumberText without the blank in front of a positive value.
    static std::string Unblanked(double v)
    {
        std::string text = NumberText(v);
        if (!text.empty() && text.front() == ' ')
            text.erase(0, 1);
        return text;
    }
    static std::string PlaceText(double x, double y) { return "(" + Centimetres(x) + ", " + Centimetres(y) + ")"; }

    void ReportCrossingBreaklines(const PointSource &points)
    {
        if (breaklines_.empty())
            return;
        // Earlier and Later are indexes into breaklines_, so the vector must stay as it is while
        // the crossings are told.
        for (const auto &crossing : FindBreaklineCrossings(points.Vertices, breaklines_)) {
            const Breakline &earlier = breaklines_[crossing.Earlier], &later = breaklines_[crossing.Later];
            const std::string &shown = breaklineTexts_[breaklineText_[crossing.Later]];
            auto segment = [&](const Breakline &line) {
                return "από το σημείο " + std::to_string(points.Vertices[line.First].Number) + " ως το σημείο "
                       + std::to_string(points.Vertices[line.Second].Number);
            };
            std::string other = "ένα προηγούμενο τμήμα της ίδιας εντολής";
            // A chain can cross itself. Both segments then belong to the same instruction, and
            // naming it a second time would not help the reader.
            if (earlier.Instruction != later.Instruction) {
                other = "τη γραμμή της εντολής " + std::to_string(earlier.Instruction);
                other += " «" + breaklineTexts_[breaklineText_[crossing.Earlier]];
                other += "» (γραμμή " + std::to_string(earlier.Place.Line) + ")";
            }
            std::string message = "Η εντολή «" + shown + "»: η γραμμή της " + segment(later);
            message += " τέμνει " + other + ", " + segment(earlier);
            message += ", στο " + PlaceText(crossing.X, crossing.Y);
            message += " χωρίς κοινό σημείο. Το έδαφος (τρίγωνα και ισοϋψείς) δεν μπορεί να κρατήσει και τις δύο "
                       "ως ακμές, αφού στη διασταύρωση δεν υπάρχει υψόμετρο· ";
            message += crossing.LaterLeftOut ? "αφήνει έξω αυτή, τη μεταγενέστερη."
                                             : "αφήνει έξω την προηγούμενη, που τέμνει ήδη άλλη γραμμή.";
            message += " Διόρθωση: αν οι γραμμές συναντώνται, μέτρησε το σημείο της διασταύρωσης και σπάσε "
                       "τις δύο γραμμές σε αυτό.";
            AddMap(later.Instruction, shown, later.Place, Severity::Warning, "crossing-breaklines", std::move(message));
        }
    }

    // Long triangles on the outline of the surface: the convex hull bridges
    // the bays of the survey.
    void LongOutlineTriangles(const PointSource &points)
    {
        const auto found = FindLongOutlineEdges(points.Vertices, breaklines_);
        if (!found)
            return;
        auto metres = [](double v) { return Centimetres(v) + " m"; };
        const std::string suggested = Unblanked(found->Suggested);
        // Without a place, as a triangle belongs to no single entry, but with the file that the
        // points came from.
        Add(points.FromList ? list_ : database_, points.File, {}, Severity::Info, "long-outline-triangles",
            (found->Triangles == 1 ? std::string("Ένα τρίγωνο") : std::to_string(found->Triangles) + " τρίγωνα")
                + " στο περίγραμμα της επιφάνειας του εδάφους " + (found->Triangles == 1 ? "έχει" : "έχουν")
                + " ακμή μακρύτερη από " + suggested + " m (η μακρύτερη " + metres(found->Longest)
                + "), ενώ η συνήθης απόσταση των σημείων είναι περίπου " + metres(found->UsualSpacing)
                + ": γεφυρώνουν κενά έξω από την αποτύπωση, όπου τρίγωνα και ισοϋψείς δεν έχουν μετρήσεις. "
                  "Διόρθωση: για να ακολουθεί το έδαφος το περίγραμμα της αποτύπωσης, δώσε μέγιστο μήκος ακμής "
                + suggested + " m (στις ισοϋψείς του χάρτη, ή «--max-edge " + suggested + "»).");
    }

    // What the code, with its mode, makes of the instruction.
    static void CheckCode(const MapInstruction &instruction, InstructionFindings &findings)
    {
        // Said in addition to what follows and not instead of it: the character that counts as the
        // code, the mode and the points are still judged as they were read.
        if (auto fixed = JoinedCode(instruction.Code))
            findings.Add(Severity::Warning,
                         instruction.Code.find(';') != std::string::npos ? "semicolon" : "blank-separated",
                         JoinedCodeText(instruction.Code, *fixed));
        std::string_view code = CodeCharacter(instruction);
        bool segment = code == "L", chain = code == "D";
        if (segment || chain) {
            // With such a style a chain still draws the dot of its first point and a segment
            // nothing, hence the two wordings.
            if (!LineStyleOf(instruction.Mode).Draws)
                findings.Add(Severity::Warning, "unknown-style",
                             "το είδος γραμμής " + std::to_string(instruction.Mode)
                                 + " δεν υπάρχει (υπάρχουν τα 1 έως 8), οπότε "
                                 + (chain ? "η αλυσίδα σχεδιάζει μόνο την τελεία του σημείου "
                                                + std::to_string(instruction.FirstPoint)
                                          : std::string("δεν σχεδιάζεται τίποτα"))
                                 + ". Διόρθωση: γράψε είδος γραμμής από 1 έως 8.");
        } else if (code == "l" || code == "d" || code == "Λ" || code == "λ" || code == "Δ" || code == "δ") {
            // Whole strings are compared, since a Greek letter takes two bytes in UTF-8 and would
            // not fit a char.
            bool line = code == "l" || code == "Λ" || code == "λ";
            bool greek = code != "l" && code != "d";
            std::string meant = line ? "L" : "D";
            findings.Add(Severity::Warning, greek ? "greek-code" : "lowercase-code",
                         "ο κωδικός " + Quoted(code)
                             + (greek ? " είναι ελληνικό γράμμα (ίσως γράφτηκε με ελληνικό πληκτρολόγιο)"
                                      : std::string(" είναι πεζό γράμμα"))
                             + "· μόνο τα κεφαλαία λατινικά L και D σχεδιάζουν γραμμές, οπότε η εντολή σχεδιάζει "
                               "σύμβολο σημείου: "
                             + SymbolDrawn(instruction.Mode) + " στο σημείο " + std::to_string(instruction.FirstPoint)
                             + ". Διόρθωση: γράψε " + meant + (line ? " για ευθύγραμμο τμήμα." : " για αλυσίδα."));
        } else if (instruction.SecondPoint != 0) {
            // A symbol has no use for a second point, so one that is given hints at a line with
            // the wrong code. This goes before the test for unknown symbols; SymbolDrawn says here
            // whether the mode draws anything.
            findings.Add(Severity::Warning, "symbol-code",
                         "ο κωδικός " + Quoted(code) + " δεν είναι L ούτε D, οπότε η εντολή σχεδιάζει σύμβολο σημείου: "
                             + SymbolDrawn(instruction.Mode) + " στο σημείο " + std::to_string(instruction.FirstPoint)
                             + "· το δεύτερο σημείο (" + std::to_string(instruction.SecondPoint)
                             + ") δεν χρησιμοποιείται. Διόρθωση: για ευθύγραμμο τμήμα γράψε L, για αλυσίδα D· για "
                               "σύμβολο γράψε 0 στη θέση του δεύτερου σημείου.");
        } else if (SymbolMeaning(instruction.Mode).empty()) {
            findings.Add(Severity::Warning, "unknown-symbol",
                         "ο κωδικός συμβόλου " + std::to_string(instruction.Mode)
                             + " δεν υπάρχει, οπότε δεν σχεδιάζεται τίποτα στο σημείο "
                             + std::to_string(instruction.FirstPoint) + ". Διόρθωση: γράψε έναν από τους κωδικούς "
                             + SymbolCodesText() + ".");
        }
    }

    // The instruction's steps as the drawing run takes them
    // (core/map/refusals.h), against the points: each point looked up and
    // placed as the commands place it. What the run would throw stops the
    // instruction here too, and becomes its finding.
    class CheckSteps : public InstructionSteps
    {
    public:
        // `sheetOnly`: the steps as only the sheet takes them, on its frame.
        CheckSteps(Checker &checker, const PointSource &points, InstructionFindings &findings, bool sheetOnly = false)
            : checker_(checker), points_(points), findings_(findings), sheetOnly_(sheetOnly)
        {
        }
        void LookingUp(int64_t point) override
        {
            // Kept for CheckPoints, which learns from them after a throw which point was being
            // looked up and how many lookups had been made.
            lookingUp_ = point;
            ++lookups_;
        }
        int32_t IndexEntry(int32_t point) override { return points_.Index[static_cast<size_t>(point)]; }
        CanvasPoint Place(int32_t record, int32_t point) override
        {
            (void)point;
            // The pass for the sheet just asks about places. It marks nothing and adds no findings
            // of its own, because the pass for the screen has been over the same instruction.
            if (sheetOnly_)
                return checker_.PlaceOnSheet(points_, record, record);
            // Marked before the placing, which may throw: a point that does not fit the canvas is
            // used by the map all the same and is not reported as unused on top of that.
            checker_.MarkUsed(record);
            checker_.PlaceRecords(points_, record, record, findings_);
            // The position does not matter, as the drawing steps below do nothing with it.
            return {};
        }
        void Segment(const MapInstruction &, CanvasPoint, CanvasPoint) override {}
        void ChainStart(const MapInstruction &, CanvasPoint) override {}
        void ChainRecords(const MapInstruction &instruction, int32_t first, int32_t last) override
        {
            if (sheetOnly_)
                checker_.PlaceOnSheet(points_, first, last);
            else
                checker_.CheckChain(instruction, first, last, points_, findings_);
        }
        void Symbol(const MapInstruction &, CanvasPoint) override {}

        int64_t LookingUpPoint() const { return lookingUp_; }
        int Lookups() const { return lookups_; }

    private:
        Checker &checker_;
        const PointSource &points_;
        InstructionFindings &findings_;
        bool sheetOnly_;
        int64_t lookingUp_ = 0;
        int lookups_ = 0;
    };

    void CheckPoints(const MapInstruction &instruction, const PointSource &points, InstructionFindings &findings)
    {
        CheckSteps steps(*this, points, findings);
        try {
            CarryOutInstruction(instruction, steps);
        } catch (const Failure &failure) {
            // An overflow comes from a record that has no place on the canvas; the other failures
            // of the steps are taken as a point that cannot be looked up.
            if (failure.Kind() == FailureKind::Overflow) {
                CanvasOverflow(failure, findings);
                // The sheet places the points on its own frame: it goes on
                // where the screen's stopped.
                if (sheetStopped_)
                    return;
                CheckSteps sheet(*this, points, findings, true);
                try {
                    CarryOutInstruction(instruction, sheet);
                } catch (const Failure &stop) {
                    SheetStops(stop, *points.Outcomes, findings);
                }
                return;
            }
            // A chain's third lookup is of the point after its first.
            if (CodeCharacter(instruction) == "D" && steps.Lookups() == 3)
                return MissingPoint(points, steps.LookingUpPoint(),
                                    "η αλυσίδα προχωρά από το σημείο " + std::to_string(steps.LookingUpPoint())
                                        + " (το πρώτο σημείο + 1), "
                                          "αλλά ",
                                    findings);
            MissingPoint(points, steps.LookingUpPoint(), "", findings);
        }
    }

    // The records `first` to `last` that the commands place, in order: the
    // first that the sheet cannot place, or whose elevation the DXF cannot
    // hold, stops that command; the first that the screen's frame cannot
    // place stops the drawing run (and the DXF export), as it throws.
    void PlaceRecords(const PointSource &points, int32_t first, int32_t last, InstructionFindings &findings)
    {
        const CommandOutcomes &outcomes = *points.Outcomes;
        // The sheet's failure is caught here and becomes a warning, so it does not cut short the
        // check for the screen, which goes on with the same records.
        if (!sheetStopped_) {
            try {
                PlaceOnSheet(points, first, last);
            } catch (const Failure &failure) {
                SheetStops(failure, outcomes, findings);
            }
        }
        auto unplaced = outcomes.FirstUnplaced(first, last);
        if (!dxfStopped_ && !outcomes.DxfRefused()) {
            // The DXF export reads each record's elevation after its place.
            if (auto record = outcomes.FirstWithoutDxfElevation(first, unplaced ? *unplaced - 1 : last)) {
                dxfStopped_ = true;
                findings.Add(Severity::Warning, "dxf-elevation",
                             "η εξαγωγή DXF (chartis dxf) θα σταματήσει σε αυτή την εντολή: "
                                 + Failure::NoDxfNumber(points.NumberOf(*record), *record).Text()
                                 + ". Η σχεδίαση στην οθόνη δεν επηρεάζεται από αυτό.");
            }
        }
        // Thrown last, when the findings for the sheet and the DXF export are made. It passes
        // through the steps to CheckPoints like a failure of their own.
        if (unplaced)
            throw Failure::CanvasOverflow(points.NumberOf(*unplaced), *unplaced);
    }

    // The first of the records that the sheet cannot place throws as the
    // sheet's run does.
    static CanvasPoint PlaceOnSheet(const PointSource &points, int32_t first, int32_t last)
    {
        if (auto record = points.Outcomes->FirstOffSheet(first, last))
            throw Failure::CanvasOverflow(points.NumberOf(*record), *record);
        return {};
    }

    // Where the sheet stops and the drawing on the screen does not say so.
    void SheetStops(const Failure &failure, const CommandOutcomes &outcomes, InstructionFindings &findings)
    {
        // Set so that the sheet's stop is told once, at the first instruction that causes it.
        sheetStopped_ = true;
        findings.Add(Severity::Warning, "sheet-stops",
                     "το " + SheetName(outcomes) + " θα σταματήσει σε αυτή την εντολή: " + failure.Text() + ".");
    }

    // A record that the screen's frame cannot place: the drawing run and
    // the DXF export stop there.
    void CanvasOverflow(const Failure &failure, InstructionFindings &findings)
    {
        // Worded from the flags as they were before this instruction: after an earlier stop this
        // one shows only when that is mended, and an export that had already stopped is not named
        // a second time.
        std::string text = stopped_
                               ? "Κι εδώ θα σταματήσει η σχεδίαση, αφού διορθωθούν τα προηγούμενα: " + failure.Text()
                               : std::string(dxfStopped_ ? "Η σχεδίαση θα σταματήσει"
                                                         : "Η σχεδίαση και η εξαγωγή DXF θα σταματήσουν")
                                     + " σε αυτή την εντολή: " + failure.Text()
                                     + "· ό,τι ακολουθεί δεν σχεδιάζεται, ούτε το υπόμνημα";
        stopped_ = dxfStopped_ = true;
        findings.Add(Severity::Error, "canvas-overflow",
                     text
                         + ". Διόρθωση: διόρθωσε τις συντεταγμένες του σημείου, που είναι πολύ μεγάλες ή πολύ "
                           "μακριά από των άλλων, και δημιούργησε ξανά τη βάση.");
    }

    void CheckChain(const MapInstruction &instruction, int32_t from, int32_t last, const PointSource &points,
                    InstructionFindings &findings)
    {
        int64_t next = int64_t{instruction.FirstPoint} + 1;
        // 0 is the index entry of a number without a record. The drawing goes on after such a
        // chain, so this is a warning and marks no command as stopped.
        if (last == 0) {
            findings.Add(Severity::Warning, "missing-point",
                         "το σημείο " + std::to_string(instruction.SecondPoint)
                             + " δεν υπάρχει, οπότε η αλυσίδα σχεδιάζει μόνο την τελεία του σημείου "
                             + std::to_string(instruction.FirstPoint)
                             + ". Διόρθωση: διόρθωσε τον αριθμό του τελευταίου σημείου της αλυσίδας.");
            return;
        }
        // Records are compared and not point numbers: with 13 written before 11 in the list, a
        // chain from 10 to 13 would begin behind its own end.
        if (from > last) {
            findings.Add(Severity::Warning, "chain-backwards",
                         "η αλυσίδα σχεδιάζει μόνο την τελεία του σημείου " + std::to_string(instruction.FirstPoint)
                             + ": περνά από τις εγγραφές της βάσης με τη σειρά του αρχείου συντεταγμένων, από το "
                               "σημείο "
                             + std::to_string(next) + " (" + points.Where(from) + ") ως το σημείο "
                             + std::to_string(instruction.SecondPoint) + " (" + points.Where(last)
                             + "), και εδώ το τέλος είναι γραμμένο πριν από την αρχή. Διόρθωση: γράψε τα σημεία της "
                               "αλυσίδας στο αρχείο συντεταγμένων με τη σειρά που τα διατρέχει, από το "
                             + std::to_string(instruction.FirstPoint) + " ως το "
                             + std::to_string(instruction.SecondPoint) + ".");
            return;
        }
        // Two marks stand for the whole chain, whatever its length: +1 at its first record and -1
        // just behind its last. UnusedPoints adds them up, so overlapping chains need no loop over
        // their records here.
        ++chainMarks_[static_cast<size_t>(from - FirstPointRecord)];
        --chainMarks_[static_cast<size_t>(last - FirstPointRecord) + 1];
        if (!points.Consecutive(from, last)) {
            std::vector<int32_t> path{instruction.FirstPoint};
            // Stops at ShownPoints numbers, the first point included; PointList sees from `total`
            // that more follow.
            for (int32_t at = from; at <= last && path.size() < ShownPoints; ++at)
                path.push_back(points.NumberOf(at));
            // The records of the range and the chain's first point before them: records 20 to 22
            // make 4 points.
            size_t total = static_cast<size_t>(last - from) + 2;
            findings.Add(Severity::Warning, "chain-order",
                         "η αλυσίδα περνά από τις εγγραφές της βάσης με τη σειρά του αρχείου συντεταγμένων, όχι από "
                         "τους αριθμούς "
                             + std::to_string(instruction.FirstPoint) + " έως "
                             + std::to_string(instruction.SecondPoint) + ": θα περάσει από τα σημεία "
                             + PointList(path, total) + " (" + std::to_string(total)
                             + " σημεία). Διόρθωση: γράψε τα σημεία " + std::to_string(instruction.FirstPoint) + " έως "
                             + std::to_string(instruction.SecondPoint)
                             + " στο αρχείο συντεταγμένων το ένα μετά το άλλο, με αυτή τη σειρά, ή σχεδίασε τις "
                               "γραμμές με εντολές L.");
        }
        // At the end because it may throw, and by then the chain's marks and the warning about its
        // order are in place.
        PlaceRecords(points, from, last, findings);
    }

    // The record of a point as the point index has it: 0 for a number
    // without an entry, -1 for one outside the numbers.
    static int32_t RecordOf(const PointSource &points, int64_t point)
    {
        if (point < 0 || point > HighestPointNumber)
            return -1;
        return points.Index[static_cast<size_t>(point)];
    }

    void MarkUsed(int32_t record) { used_[static_cast<size_t>(record - FirstPointRecord)] = 1; }

    // A point the drawing run cannot look up: it stops there.
    void MissingPoint(const PointSource &points, int64_t point, const std::string &why, InstructionFindings &findings)
    {
        std::string text = points.FromList ? "δεν υπάρχει στο αρχείο συντεταγμένων «" + PathText(points.File) + "»"
                                           : "δεν υπάρχει στη βάση δεδομένων «" + PathText(points.File) + "»";
        // Chosen before the flags are set below, so it tells whether an earlier instruction had
        // stopped the drawing already.
        std::string stop = stopped_ ? "Κι εδώ θα σταματήσει η σχεδίαση, αφού διορθωθούν τα προηγούμενα"
                                    : "Η σχεδίαση θα σταματήσει σε αυτή την εντολή· ό,τι ακολουθεί δεν "
                                      "σχεδιάζεται, ούτε το υπόμνημα";
        // Marks all three commands, so later instructions add no warnings about the sheet or the
        // DXF export.
        stopped_ = sheetStopped_ = dxfStopped_ = true;
        if (point < 0 || point > HighestPointNumber)
            findings.Add(Severity::Error, "point-range",
                         why + Failure::PointOutOfRange(point).Text() + ". " + stop
                             + ". Διόρθωση: γράψε έναν αριθμό σημείου από 1 έως 10000.");
        else
            findings.Add(Severity::Error, "missing-point",
                         why + "το σημείο " + std::to_string(point) + " " + text + ". " + stop
                             + ". Διόρθωση: διόρθωσε τον αριθμό του σημείου ή πρόσθεσε το σημείο στο αρχείο "
                               "συντεταγμένων και δημιούργησε ξανά τη βάση.");
    }

    void UnusedPoints(const PointSource &points)
    {
        int32_t marks = 0;
        for (int32_t record = FirstPointRecord; record < points.Records() + FirstPointRecord; ++record) {
            auto i = static_cast<size_t>(record - FirstPointRecord);
            // Added before any `continue`, or the sum would be wrong for the records that follow.
            // +1 at index 16 and -1 at index 19 give 1 for indexes 16 to 18, the records 20 to 22
            // of a chain.
            marks += chainMarks_[i];
            int32_t point = points.NumberOf(record);
            // Also passed over are a number that the index cannot hold and a record whose number a
            // later one took over: no instruction finds either by its number.
            if (used_[i] || marks > 0 || point < 0 || point > HighestPointNumber
                || points.Index[static_cast<size_t>(point)] != record)
                continue;
            std::string text = "Το σημείο " + std::to_string(point)
                               + " δεν το χρησιμοποιεί καμία εντολή του αρχείου χάρτη, οπότε δεν φαίνεται στον χάρτη. "
                                 "Διόρθωση: αν χρειάζεται, πρόσθεσε μια εντολή γι' αυτό (για παράδειγμα «S, 25, "
                               + std::to_string(point) + ", 0» για το υψόμετρό του).";
            if (points.FromList)
                AddList(points.PlaceOf(record), Severity::Info, "unused-point", std::move(text));
            else
                Add(database_, points.File, {}, Severity::Info, "unused-point",
                    std::move(text) + " (" + points.Where(record) + ")");
        }
    }

    const CheckedFiles &files_;
    // Kept apart because the map's findings are sorted by another rule than the rest. Their
    // addresses are part of the keys of groups_, so the object must stay where it is while
    // findings are added.
    std::vector<Finding> list_, database_, map_;
    // The findings of one kind and severity in one of the three.
    struct Group
    {
        // Counts the findings shown singly as well.
        int64_t Seen = 0;
        fs::path File;
        TextPlace First, Last; // of those past the first ones
        std::string FirstMessage, LastMessage;
    };
    std::map<std::tuple<std::vector<Finding> *, std::string, Severity>, Group> groups_;
    Finding *last_ = nullptr; // what the last Add added

    // The list's line structure as it is read.
    ListLine line_;
    ListValue previous_;
    bool hasPrevious_ = false;
    // 0 to 3: how many values of the current entry have been noted.
    int valueInEntry_ = 0;
    TextPlace entryPlace_;
    TextPlace tab_;
    // The first line reported for a decimal comma, 0 while there is none.
    int64_t firstSplitLine_ = 0;
    bool listRead_ = false;

    // Null unless a list or a database was read whole and its values stand where they belong; the
    // checks that need points ask this first.
    std::unique_ptr<PointSource> points_;
    // By record, from 0: set where an instruction reached the point by its number. The records
    // inside chains are in chainMarks_ instead.
    std::vector<char> used_;
    // Differences and not counts: the sum of the marks up to a record is the number of chains that
    // pass through it.
    std::vector<int32_t> chainMarks_;
    bool numbersOutOfRange_ = false; // the list has point numbers that the index refuses
    bool stopped_ = false;           // the drawing run has stopped before
    bool sheetStopped_ = false;      // ... the sheet
    bool dxfStopped_ = false;        // ... the DXF export
    // The map's breaklines, and for each the text of its instruction.
    std::vector<Breakline> breaklines_;
    std::vector<size_t> breaklineText_;
    std::vector<std::string> breaklineTexts_;
};

} // namespace

std::string_view SeverityName(Severity severity)
{
    // Without a default the compiler can warn about a severity that was added and not named here;
    // the return behind the switch serves values outside the enumeration.
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Info: return "info";
    }
    return "info";
}

std::string_view SeverityText(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "σφάλμα";
    case Severity::Warning: return "προειδοποίηση";
    case Severity::Info: return "πληροφορία";
    }
    return "πληροφορία";
}

// The Checker lives for this call alone, so nothing passes from one check to the next.
std::vector<Finding> CheckFiles(const CheckedFiles &files) { return Checker(files).Run(); }

bool HasErrors(const std::vector<Finding> &findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding &f) { return f.Level == Severity::Error; });
}

std::string FindingsSummary(const std::vector<Finding> &findings)
{
    int64_t errors = 0, warnings = 0, infos = 0;
    // The conditional gives the counter itself, so += raises the one that fits. Adding Count and
    // not 1 lets a summary from AddGroups weigh as much as the findings it stands for.
    for (const auto &finding : findings)
        (finding.Level == Severity::Error     ? errors
         : finding.Level == Severity::Warning ? warnings
                                              : infos) += finding.Count;
    return std::to_string(errors) + (errors == 1 ? " σφάλμα, " : " σφάλματα, ") + std::to_string(warnings)
           + (warnings == 1 ? " προειδοποίηση, " : " προειδοποιήσεις, ") + std::to_string(infos)
           + (infos == 1 ? " πληροφορία" : " πληροφορίες");
}

std::string FindingsText(const std::vector<Finding> &findings)
{
    std::string text;
    for (const auto &finding : findings) {
        text += EscapedControls(PathText(finding.File));
        if (finding.Line > 0)
            text += ":" + std::to_string(finding.Line) + ":" + std::to_string(finding.Column);
        text += ": " + std::string(SeverityText(finding.Level)) + ": " + EscapedControls(finding.Message) + " ["
                + finding.Kind + "]\n";
    }
    if (findings.empty())
        text += "Ο έλεγχος δεν βρήκε τίποτα να διορθωθεί.\n";
    else
        text += FindingsSummary(findings) + "\n";
    return text;
}

std::string FindingsJson(const std::vector<Finding> &findings)
{
    std::string json = "{\"findings\": [";
    for (size_t i = 0; i < findings.size(); ++i) {
        const auto &finding = findings[i];
        // The comma goes before each finding but the first, as JSON allows none after the last.
        json += i ? ",\n  " : "\n  ";
        json += "{\"file\": " + JsonString(PathText(finding.File)) + ", \"line\": " + std::to_string(finding.Line)
                + ", \"column\": " + std::to_string(finding.Column)
                + ", \"severity\": " + JsonString(SeverityName(finding.Level))
                + ", \"kind\": " + JsonString(finding.Kind) + ", \"message\": " + JsonString(finding.Message);
        // Left out for a count of 1, the usual case, so whoever reads the output must take a
        // missing count as 1.
        if (finding.Count != 1)
            json += ", \"count\": " + std::to_string(finding.Count) + ", \"last_line\": "
                    + std::to_string(finding.LastLine) + ", \"last_column\": " + std::to_string(finding.LastColumn);
        json += "}";
    }
    json += findings.empty() ? "]}\n" : "\n]}\n";
    return json;
}

} // namespace chartis
