// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/import/importpoints.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "core/import/blockpipeline.h"
#include "core/import/codetable.h"
#include "core/io/wholefile.h"
#include "core/map/mapstyle.h"
#include "core/text/failure.h"
#include "core/text/numbers.h"
#include "core/text/utf8.h"

namespace chartis {

namespace fs = std::filesystem;

namespace {

constexpr size_t BufferBytes = size_t{1} << 20;
constexpr size_t DefaultBlockBytes = size_t{1} << 18; // read by a thread at a time
constexpr size_t MostListed = 100;                    // repeated names, skipped rows, unknown codes
constexpr size_t MostLines = 8;                       // of one repeated name

// Copies `length` bytes. Most texts of a row are short: they are copied in
// two words that may overlap, without a call to memcpy.
inline void CopyText(char *to, const char *from, size_t length)
{
    if (length >= 8 && length <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + length - 8, from + length - 8, 8);
    } else if (length >= 4 && length < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + length - 4, from + length - 4, 4);
    } else if (length < 4) {
        for (size_t k = 0; k < length; ++k)
            to[k] = from[k];
    } else {
        std::memcpy(to, from, length);
    }
}

// A file written whole, through a large buffer.
class Output
{
public:
    Output(const fs::path &path, FileRole role) : writer_(path, role), buffer_(BufferBytes) {}

    // Appends the texts, one after the other: string views, and literals,
    // whose lengths the compiler knows.
    template <typename... Texts> void Put(const Texts &...texts)
    {
        const size_t length = (LengthOf(texts) + ...);
        if (length > buffer_.size() - used_)
            MakeRoom(length);
        (Copy(texts), ...);
    }
    // A part of the file at `offset`, from a thread of the pipeline; the
    // parts from `offset` on are then all written with PutAt, and appends
    // go on after them once SkipTo tells where they end.
    void PutAt(int64_t offset, std::string_view text)
    {
        // One thread at a time: the system would have them wait for each
        // other anyway, and busily.
        std::lock_guard lock(parts_);
        writer_.WriteAt(offset, text);
        writer_.StartWriting(offset, static_cast<int64_t>(text.size()));
    }
    void SkipTo(int64_t end)
    {
        Flush();
        writer_.AppendFrom(end);
    }
    int64_t Written() const { return writer_.Written() + static_cast<int64_t>(used_); }
    // Its bytes to the disk ahead of Commit.
    void Sync()
    {
        Flush();
        writer_.Sync();
    }
    void Commit()
    {
        Flush();
        writer_.Commit();
    }

private:
    template <size_t N> static constexpr size_t LengthOf(const char (&)[N]) { return N - 1; }
    static size_t LengthOf(std::string_view text) { return text.size(); }
    template <size_t N> void Copy(const char (&text)[N])
    {
        std::memcpy(buffer_.data() + used_, text, N - 1);
        used_ += N - 1;
    }
    void Copy(std::string_view text)
    {
        CopyText(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }

    void MakeRoom(size_t length)
    {
        Flush();
        if (length > buffer_.size())
            buffer_.resize(length);
    }
    void Flush()
    {
        const int64_t at = writer_.Written();
        writer_.Write({buffer_.data(), used_});
        writer_.StartWriting(at, static_cast<int64_t>(used_));
        used_ = 0;
    }
    WholeFileWriter writer_;
    std::mutex parts_;
    std::vector<char> buffer_;
    size_t used_ = 0;
};

// A number's digits, in `digits`.
std::string_view NumberDigits(std::array<char, 24> &digits, int64_t value)
{
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return {digits.data(), static_cast<size_t>(result.ptr - digits.data())};
}

// A name as a field of the names table: in quotes (in `quoted`) where it
// holds a comma, a quote or blanks at its ends, or is empty.
std::string_view FieldText(std::string_view text, std::string &quoted)
{
    bool plain = !text.empty() && text.front() != ' ' && text.back() != ' '
                 && std::none_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"'; });
    if (plain)
        return text;
    quoted = '"';
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// A number that mostly goes up by one, kept as its text: the points' new
// numbers and the file's lines, written several times a row.
class NumberText
{
public:
    void Set(int64_t value)
    {
        auto result = std::to_chars(digits_.data() + 1, digits_.data() + digits_.size(), value);
        length_ = static_cast<size_t>(result.ptr - digits_.data()) - 1;
        // Right-aligned, with room for one more digit in front.
        std::memmove(digits_.data() + digits_.size() - length_, digits_.data() + 1, length_);
        value_ = value;
    }
    void Increment()
    {
        ++value_;
        size_t at = digits_.size();
        const size_t first = digits_.size() - length_;
        while (at > first && digits_[at - 1] == '9')
            digits_[--at] = '0';
        if (at > first) {
            ++digits_[at - 1];
        } else {
            digits_[first - 1] = '1';
            ++length_;
        }
    }
    // To `value`: by one step where it is the next.
    void MoveTo(int64_t value)
    {
        if (value == value_ + 1 && value_ >= 0)
            Increment();
        else
            Set(value);
    }
    std::string_view Text() const { return {digits_.data() + digits_.size() - length_, length_}; }

private:
    std::array<char, 24> digits_{'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                 '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    size_t length_ = 1;
    int64_t value_ = 0;
};

uint64_t NameHash(std::string_view name)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Mixed, so that the high and the low bits both depend on every byte.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 33;
    return hash;
}

// The names met so far, in a room of fixed size however long the file: a
// split-block Bloom filter (blocks of eight 32-bit words, one bit set in
// each word for a name). It never says "new" of a name it has met; of a new
// name it says "met" rarely while the file is no longer than some 10^6
// names, more often beyond. The names it says it met are looked at again,
// exactly, in a second pass over the file.
class NameFilter
{
public:
    // About 20 bits a name for a file of 40-byte lines, up to 2 MiB.
    explicit NameFilter(int64_t fileBytes)
    {
        constexpr int64_t Block = 32, Least = int64_t{1} << 13, Most = int64_t{1} << 21;
        auto bytes = std::bit_ceil(static_cast<uint64_t>(std::clamp(fileBytes / 16, Least, Most)));
        blocks_.resize(static_cast<size_t>(bytes / Block));
        mask_ = blocks_.size() - 1;
    }

    // The name of this hash is met from now on. The names come in batches,
    // whose blocks are fetched from memory together before they are looked
    // at (one by one, in order): a block is seldom in the cache.
    void Add(uint64_t hash)
    {
#if defined(__GNUC__)
        __builtin_prefetch(&blocks_[static_cast<size_t>(hash >> 32) & mask_], 1);
#endif
        pending_[count_++] = hash;
        if (count_ == pending_.size())
            Flush();
    }

    // The hashes of the names that may have been met before, so far.
    std::vector<uint64_t> &Met()
    {
        Flush();
        return met_;
    }

private:
    void Flush()
    {
        for (size_t k = 0; k < count_; ++k)
            if (TestAndSet(pending_[k]))
                met_.push_back(pending_[k]);
        count_ = 0;
    }

    // Whether the name of this hash may have been met; it is met from now on.
    bool TestAndSet(uint64_t hash)
    {
        static constexpr std::array<uint32_t, 8> Salts{0x47b6137bU, 0x44974d91U, 0x8824ad5bU, 0xa2b7289dU,
                                                       0x705495c7U, 0x2df1424bU, 0x9efc4947U, 0x5c6bfb31U};
        auto &block = blocks_[static_cast<size_t>(hash >> 32) & mask_];
        const auto key = static_cast<uint32_t>(hash);
        bool met = true;
        for (size_t k = 0; k < Salts.size(); ++k) {
            uint32_t bit = uint32_t{1} << ((key * Salts[k]) >> 27);
            met = met && (block[k] & bit) != 0;
            block[k] |= bit;
        }
        return met;
    }

    std::vector<std::array<uint32_t, 8>> blocks_;
    size_t mask_ = 0;
    std::array<uint64_t, 32> pending_{};
    size_t count_ = 0;
    std::vector<uint64_t> met_;
};

// The outputs' bytes to the disk, each by a thread of its own (the first
// by the caller's).
void SyncAtOnce(std::initializer_list<Output *> outputs)
{
    std::vector<Output *> files;
    for (Output *output : outputs)
        if (output)
            files.push_back(output);
    std::vector<std::exception_ptr> failures(files.size());
    auto sync = [&](size_t k) {
        try {
            files[k]->Sync();
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (size_t k = 1; k < files.size(); ++k) {
        try {
            threads.emplace_back(sync, k);
        } catch (const std::system_error &) {
            sync(k); // no thread to be had: one after the other
        }
    }
    if (!files.empty())
        sync(0);
    for (auto &thread : threads)
        thread.join();
    for (const auto &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

bool SameFile(const fs::path &a, const fs::path &b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error) && !error)
        return true;
    auto canonicalA = fs::weakly_canonical(a, error);
    if (error)
        return false;
    auto canonicalB = fs::weakly_canonical(b, error);
    return !error && canonicalA == canonicalB;
}

bool Exists(const fs::path &path) { return TypeOf(path) != FileType::Missing; }

// The map instructions of the field codes, written as the points come.
class MapBuilder
{
public:
    MapBuilder(Output &out, MapSummary &summary) : out_(out), summary_(summary) {}

    // A point with its code, and the code's entry in the table and the
    // number of its line as the table finds them (CodeTable::Find).
    void Add(int32_t number, std::string_view numberText, std::string_view code, const CodeEntry *entry,
             std::string_view lineNumber, int64_t line)
    {
        if (entry && entry == chain_ && lineNumber == chainNumber_) {
            if (number == last_ + 1 && number > last_) {
                last_ = number;
            } else {
                // Numbers kept as the file gave them need not be
                // consecutive: a segment bridges them.
                FlushRun();
                Instruction('L', chain_->Mode, last_, number);
                ++summary_.SegmentInstructions;
                first_ = last_ = number;
            }
            ++points_;
            return;
        }
        CloseChain();
        if (!entry) {
            if (code.empty()) {
                ++summary_.Uncoded;
                return;
            }
            ++summary_.UnknownPoints;
            auto known = unknown_.find(code);
            if (known != unknown_.end()) {
                ++summary_.Unknown[known->second].Points;
            } else if (summary_.Unknown.size() < MostListed) {
                unknown_.emplace(std::string(code), summary_.Unknown.size());
                summary_.Unknown.push_back({std::string(code), 1, line});
            }
            return;
        }
        switch (entry->Kind) {
        case CodeKind::Line:
            chain_ = entry;
            chainNumber_ = lineNumber;
            first_ = last_ = number;
            points_ = 1;
            break;
        case CodeKind::Symbol:
            Symbol(entry->Mode, numberText);
            ++(entry->Mode == ElevationCode ? summary_.Elevations : summary_.Symbols);
            break;
        case CodeKind::Elevation:
            Symbol(ElevationCode, numberText);
            ++summary_.Elevations;
            break;
        }
    }

    void Finish()
    {
        CloseChain();
        out_.Put("L, 0, 0, 0\n");
    }

private:
    void Instruction(char code, int32_t mode, int32_t first, int32_t second)
    {
        std::array<char, 24> a{}, b{}, c{};
        out_.Put(std::string_view(&code, 1), ", ", NumberDigits(a, mode), ", ", NumberDigits(b, first), ", ",
                 NumberDigits(c, second), "\n");
    }
    // "S, mode, n, 0": the symbols come one a point.
    void Symbol(int32_t mode, std::string_view number)
    {
        std::array<char, 24> digits{};
        out_.Put("S, ", NumberDigits(digits, mode), ", ", number, ", 0\n");
    }
    void FlushRun()
    {
        if (last_ > first_) {
            Instruction('D', chain_->Mode, first_, last_);
            ++summary_.ChainInstructions;
        }
    }
    void CloseChain()
    {
        if (!chain_)
            return;
        if (points_ == 1) {
            ++summary_.SinglePointLines;
        } else {
            FlushRun();
            ++summary_.Lines;
        }
        chain_ = nullptr;
    }

    Output &out_;
    MapSummary &summary_;
    const CodeEntry *chain_ = nullptr;
    std::string chainNumber_;
    int32_t first_ = 0, last_ = 0;
    int64_t points_ = 0;
    std::map<std::string, size_t, std::less<>> unknown_;
};

// What MetNames takes of a name: the number at its end (up to nine digits,
// after no other digit) and how many digits it has, 0 where it has none;
// and its hash. Found by the threads that read the rows.
struct NameKey
{
    uint64_t Hash = 0;
    uint32_t Number = 0;
    uint32_t Digits = 0;
};

NameKey KeyOf(std::string_view name)
{
    constexpr size_t MostDigits = 10;
    NameKey key;
    key.Hash = NameHash(name);
    size_t digits = 0;
    while (digits < name.size() && digits < MostDigits) {
        char c = name[name.size() - 1 - digits];
        if (c < '0' || c > '9')
            break;
        ++digits;
    }
    if (digits > 0 && digits < MostDigits
        && (digits == name.size() || name[name.size() - digits - 1] < '0' || name[name.size() - digits - 1] > '9')) {
        for (char c : name.substr(name.size() - digits))
            key.Number = key.Number * 10 + static_cast<uint32_t>(c - '0');
        key.Digits = static_cast<uint32_t>(digits);
    }
    return key;
}

// The names met so far, for the names that repeat. Names as surveyors give
// them mostly end in a number (ST1, P1001, 2001-5): such a name is its stem
// (what comes before the digits, and how many digits there are) and its
// number, and a bit a number in a table of the stem's tells exactly whether
// it was met: a bit a name for a file numbered in order. Tables are kept
// for the first few stems, and grow as their numbers do while all of them
// together stay within 2 MiB; a table that may not grow stays as it is.
// Every other name goes through the filter. Which way a name goes never
// changes once it has gone one way: a name that comes again comes to the
// same place.
class MetNames
{
public:
    explicit MetNames(int64_t fileBytes) : fileBytes_(fileBytes) {}

    // A name and its key (KeyOf).
    void Add(std::string_view name, const NameKey &key)
    {
        Stem *stem = key.Digits > 0 ? StemOf(name.substr(0, name.size() - key.Digits), key.Digits) : nullptr;
        const size_t word = key.Number / 64;
        if (stem && word >= stem->Bits.size() && !Grow(*stem, word + 1))
            stem = nullptr;
        if (!stem) {
            if (!filter_)
                filter_ = std::make_unique<NameFilter>(fileBytes_);
            filter_->Add(key.Hash);
            return;
        }
        uint64_t bit = uint64_t{1} << (key.Number % 64);
        if (stem->Bits[word] & bit)
            met_.push_back(key.Hash);
        stem->Bits[word] |= bit;
    }

    // The hashes of the names that were met before, or that the filter
    // thinks were.
    std::vector<uint64_t> Met()
    {
        if (filter_) {
            auto &more = filter_->Met();
            met_.insert(met_.end(), more.begin(), more.end());
        }
        return std::move(met_);
    }

private:
    static constexpr size_t MostStems = 16;
    static constexpr size_t MostWords = (size_t{2} << 20) / sizeof(uint64_t); // of all tables
    struct Stem
    {
        std::string Text;
        size_t Digits = 0;
        std::vector<uint64_t> Bits;
        bool Full = false; // may grow no more
    };

    // Whether the stem's table could grow to `words`.
    bool Grow(Stem &stem, size_t words)
    {
        if (stem.Full)
            return false;
        // Twice as large, or what is left of the room.
        const size_t old = stem.Bits.size();
        const size_t size = std::min(std::max(words, 2 * old), old + (MostWords - words_));
        if (size < words) {
            stem.Full = true;
            return false;
        }
        words_ += size - old;
        stem.Bits.resize(size, 0);
        return true;
    }

    Stem *StemOf(std::string_view text, size_t digits)
    {
        if (last_ < stems_.size() && stems_[last_].Digits == digits && stems_[last_].Text == text)
            return &stems_[last_];
        for (size_t k = 0; k < stems_.size(); ++k)
            if (stems_[k].Digits == digits && stems_[k].Text == text) {
                last_ = k;
                return &stems_[k];
            }
        if (stems_.size() == MostStems)
            return nullptr; // never again: its names go through the filter
        stems_.push_back({std::string(text), digits, {}});
        last_ = stems_.size() - 1;
        return &stems_.back();
    }

    int64_t fileBytes_;
    std::vector<Stem> stems_;
    size_t words_ = 0; // of all tables
    size_t last_ = 0;
    std::unique_ptr<NameFilter> filter_;
    std::vector<uint64_t> met_;
};

// A text of a block's rows: where it lies in the block's Texts.
// A text that grows at its end, its short parts copied without a call.
class TextBuffer
{
public:
    void Clear() { used_ = 0; }
    // Room for this many bytes without growing.
    void Reserve(size_t bytes)
    {
        if (bytes_.capacity() < bytes)
            bytes_.reserve(bytes);
    }
    size_t Size() const { return used_; }
    const char *Data() const { return bytes_.data(); }
    std::string_view View() const { return {bytes_.data(), used_}; }
    void Append(std::string_view text)
    {
        CopyText(Room(text.size()), text.data(), text.size());
        used_ += text.size();
    }
    void Append(char c)
    {
        *Room(1) = c;
        ++used_;
    }

private:
    char *Room(size_t length)
    {
        // In steps, within the room reserved: the bytes it is made of
        // take memory only once they are written.
        if (bytes_.size() - used_ < length)
            bytes_.resize(std::max(bytes_.size() + Step, used_ + length));
        return bytes_.data() + used_;
    }
    static constexpr size_t Step = size_t{1} << 12;
    std::vector<char> bytes_;
    size_t used_ = 0;
};

// A text of a block's rows: in the block's own bytes, or, with the flag
// bit of At, in its Texts, where the reader changed it.
struct TextSpan
{
    static constexpr size_t InTexts = size_t{1} << (8 * sizeof(size_t) - 1);
    size_t At = 0, Size = 0;
};

// A row as a thread read it, for the run in the file's order.
// What the run takes of it, row after row, kept small: the rest is beside
// it, in the block's Ends, Columns and Values.
struct ParsedRow
{
    int64_t Line = 0;
    TextSpan Name;
    TextSpan Code;                    // or the problem, where it does not import
    const CodeEntry *Entry = nullptr; // of the code, and the number of its line
    TextSpan LineNumber;
    NameKey Key;
    int32_t Number = 0; // the name as a point number, or 0
    bool Ok = true;
};

struct ImportBlock : PipelineBlock
{
    std::vector<ParsedRow> Rows;
    std::vector<int64_t> Ends;    // of each row: the bytes of the file up to its line's end
    std::vector<int64_t> Columns; // of each row that does not import, where
    std::vector<TextSpan> Values; // of each row that imports: ", X, Y, H\n", as the list writes them after its number
    TextBuffer Texts;
    TextBuffer List, Names; // the block's lines of the list and of the names table
    int64_t MeasurementBlocks = 0;
    int64_t EndEntries = 0, FirstEndEntry = 0;

    // The text where it stays valid while the block is in use.
    TextSpan Keep(std::string_view text)
    {
        const auto at = reinterpret_cast<uintptr_t>(text.data()),
                   start = reinterpret_cast<uintptr_t>(Text.Bytes.data());
        if (at >= start && at + text.size() <= start + Text.Size)
            return {static_cast<size_t>(at - start), text.size()};
        TextSpan span{Texts.Size() | TextSpan::InTexts, text.size()};
        Texts.Append(text);
        return span;
    }
    std::string_view TextOf(TextSpan span) const
    {
        return {(span.At & TextSpan::InTexts) != 0 ? Texts.Data() + (span.At & ~TextSpan::InTexts)
                                                   : Text.Bytes.data() + span.At,
                span.Size};
    }
};

class ImportRun
{
public:
    ImportRun(const ImportRequest &request, const ImportProgress &progress, ImportResult &result,
              const CodeTable *codes)
        : request_(request), progress_(progress), result_(result), codes_(codes)
    {
    }

    // False where a name is no point number and the points must be
    // numbered: the caller runs again with `renumber`.
    bool Run(bool renumber)
    {
        const FieldLayout &layout = result_.Layout;
        const size_t blockBytes = request_.BlockBytes > 0 ? request_.BlockBytes : DefaultBlockBytes;
        FieldBlocks blocks(request_.Input, layout, blockBytes);
        Output list(request_.List, FileRole::CoordinateList);
        std::unique_ptr<Output> names;
        std::unique_ptr<Output> map;
        std::unique_ptr<MapBuilder> builder;
        result_.Map = {};
        if (codes_) {
            map = std::make_unique<Output>(request_.MapFile, FileRole::MapFile);
            builder = std::make_unique<MapBuilder>(*map, result_.Map);
        }
        const bool named = HasNames(layout.Columns);
        if (renumber && named) {
            auto table = NamesTablePath(request_.List);
            CheckOutput(table, FileRole::NamesTable);
            names = std::make_unique<Output>(table, FileRole::NamesTable);
            names->Put("νέος, παλιός, γραμμή\n");
            result_.NamesTable = table;
            result_.Renumbered = true;
        }
        result_.Numbered = !named;
        std::vector<int64_t> firstLine(named && !renumber ? 10001 : 0, 0);
        std::map<int32_t, size_t> repeatedAt;
        if (named && renumber)
            names_ = std::make_unique<MetNames>(blocks.Size());
        // The rows are read, and their lines of the list and of the names
        // table written, by the pipeline's threads; what depends on the
        // rows before (the names met, the repeats, the map's chains) is
        // done here, in the file's order.
        const bool counted = renumber || !named;
        const int64_t listStart = list.Written(), namesStart = names ? names->Written() : 0;
        BlockPipeline<ImportBlock> pipeline(
            blocks, PipelineThreads(request_.Threads, blocks.Size(), blockBytes),
            [&, keys = names_ != nullptr](ImportBlock &block) { return ReadBlock(block, blocks.BlockBytes(), keys); },
            [&](ImportBlock &block) { MakeBlock(block, counted, names != nullptr); },
            [&](ImportBlock &block) {
                list.PutAt(listStart + block.BytesBefore[0], block.List.View());
                if (names)
                    names->PutAt(namesStart + block.BytesBefore[1], block.Names.View());
            });
        int64_t listBytes = 0, namesBytes = 0;
        NumberText numberText;
        int32_t count = 0;
        int64_t rows = 0;
        std::optional<SkippedRow> firstBad;
        int64_t badRows = 0;
        int64_t measurementBlocks = 0, endEntries = 0, firstEndEntry = 0;
        while (ImportBlock *block = pipeline.Next()) {
            size_t blockBad = 0;
            for (size_t r = 0; r < block->Rows.size(); ++r) {
                const ParsedRow &row = block->Rows[r];
                if (++rows % ImportProgressRows == 0 && progress_
                    && !progress_({rows, block->Ends[r], blocks.Size()})) {
                    result_.Cancelled = true;
                    return true;
                }
                if (!row.Ok) {
                    ++badRows;
                    const int64_t column = block->Columns[blockBad++];
                    if (!request_.SkipBadRows) {
                        if (!firstBad)
                            firstBad = SkippedRow{row.Line, column, std::string(block->TextOf(row.Code))};
                    } else if (result_.Skipped.size() < MostListed) {
                        result_.Skipped.push_back({row.Line, column, std::string(block->TextOf(row.Code))});
                    }
                    continue;
                }
                if (firstBad)
                    continue; // only counted: the import fails at the first
                const std::string_view name = block->TextOf(row.Name);
                int32_t number = 0;
                if (!counted) {
                    number = row.Number;
                    if (number == 0) {
                        result_.FirstName = std::string(name);
                        result_.FirstNameLine = row.Line;
                        return false;
                    }
                    if (firstLine[static_cast<size_t>(number)] != 0)
                        Repeat(repeatedAt, number, name, firstLine[static_cast<size_t>(number)], row.Line);
                    else
                        firstLine[static_cast<size_t>(number)] = row.Line;
                }
                count = CheckedAdd<int32_t>(count, 1);
                if (counted)
                    number = count;
                if (names_) {
                    names_->Add(name, row.Key);
                    if (result_.Renamed.size() < ShownNames)
                        result_.Renamed.push_back({number, std::string(name), row.Line});
                }
                if (builder) {
                    if (counted)
                        numberText.MoveTo(number);
                    else
                        numberText.Set(number);
                    builder->Add(number, numberText.Text(), block->TextOf(row.Code), row.Entry,
                                 block->TextOf(row.LineNumber), row.Line);
                }
            }
            if (block->Failure)
                std::rethrow_exception(block->Failure);
            measurementBlocks += block->MeasurementBlocks;
            if (endEntries == 0)
                firstEndEntry = block->FirstEndEntry;
            endEntries += block->EndEntries;
            listBytes += block->Bytes[0];
            namesBytes += block->Bytes[1];
            pipeline.Done(block);
        }
        result_.MeasurementBlocks = measurementBlocks;
        result_.EndEntries = endEntries;
        result_.FirstEndEntry = firstEndEntry;
        list.SkipTo(listStart + listBytes);
        if (names)
            names->SkipTo(namesStart + namesBytes);
        if (firstBad)
            throw Failure::BadFieldRow(request_.Input, {firstBad->Line, firstBad->Column}, firstBad->Problem,
                                       badRows - 1);
        result_.SkippedRows = badRows;
        if (count == 0)
            throw Failure::NoPointsToImport(request_.Input, badRows);
        result_.Points = count;
        list.Put("0, 0, 0, 0\n");
        if (builder)
            builder->Finish();
        if (names_) {
            met_ = names_->Met();
            names_.reset();
        }
        if (!met_.empty())
            FindRepeatedNames();
        // The files' bytes to the disk at once; then each in its place, the
        // list last: it never stands without the table of its names.
        SyncAtOnce({&list, names.get(), map.get()});
        if (names)
            names->Commit();
        if (map) {
            map->Commit();
            result_.Map.Written = true;
        }
        list.Commit();
        return true;
    }

    void CheckOutput(const fs::path &path, FileRole role) const
    {
        if (SameFile(path, request_.Input))
            throw Failure::OutputOverInput(role, path, FileRole::FieldFile, request_.Input);
        if (!request_.CodeTable.empty() && SameFile(path, request_.CodeTable))
            throw Failure::OutputOverInput(role, path, FileRole::CodeTable, request_.CodeTable);
        if (role != FileRole::CoordinateList && SameFile(path, request_.List))
            throw Failure::OutputOverInput(role, path, FileRole::CoordinateList, request_.List);
        if (role == FileRole::NamesTable && !request_.MapFile.empty() && SameFile(path, request_.MapFile))
            throw Failure::OutputOverInput(role, path, FileRole::MapFile, request_.MapFile);
        if (!request_.Replace && Exists(path))
            throw Failure::OutputExists(role, path);
    }

private:
    // On a thread of the pipeline: the rows of the block.
    int64_t ReadBlock(ImportBlock &block, size_t blockBytes, bool keys) const
    {
        block.Rows.clear();
        block.Ends.clear();
        block.Columns.clear();
        block.Values.clear();
        block.Texts.Clear();
        block.List.Clear();
        block.Names.Clear();
        // Room for what most blocks need, once: what grows as it is needed
        // would grow with the number of blocks, in steps of twice as much.
        // Only what is written of it takes memory.
        const size_t bytes = blockBytes;
        block.Rows.reserve(bytes / 16);
        block.Ends.reserve(bytes / 16);
        block.Values.reserve(bytes / 16);
        block.Texts.Reserve(bytes);
        block.List.Reserve(2 * bytes);
        block.Names.Reserve(2 * bytes);
        FieldReader reader(request_.Input, result_.Layout, block.Text);
        FieldRowView row;
        int64_t points = 0;
        // Neighbouring points mostly share their code: it is looked up once.
        const CodeTable *const codes = codes_;
        std::string lastCode, lineNumber;
        const CodeEntry *entry = nullptr;
        TextSpan lineSpan;
        bool looked = false;
        try {
            while (reader.Next(row)) {
                ParsedRow &parsed = block.Rows.emplace_back();
                parsed.Line = row.Line;
                block.Ends.push_back(reader.BytesRead());
                parsed.Ok = row.Ok;
                if (!row.Ok) {
                    block.Columns.push_back(row.Column);
                    parsed.Code = block.Keep(row.Problem);
                    continue;
                }
                ++points;
                parsed.Name = block.Keep(row.Name);
                parsed.Code = block.Keep(row.Code);
                parsed.Number = PointNumberOf(row.Name);
                if (keys)
                    parsed.Key = KeyOf(row.Name);
                if (codes) {
                    if (!looked || row.Code != lastCode) {
                        entry = codes->Find(row.Code, lineNumber);
                        lastCode = row.Code;
                        lineSpan = block.Keep(lineNumber);
                        looked = true;
                    }
                    parsed.Entry = entry;
                    parsed.LineNumber = lineSpan;
                }
                const size_t values = block.Texts.Size();
                for (std::string_view value : {row.X, row.Y, row.Elevation}) {
                    block.Texts.Append(", ");
                    block.Texts.Append(value);
                }
                block.Texts.Append('\n');
                block.Values.push_back({values | TextSpan::InTexts, block.Texts.Size() - values});
            }
        } catch (...) {
            block.MeasurementBlocks = reader.MeasurementBlocks();
            throw;
        }
        block.MeasurementBlocks = reader.MeasurementBlocks();
        block.EndEntries = reader.EndEntries();
        block.FirstEndEntry = reader.FirstEndEntry();
        return points;
    }

    // On a thread of the pipeline, with the points before the block known:
    // its lines of the list and of the names table. Points are numbered in
    // the file's order where `counted`, by their names otherwise.
    static void MakeBlock(ImportBlock &block, bool counted, bool names)
    {
        NumberText number, line;
        number.Set(block.PointsBefore);
        std::string quoted;
        size_t next = 0;
        for (const ParsedRow &row : block.Rows) {
            if (!row.Ok)
                continue;
            const TextSpan values = block.Values[next++];
            if (counted)
                number.Increment();
            else if (row.Number == 0)
                continue; // the run stops there
            else
                number.Set(row.Number);
            block.List.Append(number.Text());
            block.List.Append(block.TextOf(values));
            if (names) {
                line.MoveTo(row.Line);
                block.Names.Append(number.Text());
                block.Names.Append(", ");
                block.Names.Append(FieldText(block.TextOf(row.Name), quoted));
                block.Names.Append(", ");
                block.Names.Append(line.Text());
                block.Names.Append('\n');
            }
        }
        block.Bytes = {static_cast<int64_t>(block.List.Size()), static_cast<int64_t>(block.Names.Size())};
    }

    void Repeat(std::map<int32_t, size_t> &at, int32_t number, std::string_view name, int64_t first, int64_t line)
    {
        ++result_.RepeatedNames;
        auto found = at.find(number);
        if (found == at.end()) {
            if (result_.Repeated.size() >= MostListed)
                return;
            found = at.emplace(number, result_.Repeated.size()).first;
            result_.Repeated.push_back({std::string(name), {first}, 1});
        }
        auto &repeated = result_.Repeated[found->second];
        ++repeated.Count;
        if (repeated.Lines.size() < MostLines)
            repeated.Lines.push_back(line);
    }

    // The names that the filter says it met before are looked at again in
    // the file, exactly: every row of a name of those hashes (its first
    // appearance too, which the filter let pass), counted by name. A name
    // the filter only thought it met is then found once, and is no repeat.
    void FindRepeatedNames()
    {
        std::sort(met_.begin(), met_.end());
        met_.erase(std::unique(met_.begin(), met_.end()), met_.end());
        struct Seen
        {
            std::vector<int64_t> Lines; // the first MostLines
            int64_t Count = 0;
        };
        std::map<std::string, Seen, std::less<>> byName;
        // Most names are none of those: a bit a hash's low 16 bits tells.
        std::vector<uint64_t> some(1024, 0);
        for (uint64_t hash : met_)
            some[(hash & 0xFFFF) >> 6] |= uint64_t{1} << (hash & 63);
        FieldReader again(request_.Input, result_.Layout);
        FieldRowView row;
        while (again.Skim(row)) {
            uint64_t hash = NameHash(row.Name);
            if ((some[(hash & 0xFFFF) >> 6] & (uint64_t{1} << (hash & 63))) == 0
                || !std::binary_search(met_.begin(), met_.end(), hash))
                continue;
            again.ReadSkimmed(row);
            if (!row.Ok)
                continue;
            auto found = byName.find(row.Name);
            if (found == byName.end())
                found = byName.emplace(std::string(row.Name), Seen{}).first;
            auto &seen = found->second;
            ++seen.Count;
            if (seen.Lines.size() < MostLines)
                seen.Lines.push_back(row.Line);
        }
        met_.clear();
        met_.shrink_to_fit();
        std::vector<RepeatedName> repeated;
        for (auto &[name, seen] : byName)
            if (seen.Count > 1) {
                result_.RepeatedNames += seen.Count - 1;
                repeated.push_back({name, std::move(seen.Lines), seen.Count});
            }
        std::sort(repeated.begin(), repeated.end(),
                  [](const RepeatedName &a, const RepeatedName &b) { return a.Lines.front() < b.Lines.front(); });
        if (repeated.size() > MostListed)
            repeated.resize(MostListed);
        result_.Repeated = std::move(repeated);
    }

    const ImportRequest &request_;
    const ImportProgress &progress_;
    ImportResult &result_;
    const CodeTable *codes_;
    std::unique_ptr<MetNames> names_;
    std::vector<uint64_t> met_; // the hashes of the names that may have been met before
};

std::string Shown(const fs::path &path) { return "«" + PathText(path) + "»"; }
std::string ShownName(std::string_view text) { return "«" + ShownText(text) + "»"; }

std::string Count(int64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

fs::path NamesTablePath(const fs::path &list)
{
    fs::path name = list.stem();
    name += "-names.txt";
    return list.parent_path() / name;
}

std::vector<fs::path> ExistingOutputs(const ImportRequest &request)
{
    std::vector<fs::path> existing;
    for (const auto &path : {request.List, request.MapFile, NamesTablePath(request.List)})
        if (!path.empty() && Exists(path))
            existing.push_back(path);
    return existing;
}

ImportResult ImportPoints(const ImportRequest &request, const ImportProgress &progress)
{
    try {
        ImportResult result;
        result.Layout = GuessLayout(request.Input, request.Settings);
        // On the heap: the threads that read the rows look it up.
        std::unique_ptr<CodeTable> codes;
        if (!request.MapFile.empty())
            codes = std::make_unique<CodeTable>(request.CodeTable.empty() ? CodeTable::Default()
                                                                          : CodeTable::Read(request.CodeTable));
        {
            ImportRun check(request, progress, result, nullptr);
            check.CheckOutput(request.List, FileRole::CoordinateList);
            if (!request.MapFile.empty())
                check.CheckOutput(request.MapFile, FileRole::MapFile);
        }
        ImportRun run(request, progress, result, codes.get());
        if (!run.Run(!HasNames(result.Layout.Columns))) {
            // A name that is no point number: every point is numbered.
            ImportRun again(request, progress, result, codes.get());
            result.Repeated.clear();
            result.RepeatedNames = 0;
            result.Skipped.clear();
            again.Run(true);
        }
        return result;
    } catch (Failure &failure) {
        failure.Within("Η εισαγωγή σημείων δεν έγινε");
        throw;
    }
}

ImportPreview PreviewImport(const fs::path &input, const ImportSettings &settings, size_t rows)
{
    ImportPreview preview;
    preview.Layout = GuessLayout(input, settings);
    FieldReader reader(input, preview.Layout);
    FieldRow row;
    while (reader.Next(row)) {
        if (preview.Rows.size() == rows) {
            preview.More = true;
            break;
        }
        preview.Rows.push_back(row);
    }
    return preview;
}

std::string ImportResultText(const ImportRequest &request, const ImportResult &result)
{
    std::string text = "Εισαγωγή σημείων από " + Shown(request.Input) + ":\n";
    for (const auto &statement : result.Layout.Statements)
        text += "  " + statement + "\n";
    if (result.Cancelled)
        return text + "Η εισαγωγή ακυρώθηκε· δεν γράφτηκε κανένα αρχείο.\n";
    text += "Γράφτηκε ο κατάλογος συντεταγμένων " + Shown(request.List) + ": "
            + Count(result.Points, "σημείο", "σημεία") + " και η εγγραφή τέλους «0, 0, 0, 0».\n";
    if (result.Numbered)
        text += "Το αρχείο δεν έχει αριθμούς σημείων: τα σημεία αριθμήθηκαν 1 έως " + std::to_string(result.Points)
                + " με τη σειρά του αρχείου.\n";
    if (result.Renumbered) {
        text += "Τα ονόματα των σημείων δεν είναι όλα αριθμοί από 1 έως 10000 (";
        text += result.FirstName.empty()
                    ? std::string("ένα είναι κενό")
                    : ShownName(result.FirstName) + " στη γραμμή " + std::to_string(result.FirstNameLine);
        text += "): τα σημεία αριθμήθηκαν 1 έως " + std::to_string(result.Points)
                + " με τη σειρά του αρχείου. Ο πίνακας των νέων αριθμών και των παλιών ονομάτων γράφτηκε στο "
                + Shown(result.NamesTable) + ":\n";
        constexpr size_t Listed = 20;
        for (size_t k = 0; k < std::min(Listed, result.Renamed.size()); ++k)
            text += "  " + std::to_string(result.Renamed[k].Number) + " ← " + ShownName(result.Renamed[k].OldName)
                    + " (γραμμή " + std::to_string(result.Renamed[k].Line) + ")\n";
        if (static_cast<size_t>(result.Points) > Listed)
            text += "  … και " + std::to_string(result.Points - static_cast<int64_t>(Listed)) + " ακόμη στον πίνακα.\n";
    }
    if (result.RepeatedNames > 0) {
        text += "Ονόματα που επαναλαμβάνονται (" + Count(result.RepeatedNames, "επανάληψη", "επαναλήψεις") + "):";
        const char *between = " ";
        for (const auto &repeated : result.Repeated) {
            text += between + ShownName(repeated.Name) + " στις γραμμές";
            for (size_t k = 0; k < repeated.Lines.size(); ++k)
                text += (k == 0 ? " " : ", ") + std::to_string(repeated.Lines[k]);
            if (repeated.Count > static_cast<int64_t>(repeated.Lines.size()))
                text += " …";
            between = "· ";
        }
        text += ".";
        text += result.Renumbered ? " Πήραν διαφορετικούς νέους αριθμούς· έλεγξε αν είναι το ίδιο σημείο.\n"
                                  : " Ο χάρτης χρησιμοποιεί την τελευταία εμφάνιση κάθε αριθμού.\n";
    }
    if (result.SkippedRows > 0) {
        text += "Παραλείφθηκαν οι γραμμές που δεν εισάγονται (" + Count(result.SkippedRows, "γραμμή", "γραμμές")
                + "):\n";
        for (const auto &row : result.Skipped)
            text += "  γραμμή " + std::to_string(row.Line) + ", στήλη " + std::to_string(row.Column) + ": "
                    + row.Problem + "\n";
        if (result.SkippedRows > static_cast<int64_t>(result.Skipped.size()))
            text += "  … και " + std::to_string(result.SkippedRows - static_cast<int64_t>(result.Skipped.size()))
                    + " ακόμη.\n";
    }
    if (result.MeasurementBlocks > 0)
        text += "Παραλείφθηκαν " + Count(result.MeasurementBlocks, "μπλοκ", "μπλοκ")
                + " GSI χωρίς συντεταγμένες (μετρήσεις γωνιών και αποστάσεων).\n";
    if (result.EndEntries > 0)
        text += "Η γραμμή " + std::to_string(result.FirstEndEntry)
                + " «0, 0, 0, 0» είναι η εγγραφή τέλους ενός καταλόγου συντεταγμένων, όχι σημείο· δεν εισάχθηκε"
                + (result.EndEntries > 1 ? " (ούτε οι άλλες " + std::to_string(result.EndEntries - 1) + " όμοιες)"
                                         : std::string())
                + ".\n";
    const auto &map = result.Map;
    if (map.Written) {
        text += "Γράφτηκε το αρχείο χάρτη " + Shown(request.MapFile) + " από τους κωδικούς "
                + (request.CodeTable.empty() ? std::string("του πίνακα του προγράμματος")
                                             : "του πίνακα " + Shown(request.CodeTable))
                + ": " + Count(map.Lines, "γραμμή", "γραμμές") + " ("
                + Count(map.ChainInstructions, "αλυσίδα D", "αλυσίδες D");
        if (map.SegmentInstructions > 0)
            text += ", " + Count(map.SegmentInstructions, "ευθεία L", "ευθείες L")
                    + " όπου οι αριθμοί δεν είναι διαδοχικοί";
        text += "), " + Count(map.Symbols, "σύμβολο", "σύμβολα") + ", " + Count(map.Elevations, "υψόμετρο", "υψόμετρα")
                + ".\n";
        if (map.UnknownPoints > 0) {
            text += "Άγνωστοι κωδικοί, που δεν σχεδιάζονται (" + Count(map.UnknownPoints, "σημείο", "σημεία") + "):";
            const char *between = " ";
            for (const auto &unknown : map.Unknown) {
                text += between + ShownName(unknown.Code) + " (" + Count(unknown.Points, "σημείο", "σημεία")
                        + ", πρώτο στη γραμμή " + std::to_string(unknown.FirstLine) + ")";
                between = "· ";
            }
            text += ".";
            text += " Πρόσθεσέ τους στον πίνακα κωδικών ή γράψε τις εντολές τους στο αρχείο χάρτη.\n";
        }
        if (map.SinglePointLines > 0)
            text += "Κωδικοί γραμμής σε ένα μόνο σημείο, που δεν κάνουν γραμμή: " + std::to_string(map.SinglePointLines)
                    + ".\n";
        if (map.Uncoded > 0)
            text += "Σημεία χωρίς κωδικό: " + std::to_string(map.Uncoded) + ".\n";
    }
    return text;
}

} // namespace chartis
