// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/import/codetable.h"

#include <algorithm>
#include <charconv>

#include "core/import/fieldfile.h"
#include "core/import/textfold.h"
#include "core/io/fileio.h"
#include "core/map/mapstyle.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"

namespace chartis {

namespace {

// Turns the text of a code table into entries and looks up the code of a surveyed point in them.
// Read loads a file, removes its byte order mark and decodes it; Default takes the text built in
// here; both end in Parse, which throws at the first line that does not read. Find compares folded
// codes, so it relies on Parse having folded each entry the same way through FoldCode.
constexpr std::string_view DefaultTable = R"(# Πίνακας κωδικών πεδίου του chartis
#
# Ποιοι κωδικοί, όπως τους γράφει ο τοπογράφος στο όργανο, γίνονται
# γραμμές, σύμβολα ή υψόμετρα στο αρχείο χάρτη της «Εισαγωγής σημείων».
# Μία γραμμή για κάθε κωδικό:
#
#     ΚΩΔΙΚΟΣ, ΕΙΔΟΣ, ΣΤΥΛ Ή ΣΥΜΒΟΛΟ
#
#   D  γραμμή: διαδοχικά σημεία με τον ίδιο κωδικό γίνονται μία αλυσίδα
#      στο στυλ γραμμής 1 έως 8
#   S  σύμβολο στο σημείο: 1 κορυφή, 2 πηγή/βρύση, 3 καλύβα, 4 σπίτι,
#      5 εκκλησία, 11 πεύκο, 12 πλάτανος, 13 κυπαρίσσι, 20 πηγάδι,
#      25 υψόμετρο
#   H  μόνο το υψόμετρο του σημείου
#
# Κεφαλαία και πεζά, με τόνους ή χωρίς, είναι το ίδιο. Ένας αριθμός
# αμέσως μετά τον κωδικό γραμμής χωρίζει γραμμές του ίδιου κωδικού:
# ΔΡ1 είναι ο ένας δρόμος, ΔΡ2 ο άλλος. Ό,τι ακολουθεί το # είναι σχόλιο.
# Οι λατινικοί κωδικοί είναι για όργανα χωρίς ελληνικά.

# Γραμμές
ΔΡ,  D, 4     # δρόμος (πορτοκαλί-καφέ)
ΜΟΝ, D, 6     # μονοπάτι (σκούρο κίτρινο)
ΡΕ,  D, 2     # ρέμα (μπλε)
ΤΟΙ, D, 1     # τοίχος (μαύρο)
ΦΡ,  D, 5     # φράχτης (μωβ)
ΟΡ,  D, 3     # όριο ιδιοκτησίας (κόκκινο)
ΦΥ,  D, 8     # φυτοφράχτης (πράσινο)
ΚΤ,  D, 7     # περίγραμμα κτιρίου (σκούρο κυανό)
DR,  D, 4
MON, D, 6
RE,  D, 2
TOI, D, 1
FR,  D, 5
OR,  D, 3
FY,  D, 8
KT,  D, 7

# Σύμβολα
ΚΟΡ, S, 1     # κορυφή
ΠΗ,  S, 2     # πηγή
ΒΡ,  S, 2     # βρύση
ΚΑΛ, S, 3     # καλύβα
ΣΠ,  S, 4     # σπίτι
ΕΚ,  S, 5     # εκκλησία
ΠΕΥ, S, 11    # πεύκο
ΠΛΑ, S, 12    # πλάτανος
ΚΥΠ, S, 13    # κυπαρίσσι
ΠΓ,  S, 20    # πηγάδι
KOR, S, 1
PH,  S, 2
BR,  S, 2
KAL, S, 3
SP,  S, 4
EK,  S, 5
PEY, S, 11
PLA, S, 12
KYP, S, 13
PG,  S, 20

# Υψόμετρα
ΥΨ,  H        # σημείο υψομέτρου
YP,  H
)";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks go from both ends, a carriage return only from the back, where a line ending in CR LF
// leaves one. The result still views the caller's text, which ColumnOf needs.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// `part` must be a view into `line`, as the column comes from the distance between their pointers.
// It counts characters from 1: for "ΔΡ,  D" and the part "D" seven bytes come before, but five
// characters, so the column is 6.
int64_t ColumnOf(std::string_view line, std::string_view part)
{
    auto before = line.substr(0, static_cast<size_t>(part.data() - line.data()));
    return std::count_if(before.begin(), before.end(), [](char c) { return !IsUtf8Continuation(c); }) + 1;
}

} // namespace

std::string_view DefaultCodeTableText() { return DefaultTable; }

CodeTable CodeTable::Default() { return Parse(DefaultTable, PathFromText("chartis")); }

CodeTable CodeTable::Read(const std::filesystem::path &path)
{
    File file = File::OpenForReading(path, FileRole::CodeTable);
    std::string text;
    std::string block(size_t{1} << 16, '\0');
    while (size_t got = file.Read(block.data(), block.size(), FileRole::CodeTable, path)) {
        text.append(block, 0, got);
        if (text.size() > (size_t{1} << 24))
            break; // no table of codes is that long; the rest is not read
    }
    // Looked for before any decoding: UTF-16 text would otherwise reach Parse as single bytes with
    // NULs among them and be refused for those.
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        throw Failure::Utf16Text(FileRole::CodeTable, path);
    // Left in place, the mark would become part of the first line's code, or stand before its #.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return Parse(DecodeText(text, TextEncoding::Auto), path);
}

// One pass over the lines, where the first fault ends it with an exception, so a table is given
// back whole or not at all. Blank and comment lines still count in `number`, which keeps messages
// in step with the file.
CodeTable CodeTable::Parse(std::string_view text, const std::filesystem::path &path)
{
    CodeTable table;
    int64_t number = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (line.find('\0') != std::string_view::npos)
            throw Failure::BadValue(FileRole::CodeTable, path, {number, ColumnOf(line, line.substr(line.find('\0')))},
                                    "", BadValueCause::Nul);
        // The comment is cut off before the split at commas, so a comma in a comment makes no
        // further value.
        std::string_view content = line.substr(0, line.find('#'));
        if (Trimmed(content).empty())
            continue;
        std::vector<std::string_view> values;
        while (true) {
            auto comma = content.find(',');
            values.push_back(Trimmed(content.substr(0, comma)));
            if (comma == std::string_view::npos)
                break;
            content = content.substr(comma + 1);
        }
        // `at` has to be one of the views cut from `line`, since its position gives the column;
        // `other` is the line of the earlier entry where a code is repeated.
        auto fail = [&](std::string_view at, CodeTableProblem problem, std::string_view shown, int64_t other = 0) {
            return Failure::BadCodeTable(path, {number, ColumnOf(line, at)}, problem, shown, other);
        };
        CodeEntry entry;
        entry.Code = std::string(values[0]);
        entry.Folded = FoldCode(values[0]);
        entry.Line = number;
        if (values.size() < 2 || values[1].empty())
            throw fail(values[0], CodeTableProblem::NoKind, values[0]);
        std::string kind = FoldCode(values[1]);
        if (kind == "D")
            entry.Kind = CodeKind::Line;
        else if (kind == "S")
            entry.Kind = CodeKind::Symbol;
        else if (kind == "H")
            entry.Kind = CodeKind::Elevation;
        else
            throw fail(values[1], CodeTableProblem::UnknownKind, values[1]);
        if (values.size() > 3)
            throw fail(values[3], CodeTableProblem::TooManyValues, values[3]);
        std::string_view mode = values.size() > 2 ? values[2] : std::string_view();
        if (mode.empty() && entry.Kind != CodeKind::Elevation)
            throw fail(values[1], CodeTableProblem::NoMode, values[0]);
        // An H line may leave its third value out and then has this symbol; where the value is
        // given, it has to be the same one.
        entry.Mode = ElevationCode;
        if (!mode.empty()) {
            int32_t value = 0;
            // The whole value must be the number: "4x" stops before its end and is refused, and
            // from_chars takes no leading plus.
            auto [at, error] = std::from_chars(mode.data(), mode.data() + mode.size(), value);
            bool whole = error == std::errc() && at == mode.data() + mode.size();
            if (entry.Kind == CodeKind::Line && (!whole || !LineStyleOf(value).Draws))
                throw fail(mode, CodeTableProblem::BadStyle, mode);
            if (entry.Kind != CodeKind::Line
                && (!whole || SymbolMeaning(value).empty()
                    || (entry.Kind == CodeKind::Elevation && value != ElevationCode)))
                throw fail(mode, CodeTableProblem::BadSymbol, mode);
            entry.Mode = value;
        }
        // Compared as folded, so a code in small letters and the same one in capitals collide. The
        // message names the line that had it first.
        if (auto other = table.index_.find(entry.Folded); other != table.index_.end())
            throw fail(values[0], CodeTableProblem::Repeated, values[0], table.entries_[other->second].Line);
        // The index holds places in entries_, not pointers, which would dangle as the vector
        // grows. It is filled before the push, while size() is still the place of the new entry
        // and Folded has not been moved away.
        table.index_.emplace(entry.Folded, table.entries_.size());
        table.entries_.push_back(std::move(entry));
    }
    return table;
}

const CodeEntry *CodeTable::Find(std::string_view code, std::string &lineNumber) const
{
    lineNumber.clear();
    if (code.empty())
        return nullptr;
    std::string folded = FoldCode(code);
    // The full code goes first, so a table code that itself ends in digits wins over the shorter
    // code before them.
    if (auto found = index_.find(folded); found != index_.end())
        return &entries_[found->second];
    // Stepping back by bytes is sound here: a digit's byte never occurs inside a longer UTF-8
    // character. "ΔΡ12" leaves "ΔΡ" to look up and "12" as the line's number.
    size_t digits = folded.size();
    while (digits > 0 && folded[digits - 1] >= '0' && folded[digits - 1] <= '9')
        --digits;
    // No digits means the code was looked up already; nothing but digits leaves no code to look
    // up.
    if (digits == folded.size() || digits == 0)
        return nullptr;
    auto found = index_.find(folded.substr(0, digits));
    if (found == index_.end())
        return nullptr;
    const CodeEntry &entry = entries_[found->second];
    // A symbol or elevation code with digits after it is found as well, but its digits number
    // nothing and `lineNumber` stays empty.
    if (entry.Kind == CodeKind::Line)
        lineNumber = folded.substr(digits);
    return &entry;
}

} // namespace chartis
