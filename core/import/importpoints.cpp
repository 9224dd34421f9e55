// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/import/importpoints.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <optional>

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
constexpr size_t MostListed = 100; // repeated names, skipped rows, unknown codes
constexpr size_t MostLines = 8;    // of one repeated name

// A file written whole, through a large buffer.
class Output
{
public:
    Output(const fs::path &path, FileRole role) : writer_(path, role) { buffer_.reserve(BufferBytes + 256); }
    std::string &Buffer() { return buffer_; }
    void Done()
    {
        if (buffer_.size() >= BufferBytes)
            Flush();
    }
    void Commit()
    {
        Flush();
        writer_.Commit();
    }

private:
    void Flush()
    {
        writer_.Write(buffer_);
        buffer_.clear();
    }
    WholeFileWriter writer_;
    std::string buffer_;
};

void AppendNumber(std::string &to, int64_t value)
{
    std::array<char, 24> digits{};
    auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    to.append(digits.data(), result.ptr);
}

// A name as a field of the names table: in quotes where it holds a comma,
// a quote or blanks at its ends, or is empty.
void AppendField(std::string &to, std::string_view text)
{
    bool plain = !text.empty() && text.find_first_of(",\"") == std::string_view::npos && text.front() != ' '
                 && text.back() != ' ';
    if (plain) {
        to.append(text);
        return;
    }
    to += '"';
    for (char c : text) {
        if (c == '"')
            to += '"';
        to += c;
    }
    to += '"';
}

uint64_t NameHash(std::string_view name)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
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
    MapBuilder(const CodeTable &table, Output &out, MapSummary &summary) : table_(table), out_(out), summary_(summary)
    {
    }

    void Add(int32_t number, const std::string &code, int64_t line)
    {
        // Neighbouring points mostly share their code: it is looked up once.
        if (!looked_ || code != lastCode_) {
            lastEntry_ = table_.Find(code, lastNumber_);
            lastCode_ = code;
            looked_ = true;
        }
        const CodeEntry *entry = lastEntry_;
        lineNumber_ = lastNumber_;
        if (entry && entry == chain_ && lineNumber_ == chainNumber_) {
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
                unknown_.emplace(code, summary_.Unknown.size());
                summary_.Unknown.push_back({code, 1, line});
            }
            return;
        }
        switch (entry->Kind) {
        case CodeKind::Line:
            chain_ = entry;
            chainNumber_ = lineNumber_;
            first_ = last_ = number;
            points_ = 1;
            break;
        case CodeKind::Symbol:
            Instruction('S', entry->Mode, number, 0);
            ++(entry->Mode == ElevationCode ? summary_.Elevations : summary_.Symbols);
            break;
        case CodeKind::Elevation:
            Instruction('S', ElevationCode, number, 0);
            ++summary_.Elevations;
            break;
        }
    }

    void Finish()
    {
        CloseChain();
        out_.Buffer() += "L, 0, 0, 0\n";
    }

private:
    void Instruction(char code, int32_t mode, int32_t first, int32_t second)
    {
        auto &to = out_.Buffer();
        to += code;
        to.append(", ", 2);
        AppendNumber(to, mode);
        to.append(", ", 2);
        AppendNumber(to, first);
        to.append(", ", 2);
        AppendNumber(to, second);
        to += '\n';
        out_.Done();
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

    const CodeTable &table_;
    Output &out_;
    MapSummary &summary_;
    std::string lineNumber_;
    const CodeEntry *chain_ = nullptr;
    std::string chainNumber_;
    int32_t first_ = 0, last_ = 0;
    int64_t points_ = 0;
    std::map<std::string, size_t> unknown_;
    bool looked_ = false;
    std::string lastCode_, lastNumber_;
    const CodeEntry *lastEntry_ = nullptr;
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
        FieldReader reader(request_.Input, layout);
        Output list(request_.List, FileRole::CoordinateList);
        std::unique_ptr<Output> names;
        std::unique_ptr<Output> map;
        std::unique_ptr<MapBuilder> builder;
        result_.Map = {};
        if (codes_) {
            map = std::make_unique<Output>(request_.MapFile, FileRole::MapFile);
            builder = std::make_unique<MapBuilder>(*codes_, *map, result_.Map);
        }
        const bool named = HasNames(layout.Columns);
        if (renumber && named) {
            auto table = NamesTablePath(request_.List);
            CheckOutput(table, FileRole::NamesTable);
            names = std::make_unique<Output>(table, FileRole::NamesTable);
            names->Buffer() += "νέος, παλιός, γραμμή\n";
            result_.NamesTable = table;
            result_.Renumbered = true;
        }
        result_.Numbered = !named;
        std::vector<int64_t> firstLine(named && !renumber ? 10001 : 0, 0);
        std::map<int32_t, size_t> repeatedAt;
        FieldRow row;
        int32_t count = 0;
        int64_t rows = 0;
        std::optional<SkippedRow> firstBad;
        int64_t badRows = 0;
        while (reader.Next(row)) {
            if (++rows % ImportProgressRows == 0 && progress_
                && !progress_({rows, reader.BytesRead(), reader.Size()})) {
                result_.Cancelled = true;
                return true;
            }
            if (!row.Ok) {
                ++badRows;
                if (!request_.SkipBadRows) {
                    if (!firstBad)
                        firstBad = SkippedRow{row.Line, row.Column, row.Problem};
                } else if (result_.Skipped.size() < MostListed) {
                    result_.Skipped.push_back({row.Line, row.Column, row.Problem});
                }
                continue;
            }
            if (firstBad)
                continue; // only counted: the import fails at the first
            int32_t number = 0;
            if (named && !renumber) {
                number = PointNumberOf(row.Name);
                if (number == 0) {
                    result_.FirstName = row.Name;
                    result_.FirstNameLine = row.Line;
                    return false;
                }
                if (firstLine[static_cast<size_t>(number)] != 0)
                    Repeat(repeatedAt, number, row.Name, firstLine[static_cast<size_t>(number)], row.Line);
                else
                    firstLine[static_cast<size_t>(number)] = row.Line;
            }
            count = CheckedAdd<int32_t>(count, 1);
            if (named && renumber) {
                number = count;
                auto &to = names->Buffer();
                AppendNumber(to, number);
                to.append(", ", 2);
                AppendField(to, row.Name);
                to.append(", ", 2);
                AppendNumber(to, row.Line);
                to += '\n';
                names->Done();
                seen_.push_back(NameHash(row.Name));
                if (result_.Renamed.size() < ShownNames)
                    result_.Renamed.push_back({number, row.Name, row.Line});
            } else if (!named) {
                number = count;
            }
            auto &to = list.Buffer();
            AppendNumber(to, number);
            to.append(", ", 2);
            to.append(row.X);
            to.append(", ", 2);
            to += row.Y;
            to.append(", ", 2);
            to += row.Elevation;
            to += '\n';
            list.Done();
            if (builder)
                builder->Add(number, row.Code, row.Line);
        }
        result_.MeasurementBlocks = reader.MeasurementBlocks();
        if (firstBad)
            throw Failure::BadFieldRow(request_.Input, {firstBad->Line, firstBad->Column}, firstBad->Problem,
                                       badRows - 1);
        result_.SkippedRows = badRows;
        if (count == 0)
            throw Failure::NoPointsToImport(request_.Input, badRows);
        result_.Points = count;
        list.Buffer() += "0, 0, 0, 0\n";
        if (builder)
            builder->Finish();
        if (!seen_.empty())
            FindRepeatedNames();
        // The list last: it never stands without the table of its names.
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
    void Repeat(std::map<int32_t, size_t> &at, int32_t number, const std::string &name, int64_t first, int64_t line)
    {
        ++result_.RepeatedNames;
        auto found = at.find(number);
        if (found == at.end()) {
            if (result_.Repeated.size() >= MostListed)
                return;
            found = at.emplace(number, result_.Repeated.size()).first;
            result_.Repeated.push_back({name, {first}, 1});
        }
        auto &repeated = result_.Repeated[found->second];
        ++repeated.Count;
        if (repeated.Lines.size() < MostLines)
            repeated.Lines.push_back(line);
    }

    // The names whose hashes meet are looked at again in the file: only
    // those, and only where there are any.
    void FindRepeatedNames()
    {
        std::sort(seen_.begin(), seen_.end());
        std::vector<uint64_t> met;
        for (size_t k = 0; k + 1 < seen_.size(); ++k)
            if (seen_[k] == seen_[k + 1] && (met.empty() || met.back() != seen_[k]))
                met.push_back(seen_[k]);
        seen_.clear();
        seen_.shrink_to_fit();
        if (met.empty())
            return;
        std::map<std::string, std::vector<int64_t>> byName;
        FieldReader again(request_.Input, result_.Layout);
        FieldRow row;
        while (again.Next(row))
            if (row.Ok && std::binary_search(met.begin(), met.end(), NameHash(row.Name)))
                byName[row.Name].push_back(row.Line);
        std::vector<RepeatedName> repeated;
        for (auto &[name, at] : byName)
            if (at.size() > 1) {
                result_.RepeatedNames += static_cast<int64_t>(at.size()) - 1;
                auto total = static_cast<int64_t>(at.size());
                if (at.size() > MostLines)
                    at.resize(MostLines);
                repeated.push_back({name, std::move(at), total});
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
    std::vector<uint64_t> seen_; // the names' hashes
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
        std::optional<CodeTable> codes;
        if (!request.MapFile.empty())
            codes = request.CodeTable.empty() ? CodeTable::Default() : CodeTable::Read(request.CodeTable);
        {
            ImportRun check(request, progress, result, nullptr);
            check.CheckOutput(request.List, FileRole::CoordinateList);
            if (!request.MapFile.empty())
                check.CheckOutput(request.MapFile, FileRole::MapFile);
        }
        ImportRun run(request, progress, result, codes ? &*codes : nullptr);
        if (!run.Run(!HasNames(result.Layout.Columns))) {
            // A name that is no point number: every point is numbered.
            ImportRun again(request, progress, result, codes ? &*codes : nullptr);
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
