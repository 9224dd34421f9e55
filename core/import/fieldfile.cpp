// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/import/fieldfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/import/textfold.h"
#include "core/io/valuereader.h"
#include "core/text/decimal.h"
#include "core/text/utf8.h"

namespace chartis {

namespace {

// Reads survey points from delimited text or GSI words, and guesses the layout where the settings
// leave it open. GuessLayout comes first, as its FieldLayout tells the others how to cut and read.
// FieldLines hands lines to FieldReader, which passes over skipped, blank and end-entry lines and
// parses the rest; FieldBlocks cuts a file at line ends, so that a FieldReader can read one block
// alone. Rows are views into the line or the reader's scratch texts and last until the next line.
// A bad value marks its row, while a NUL byte or UTF-16 text throws.
template <typename Enum> struct Named
{
    Enum Value;
    std::string_view Name;
};

// The six names in capitals are patterns too: OrderFromHeader compares them letter by letter with
// what a header's columns say, so each must keep one letter for each column, in the file's order.
constexpr std::array<Named<ColumnOrder>, 8> ColumnOrders{{{ColumnOrder::Auto, "auto"},
                                                          {ColumnOrder::PNEZD, "PNEZD"},
                                                          {ColumnOrder::PENZD, "PENZD"},
                                                          {ColumnOrder::PNEZ, "PNEZ"},
                                                          {ColumnOrder::PENZ, "PENZ"},
                                                          {ColumnOrder::NEZ, "NEZ"},
                                                          {ColumnOrder::ENZ, "ENZ"},
                                                          {ColumnOrder::Gsi, "gsi"}}};
constexpr std::array<Named<FieldSeparator>, 5> Separators{{{FieldSeparator::Auto, "auto"},
                                                           {FieldSeparator::Comma, "comma"},
                                                           {FieldSeparator::Semicolon, "semicolon"},
                                                           {FieldSeparator::Tab, "tab"},
                                                           {FieldSeparator::Blanks, "space"}}};
constexpr std::array<Named<DecimalMark>, 3> DecimalMarks{
    {{DecimalMark::Auto, "auto"}, {DecimalMark::Point, "point"}, {DecimalMark::Comma, "comma"}}};
constexpr std::array<Named<TextEncoding>, 3> Encodings{
    {{TextEncoding::Auto, "auto"}, {TextEncoding::Utf8, "utf-8"}, {TextEncoding::Windows1253, "windows-1253"}}};

// A value without an entry gives an empty name, so a new enumerator needs its line in the table as
// well.
template <typename Enum, size_t N> std::string_view NameOf(const std::array<Named<Enum>, N> &table, Enum value)
{
    for (const auto &entry : table)
        if (entry.Value == value)
            return entry.Name;
    return {};
}

template <typename Enum, size_t N>
std::optional<Enum> ValueOf(const std::array<Named<Enum>, N> &table, std::string_view name)
{
    // Both names are folded before they are compared, so the case in which the user types one does
    // not matter. An unknown name gives nothing, not a default.
    for (const auto &entry : table)
        if (FoldAscii(entry.Name) == FoldAscii(name))
            return entry.Value;
    return std::nullopt;
}

// ------------------------------------------------------------- encodings

// Windows-1253 from 0x80 on; 0 where the code page has no character.
constexpr std::array<char16_t, 64> Low1253{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0,      0x2039, 0,
    0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0,      0x203A, 0,      0,      0,      0,      0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0,      0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x0384, 0x00B5, 0x00B6, 0x00B7, 0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F};

char32_t From1253(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    // The table starts at byte 0x80, hence the subtraction. A 0 in it becomes the replacement
    // character, so that an unassigned byte never puts a NUL into the text.
    if (byte < 0xC0)
        return Low1253[byte - 0x80] != 0 ? Low1253[byte - 0x80] : char32_t{0xFFFD};
    // The code page has no character at these two bytes; the sum below would give 0x03A2 and
    // 0x03CF for them.
    if (byte == 0xD2 || byte == 0xFF)
        return 0xFFFD;
    return char32_t{0x0390} + (byte - 0xC0u); // ΐ, Α to Ω, ά to ώ in Unicode's order
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Messages give columns in characters, not bytes. Windows-1253 has one byte for each; otherwise
// the continuation bytes of UTF-8 are left out, so the four bytes of "ΔΡ" count as 2.
int64_t Characters(std::string_view text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1253)
        return static_cast<int64_t>(text.size());
    return std::count_if(text.begin(), text.end(), [](char c) { return !IsUtf8Continuation(c); });
}

// `text` must not be a view of `out`, because the last branch clears `out` before it reads `text`.
// With Auto the text decides by itself: valid UTF-8 is kept, anything else is read as
// Windows-1253.
void DecodeInto(std::string_view text, TextEncoding encoding, std::string &out)
{
    // Bytes below 0x80 mean the same in both encodings, so most texts need no conversion whatever
    // the layout says.
    if (IsAscii(text)) {
        out.assign(text);
        return;
    }
    if (encoding == TextEncoding::Auto && IsUtf8(text)) {
        out.assign(text);
        return;
    }
    if (encoding == TextEncoding::Utf8) {
        out = ShownText(text);
        return;
    }
    out.clear();
    for (char c : text)
        AppendUtf8(out, From1253(static_cast<unsigned char>(c)));
}

// ------------------------------------------------------------- numbers

enum class NumberRead { Ok, NotANumber, BeyondDouble };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the value is plain, [-] digits [mark digits] of 1 to 300 digits,
// as most are: the place of its decimal mark (npos: it has none). Nothing
// where the value is any other.
std::optional<size_t> PlainNumberMark(std::string_view text, char decimal)
{
    const size_t n = text.size();
    // Only a minus is passed over. A plus leaves no digits at the start, so "+5" goes to the
    // general reading, which drops the sign.
    size_t i = n > 0 && text[0] == '-' ? 1 : 0, at = std::string_view::npos;
    const size_t begin = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    if (i < n && text[i] == decimal) {
        at = i++;
        while (i < n && IsDigit(text[i]))
            ++i;
    }
    // For "12.5" this is 4 less 0 less 1 for the mark: three digits. Either side of the mark may
    // be empty, so ".5" and "5." are plain, while a mark alone has no digits and is not.
    const size_t digits = i - begin - (at == std::string_view::npos ? 0 : 1);
    // A value of up to 300 digits stays below the largest double, about 1.8e308, so a plain one
    // needs no check of its range.
    if (i != n || digits == 0 || digits > 300)
        return std::nullopt;
    // npos inside the optional is a success without a mark; only an empty optional means that the
    // value is not plain.
    return at;
}

// The value as the coordinate list writes it: the digits as they stand,
// "." for the decimal mark, no "+" and no grouping. Groups of three digits
// may be set off by the other mark ("4.423.636,13" with a decimal comma).
NumberRead NormalizeNumber(std::string_view text, DecimalMark mark, std::string &out)
{
    const char decimal = mark == DecimalMark::Comma ? ',' : '.';
    // Most values are plain: copied, the mark made a point.
    if (const auto at = PlainNumberMark(text, decimal)) {
        out.assign(text);
        if (*at != std::string_view::npos)
            out[*at] = '.';
        return NumberRead::Ok;
    }
    out.clear();
    // The mark that is not the decimal one may set off groups, so "12,345" with a decimal point is
    // read as 12345.
    const char group = mark == DecimalMark::Comma ? '.' : ',';
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            out += '-';
        ++i;
    }
    size_t digits = 0;
    // The digits since the last group mark: one to three may stand before the first group, exactly
    // three before any later one.
    size_t run = 0;
    bool grouped = false;
    // A group mark is passed over only where exactly three digits follow it. "4.423.636,13" with a
    // decimal comma thus becomes 4423636.13, while "1234.567" stops at the dot, having four digits
    // before it, and is refused further down.
    for (; i < n; ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            out += c;
            ++run;
            ++digits;
        } else if (c == group && run > 0 && (grouped ? run == 3 : run <= 3) && i + 3 < n && IsDigit(text[i + 1])
                   && IsDigit(text[i + 2]) && IsDigit(text[i + 3]) && (i + 4 == n || !IsDigit(text[i + 4]))) {
            grouped = true;
            run = 0;
        } else {
            break;
        }
    }
    if (grouped && run != 3)
        return NumberRead::NotANumber;
    if (i < n && text[i] == decimal) {
        out += '.';
        for (++i; i < n && IsDigit(text[i]); ++i) {
            out += text[i];
            ++digits;
        }
    }
    if (digits == 0)
        return NumberRead::NotANumber;
    bool exponent = false;
    // The exponent is copied as it stands, sign included. An "e" without digits after it, as in
    // "12e", makes the whole text no number.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        exponent = true;
        out += text[i++];
        if (i < n && (text[i] == '+' || text[i] == '-'))
            out += text[i++];
        size_t exponentDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++exponentDigits)
            out += text[i];
        if (exponentDigits == 0)
            return NumberRead::NotANumber;
    }
    // Whatever stopped the loops early is caught here: "1.2345" with a decimal comma ends at the
    // dot, since four digits follow it, and text is left over.
    if (i != n)
        return NumberRead::NotANumber;
    // Only an exponent or more than 300 digits can take a value past a double, so the costlier
    // conversion is kept for those.
    if (exponent || digits > 300) {
        double value = 0;
        if (DecimalDigits::Of(out).ToDouble(value) == std::errc::result_out_of_range)
            return NumberRead::BeyondDouble;
    }
    return NumberRead::Ok;
}

bool IsNumberText(std::string_view text, DecimalMark mark)
{
    std::string out;
    return NormalizeNumber(text, mark, out) == NumberRead::Ok;
}

// Text that does not read gives 0, the same as a true zero. A caller who has to tell them apart
// must ask IsNumberText first.
double NumberValue(std::string_view text, DecimalMark mark)
{
    std::string out;
    double value = 0;
    if (NormalizeNumber(text, mark, out) == NumberRead::Ok)
        ParseDecimal(out.data(), out.data() + out.size(), value);
    return value;
}

// ------------------------------------------------------------- fields

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Auto and Blanks share the space. Fields therefore keeps a flag of its own for blanks, where a
// run of them separates once, and does not go by this character.
char SeparatorChar(FieldSeparator separator)
{
    switch (separator) {
    case FieldSeparator::Comma: return ',';
    case FieldSeparator::Semicolon: return ';';
    case FieldSeparator::Tab: return '\t';
    case FieldSeparator::Auto:
    case FieldSeparator::Blanks: break;
    }
    return ' ';
}

// The fields of one line, one after the other.
class Fields
{
public:
    Fields(std::string_view line, FieldSeparator separator)
        : line_(line), blanks_(separator == FieldSeparator::Blanks), separator_(SeparatorChar(separator))
    {
        SkipBlanks();
        // Between blanks an empty line has no field at all. With a separator it has one empty
        // field, so done_ stays false and Next gives that one first.
        done_ = blanks_ && at_ == line_.size();
    }

    // The next field: false when the line has none left. `value` is valid
    // until the next call; `start` is its byte offset.
    bool Next(std::string_view &value, size_t &start, bool &openQuote)
    {
        openQuote = false;
        if (done_)
            return false;
        SkipBlanks();
        start = at_;
        // A quote opens a quoted field only at the field's start; further in, it is an ordinary
        // character. Separators between the quotes belong to the value.
        if (at_ < line_.size() && line_[at_] == '"') {
            unquoted_.clear();
            size_t i = at_ + 1;
            for (;;) {
                if (i >= line_.size()) {
                    // The rest of the line, for those that take it as it
                    // is (the guess); never what an earlier field left.
                    openQuote = true;
                    done_ = true;
                    value = unquoted_;
                    return true;
                }
                if (line_[i] == '"') {
                    // Two quotes in a row stand for one in the value, which is why a quoted field
                    // has to be copied to unquoted_ and cannot be a view of the line.
                    if (i + 1 < line_.size() && line_[i + 1] == '"') {
                        unquoted_ += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                unquoted_ += line_[i++];
            }
            at_ = i;
            // Blanks between the closing quote and the separator are passed over, so that EndField
            // finds the separator in a line such as "a" ,b.
            SkipBlanks();
            value = unquoted_;
            EndField();
            return true;
        }
        size_t end = at_;
        if (blanks_) {
            while (end < line_.size() && !IsBlank(line_[end]))
                ++end;
        } else {
            // Fields are short: a loop finds the separator sooner than a
            // call to memchr.
            while (end < line_.size() && line_[end] != separator_)
                ++end;
        }
        value = line_.substr(at_, end - at_);
        // Only the end needs trimming, as SkipBlanks has already passed over the blanks in front.
        // Blanks inside the value stay.
        while (!value.empty() && IsBlank(value.back()))
            value.remove_suffix(1);
        at_ = end;
        EndField();
        return true;
    }

    // What is left of the line after the separator of the last field, without
    // the blanks around it.
    std::string_view Rest() const
    {
        auto rest = line_.substr(std::min(at_, line_.size()));
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        while (!rest.empty() && IsBlank(rest.back()))
            rest.remove_suffix(1);
        // Once the last field has been read this is a default view with a null data(), so a caller
        // may take pointer differences only where the rest is not empty.
        return done_ ? std::string_view() : rest;
    }
    size_t At() const { return at_; }

private:
    void SkipBlanks()
    {
        // A tab that is the separator is not skipped as a blank. Without that test two tabs in a
        // row would lose the empty field between them, and the later values would move one column
        // to the left.
        while (at_ < line_.size() && IsBlank(line_[at_]) && !(line_[at_] == separator_ && !blanks_))
            ++at_;
    }
    void EndField()
    {
        // Trailing blanks end the line here, so "1 2 " has two fields. After a separator done_
        // stays false even at the end of the line, so "1,2," has three, the last one empty.
        if (blanks_) {
            SkipBlanks();
            done_ = at_ >= line_.size();
        } else if (at_ < line_.size() && line_[at_] == separator_) {
            ++at_;
        } else {
            done_ = true; // the line's end, or text after a closing quote
        }
    }

    std::string_view line_;
    bool blanks_;
    char separator_;
    size_t at_ = 0;
    bool done_ = false;
    std::string unquoted_;
};

// Up to `most` fields of a line, as texts.
std::vector<std::string> SplitLine(std::string_view line, FieldSeparator separator, size_t most = 16)
{
    std::vector<std::string> fields;
    Fields split(line, separator);
    std::string_view value;
    size_t start = 0;
    bool open = false;
    // Each value is copied, for the next call may overwrite a quoted one. The count is tested
    // first, so no field beyond `most` is read.
    while (fields.size() < most && split.Next(value, start, open))
        fields.emplace_back(value);
    return fields;
}

bool IsBlankLine(std::string_view line, FieldSeparator separator)
{
    // A spreadsheet's empty row is its separators alone.
    char ignored = SeparatorChar(separator);
    return std::all_of(line.begin(), line.end(), [&](char c) { return IsBlank(c) || c == ignored; });
}

// The end entry of a coordinate list in the program's own form, "0, 0, 0,
// 0" (four zeros, with decimals or without): where such a list ends, not a
// point of number 0 at the origin.
bool IsEndEntry(std::string_view line, FieldSeparator separator)
{
    Fields fields(line, separator);
    std::string_view value;
    size_t start = 0;
    bool open = false;
    int count = 0;
    while (fields.Next(value, start, open)) {
        size_t zeros = 0, marks = 0;
        for (char c : value) {
            zeros += c == '0' ? 1 : 0;
            marks += c == '.' || c == ',' ? 1 : 0;
        }
        // The test for no zeros also stops an empty field before front() is called on it. "0.000"
        // passes with four zeros and one mark; "10" fails, as one zero does not make up its two
        // characters.
        if (open || zeros == 0 || marks > 1 || zeros + marks != value.size() || value.front() != '0')
            return false;
        ++count;
    }
    // Exactly four: a row of three zeros stays a point, as does one with a description after the
    // zeros.
    return count == 4;
}

// ------------------------------------------------------------- GSI

struct GsiWord
{
    std::string_view Index; // "11", "81"
    // The last of them is the unit digit, from which GsiCoordinate takes the place of the decimal
    // point.
    std::string_view Info;  // four characters
    char Sign = '+';
    // All that follows the sign, whatever its length, so words of 8 and of 16 digits are read by
    // the same code.
    std::string_view Data;
};

// The parts stand at fixed places: "81..10+00012345" gives the index 81, the info "..10", the sign
// + and the data 00012345. At least eight characters are asked for, so Data has one or more in a
// word that was accepted.
bool ReadGsiWord(std::string_view word, GsiWord &into)
{
    if (word.size() < 8 || !IsDigit(word[0]) || !IsDigit(word[1]) || (word[6] != '+' && word[6] != '-'))
        return false;
    into.Index = word.substr(0, 2);
    into.Info = word.substr(2, 4);
    into.Sign = word[6];
    into.Data = word.substr(7);
    return true;
}

// The first word has to be a point number, index 11, with or without the * in front of the line. A
// delimited line hardly meets that, since its seventh character would have to be a sign as well.
bool LooksLikeGsi(std::string_view line)
{
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    if (!line.empty() && line.front() == '*')
        line.remove_prefix(1);
    auto end = line.find_first_of(" \t");
    GsiWord word;
    return ReadGsiWord(line.substr(0, end), word) && word.Index == "11";
}

std::string_view WithoutLeadingZeros(std::string_view data)
{
    // The last character always stays, so data of zeros alone gives "0" and not an empty text.
    while (data.size() > 1 && data.front() == '0')
        data.remove_prefix(1);
    return data;
}

// The coordinate of a word in metres or feet: the unit digit says where the
// decimal point goes (0 and 1: thousandths, 6 and 7: ten-thousandths, 8:
// hundred-thousandths).
bool GsiCoordinate(const GsiWord &word, std::string &out, RowProblem &problem)
{
    int places = 0;
    // The unit digit decides the places before the data are looked at, so a word with both faults
    // is reported for its unit.
    switch (word.Info[3]) {
    case '0':
    case '1': places = 3; break;
    case '6':
    case '7': places = 4; break;
    case '8': places = 5; break;
    default: problem = RowProblem::GsiUnit; return false;
    }
    if (word.Data.empty() || !std::all_of(word.Data.begin(), word.Data.end(), IsDigit)) {
        problem = RowProblem::GsiWord;
        return false;
    }
    // The point is put in by text alone, without a double, so no digit is rounded. With three
    // places 00012345 splits into 00012 and 345 and becomes 12.345.
    std::string digits(word.Data);
    // Short data are filled up until one digit is left before the point: "5" with three places
    // becomes "0005" and then 0.005.
    if (digits.size() <= static_cast<size_t>(places))
        digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
    auto whole = WithoutLeadingZeros(std::string_view(digits).substr(0, digits.size() - static_cast<size_t>(places)));
    out.clear();
    if (word.Sign == '-')
        out += '-';
    out.append(whole);
    out += '.';
    out.append(std::string_view(digits).substr(digits.size() - static_cast<size_t>(places)));
    return true;
}

} // namespace

// ------------------------------------------------------------- names

std::string_view ColumnOrderName(ColumnOrder order) { return NameOf(ColumnOrders, order); }
std::optional<ColumnOrder> ColumnOrderFromName(std::string_view name) { return ValueOf(ColumnOrders, name); }
std::string_view SeparatorName(FieldSeparator separator) { return NameOf(Separators, separator); }
std::optional<FieldSeparator> SeparatorFromName(std::string_view name) { return ValueOf(Separators, name); }
std::string_view DecimalMarkName(DecimalMark mark) { return NameOf(DecimalMarks, mark); }
std::optional<DecimalMark> DecimalMarkFromName(std::string_view name) { return ValueOf(DecimalMarks, name); }
std::string_view EncodingName(TextEncoding encoding) { return NameOf(Encodings, encoding); }
std::optional<TextEncoding> EncodingFromName(std::string_view name)
{
    // The spellings without a hyphen, and the short name of the code page, are taken here; the
    // table below has only the names that EncodingName gives back.
    if (FoldAscii(name) == "UTF8")
        return TextEncoding::Utf8;
    if (FoldAscii(name) == "CP1253" || FoldAscii(name) == "WINDOWS1253")
        return TextEncoding::Windows1253;
    return ValueOf(Encodings, name);
}

// GSI counts as having names, since its word 11 is the point's. Skim goes by this too, but asks
// for GSI separately.
bool HasNames(ColumnOrder order)
{
    return order != ColumnOrder::NEZ && order != ColumnOrder::ENZ && order != ColumnOrder::Auto;
}

bool HasDescriptions(ColumnOrder order)
{
    return order == ColumnOrder::PNEZD || order == ColumnOrder::PENZD || order == ColumnOrder::Gsi;
}

int32_t PointNumberOf(std::string_view name)
{
    // The limit of 12 digits keeps the sum below within 64 bits, and names longer than that are no
    // number here.
    if (name.empty() || name.size() > 12 || !std::all_of(name.begin(), name.end(), IsDigit))
        return 0;
    int64_t value = 0;
    for (char c : name)
        value = value * 10 + (c - '0');
    // Leading zeros do not matter, so "0012" is 12. Zero and anything above 10000 give 0, which
    // means that the name is not a point number.
    return value >= 1 && value <= 10000 ? static_cast<int32_t>(value) : 0;
}

std::string DecodeText(std::string_view text, TextEncoding encoding)
{
    std::string out;
    DecodeInto(text, encoding, out);
    return out;
}

// ------------------------------------------------------------- lines

// The lines of the file, read in large blocks; a line is valid until the
// next one is asked for. Or the lines of one block of it, already read.
class FieldLines
{
public:
    // Reads the file itself through a buffer of 1 MiB. data_ is set from buffer_, so buffer_ has
    // to stay declared before it among the members.
    FieldLines(const std::filesystem::path &path, bool carriageReturnsOnly)
        : path_(path), file_(File::OpenForReading(path, FileRole::FieldFile)), size_(file_.SizeWhenOpened()),
          ender_(carriageReturnsOnly ? '\r' : '\n'), buffer_(size_t{1} << 20), data_(buffer_.data())
    {
    }
    // Reads a block that is in memory already: no file is opened, and atEnd_ is true from the
    // start, so Fill is never called. The block has to outlive this object, since data_ points
    // into it. line_ starts one below FirstLine because Next counts up before it gives a number.
    FieldLines(const std::filesystem::path &path, bool carriageReturnsOnly, const FieldBlock &block)
        : path_(path), ender_(carriageReturnsOnly ? '\r' : '\n'), data_(block.Bytes.data()), end_(block.Size),
          offset_(block.Offset), line_(block.FirstLine - 1), atEnd_(true)
    {
        FindNul(0);
    }

    bool Next(std::string_view &line, int64_t &number)
    {
        for (;;) {
            const char *start = data_ + begin_;
            size_t available = end_ - begin_;
            const void *hit = available ? std::memchr(start, ender_, available) : nullptr;
            // Without a line end the bytes are a line only at the end of the file or block; before
            // that the line may go on, and Fill fetches more.
            if (hit || (atEnd_ && available > 0)) {
                size_t length = hit ? static_cast<size_t>(static_cast<const char *>(hit) - start) : available;
                line = std::string_view(start, length);
                begin_ += hit ? length + 1 : length;
                // This takes the carriage return of a CR LF line end, so columns and values do not
                // see it.
                if (!line.empty() && line.back() == '\r')
                    line.remove_suffix(1);
                number = ++line_;
                if (nul_ < begin_) {
                    // The NUL is in this line (the block's NULs are found
                    // once, as it is read, and not again in every line).
                    auto before = line.substr(0, nul_ - static_cast<size_t>(start - data_));
                    // Looked for anew before the throw, when begin_ is already past the line. The
                    // state then fits the next line, and a further call would go on from there.
                    FindNul(begin_);
                    throw Failure::BadValue(FileRole::FieldFile, path_,
                                            {line_, Characters(before, TextEncoding::Utf8) + 1}, "",
                                            BadValueCause::Nul);
                }
                return true;
            }
            if (atEnd_)
                return false;
            Fill();
        }
    }

    // Counts up to the end of the last line given, not what the buffer has taken in, so progress
    // follows the rows. For a block it starts from the block's place in the file.
    int64_t BytesRead() const noexcept { return offset_ + static_cast<int64_t>(begin_); }
    int64_t Size() const noexcept { return size_; }

private:
    // The first NUL byte at or after `from` in what the buffer holds.
    void FindNul(size_t from)
    {
        const void *nul = from < end_ ? std::memchr(data_ + from, '\0', end_ - from) : nullptr;
        nul_ = nul ? static_cast<size_t>(static_cast<const char *>(nul) - data_) : NoNul;
    }

    // Makes room by moving the unread rest to the front, then reads behind it. Views given out
    // before are no longer valid afterwards, which is why a line lasts only until the next one is
    // asked for.
    void Fill()
    {
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            // offset_, end_ and nul_ all count from the buffer's start, so each must follow the
            // move before begin_ goes back to 0.
            offset_ += static_cast<int64_t>(begin_);
            end_ -= begin_;
            if (nul_ != NoNul)
                nul_ -= begin_;
            begin_ = 0;
        }
        if (end_ == buffer_.size()) {
            buffer_.resize(buffer_.size() * 2); // a line longer than the block
            // resize may move the bytes elsewhere; without this line data_ would go on pointing at
            // the freed ones.
            data_ = buffer_.data();
        }
        size_t got = file_.Read(buffer_.data() + end_, buffer_.size() - end_, FileRole::FieldFile, path_);
        if (got == 0)
            atEnd_ = true;
        // Taken before end_ grows: only the first read of the file may hold a byte order mark.
        bool first = offset_ == 0 && end_ == 0;
        // A NUL already known lies before the new bytes and stays the first one, so the search
        // runs only where none is known, and only over what was just read.
        if (nul_ == NoNul) {
            const void *nul = std::memchr(buffer_.data() + end_, '\0', got);
            if (nul)
                nul_ = static_cast<size_t>(static_cast<const char *>(nul) - buffer_.data());
        }
        end_ += got;
        if (first) {
            std::string_view start(buffer_.data(), end_);
            if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
                throw Failure::Utf16Text(FileRole::FieldFile, path_);
            if (start.starts_with("\xEF\xBB\xBF"))
                begin_ = 3;
        }
    }

    std::filesystem::path path_;
    File file_;
    int64_t size_ = 0;
    char ender_;
    std::vector<char> buffer_;
    const char *data_; // buffer_'s bytes, or the block's
    size_t begin_ = 0, end_ = 0;
    static constexpr size_t NoNul = SIZE_MAX;
    size_t nul_ = NoNul; // the first NUL byte from begin_ on, in buffer_
    int64_t offset_ = 0; // of buffer_[0] in the file
    int64_t line_ = 0;
    bool atEnd_ = false;
};

// `layout` must already say how lines end, as GuessLayout finds out; the blocks are cut at that
// character.
FieldBlocks::FieldBlocks(const std::filesystem::path &path, const FieldLayout &layout, size_t bytes)
    : path_(path), file_(File::OpenForReading(path, FileRole::FieldFile)),
      ender_(layout.CarriageReturnsOnly ? '\r' : '\n')
{
    // No more room than the file needs, where it is small (it may grow
    // while it is read: the blocks then grow too).
    const auto size = static_cast<uint64_t>(std::max<int64_t>(file_.SizeWhenOpened(), 0)) + 1;
    // The one byte added to the size makes the first read of a small file fall short, which tells
    // Next that the file has ended: 1000 bytes get a room of 1001. The lower bound of 16 leaves
    // space for a byte order mark even in an empty file.
    bytes_ = static_cast<size_t>(std::clamp<uint64_t>(size, 16, std::max<uint64_t>(bytes, 16)));
}

int64_t FieldBlocks::Size() const noexcept { return file_.SizeWhenOpened(); }

// Gives the next run of whole lines, with its place and first line number. carry_, offset_, line_
// and atEnd_ go on from call to call, so calls must follow one another and never overlap; the
// pipeline's reading_ mutex sees to that.
bool FieldBlocks::Next(FieldBlock &block)
{
    // The block begins with what the last one left: the start of a line.
    // Its room stays the same from block to block, so that the memory
    // does not grow with the file, but where a line is longer.
    size_t used = carry_.size();
    if (block.Bytes.size() < bytes_)
        block.Bytes.resize(bytes_);
    // The carried bytes take at most half the room, so a read always has space after them, even
    // where a long line left more than bytes_.
    if (block.Bytes.size() < 2 * used)
        block.Bytes.resize(2 * used);
    // `block` may be one used before. What it held is overwritten from the front, and only its
    // first Size bytes count afterwards.
    std::memcpy(block.Bytes.data(), carry_.data(), used);
    block.Offset = offset_;
    block.FirstLine = line_;
    size_t searched = used; // the carried bytes hold no line end
    size_t end = 0;
    for (;;) {
        if (!atEnd_) {
            size_t got = file_.Read(block.Bytes.data() + used, block.Bytes.size() - used, FileRole::FieldFile, path_);
            // A read that does not fill the room is taken as the end of the file, which saves one
            // more read to find that out.
            atEnd_ = got < block.Bytes.size() - used;
            if (offset_ == 0 && used == 0) {
                std::string_view start(block.Bytes.data(), got);
                if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
                    throw Failure::Utf16Text(FileRole::FieldFile, path_);
                if (start.starts_with("\xEF\xBB\xBF")) {
                    // The text is moved down over the mark, and the offset starts at 3 so that
                    // places in the file stay right.
                    std::memmove(block.Bytes.data(), block.Bytes.data() + 3, got - 3);
                    got -= 3;
                    offset_ = block.Offset = 3;
                }
            }
            used += got;
        }
        // The last line end: lines are short, it is near the end.
        size_t at = used;
        // Searches backwards and stops at `searched`, since the bytes before it are known to hold
        // no line end. What follows the last line end is kept for the next block.
        while (at > searched && block.Bytes[at - 1] != ender_)
            --at;
        if (at > searched) {
            end = at;
            break;
        }
        // The last line of a file may lack its line end; all that is left then forms the last
        // block.
        if (atEnd_) {
            end = used;
            break;
        }
        // A line longer than the block: it goes on in the next bytes.
        searched = used;
        // Doubling keeps the copying in proportion to the line's length, and the loop then reads
        // on behind the bytes already there.
        block.Bytes.resize(2 * block.Bytes.size());
    }
    // The start of an unfinished line goes to carry_ and comes first in the next block, so no line
    // is ever split between two.
    carry_.assign(block.Bytes.data() + end, used - end);
    block.Size = end;
    line_ += std::count(block.Bytes.data(), block.Bytes.data() + end, ender_);
    offset_ += static_cast<int64_t>(end);
    // Empty only when the file is used up, for each earlier block has at least one line end in it.
    return end > 0;
}

// The texts of a row that are not the line's own bytes, kept for the views.
struct RowScratch
{
    // One string for each text, as the views of a row must all hold at the same time. They live as
    // long as the reader, so their memory is used again from row to row.
    std::string Name, X, Y, Elevation, Description, Quoted, Problem;
    std::string Numbers; // a buffer for the values of ReadPlainRow
    FieldRow Gsi;
};

FieldReader::FieldReader(const std::filesystem::path &path, const FieldLayout &layout)
    : lines_(std::make_unique<FieldLines>(path, layout.CarriageReturnsOnly)), layout_(layout),
      texts_(std::make_unique<RowScratch>())
{
}

// For one block of a file. The counts of end entries and measurement blocks are then those of this
// block alone, and a caller who reads by blocks has to add them up.
FieldReader::FieldReader(const std::filesystem::path &path, const FieldLayout &layout, const FieldBlock &block)
    : lines_(std::make_unique<FieldLines>(path, layout.CarriageReturnsOnly, block)), layout_(layout),
      texts_(std::make_unique<RowScratch>())
{
}

// Defined here and not in the class, because the unique_ptrs need FieldLines and RowScratch
// complete to delete them.
FieldReader::~FieldReader() = default;

int64_t FieldReader::BytesRead() const noexcept { return lines_->BytesRead(); }
int64_t FieldReader::Size() const noexcept { return lines_->Size(); }
int64_t FieldReader::MeasurementBlocks() const noexcept { return measurementBlocks_; }

int64_t FieldReader::EndEntries() const noexcept { return endEntries_; }

int64_t FieldReader::FirstEndEntry() const noexcept { return firstEndEntry_; }

namespace {

// The place is cut to the line's length, so line.size() may be given for a value that is missing
// at the end. The column counts characters from 1.
void Refuse(FieldRow &row, std::string_view line, size_t at, TextEncoding encoding, std::string problem)
{
    row.Ok = false;
    row.Column = Characters(line.substr(0, std::min(at, line.size())), encoding) + 1;
    row.Problem = std::move(problem);
}

// Words may come in any order and are told by their index; unknown ones are passed over. False
// means that the line holds no point at all, which is no fault, while a faulty point gives true
// with row.Ok false. `code` is only a buffer for the undecoded text of word 71.
bool ReadGsiRow(std::string_view line, TextEncoding encoding, FieldRow &row, std::string &code)
{
    bool x = false, y = false, z = false, name = false;
    size_t at = 0;
    if (!line.empty() && line.front() == '*')
        at = 1;
    code.clear();
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at >= line.size())
            break;
        size_t end = at;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        auto text = line.substr(at, end - at);
        GsiWord word;
        // A word that does not read ends the row at once, since what follows it cannot be relied
        // on either.
        if (!ReadGsiWord(text, word)) {
            Refuse(row, line, at, encoding, RowProblemText(RowProblem::GsiWord, RowValue::Code, text));
            return true;
        }
        RowProblem problem = RowProblem::GsiWord;
        // Marks the value as seen even where it is bad, so that it is not reported as missing as
        // well. After one fault the later coordinates are left alone, and the row keeps the first
        // fault's column.
        auto coordinate = [&](std::string &into, bool &seen, RowValue value) {
            seen = true;
            if (!row.Ok)
                return;
            if (!GsiCoordinate(word, into, problem))
                Refuse(row, line, at, encoding, RowProblemText(problem, value, text));
        };
        if (word.Index == "11") {
            name = true;
            DecodeInto(WithoutLeadingZeros(word.Data), encoding, row.Name);
        } else if (word.Index == "81") {
            coordinate(row.X, x, RowValue::Easting);
        } else if (word.Index == "82") {
            coordinate(row.Y, y, RowValue::Northing);
        } else if (word.Index == "83") {
            coordinate(row.Elevation, z, RowValue::Elevation);
        } else if (word.Index == "71") {
            code.assign(WithoutLeadingZeros(word.Data));
        }
        at = end;
    }
    // One of the two is enough to make the line a point, and the other is then reported as missing
    // below.
    if (!x && !y)
        return false; // a block of measurements: angles and distances
    if (row.Ok) {
        // Asked only where no word was bad, and in a fixed order, so one row gives one problem. A
        // missing value is shown at the end of the line, a missing name at its start.
        if (!name)
            Refuse(row, line, 0, encoding, RowProblemText(RowProblem::NoName, RowValue::Name, {}));
        else if (!x)
            Refuse(row, line, line.size(), encoding, RowProblemText(RowProblem::MissingValue, RowValue::Easting, {}));
        else if (!y)
            Refuse(row, line, line.size(), encoding, RowProblemText(RowProblem::MissingValue, RowValue::Northing, {}));
        else if (!z)
            Refuse(row, line, line.size(), encoding, RowProblemText(RowProblem::MissingValue, RowValue::Elevation, {}));
    }
    DecodeInto(code, encoding, row.Description);
    return true;
}

// The values of the columns in order: which of the row's texts each fills.
struct ColumnPlan
{
    bool Name;
    // In the order of the file's columns. Readers go through this array and choose X, Y or the
    // elevation by its entry, so one loop serves both orders.
    std::array<RowValue, 3> Coordinates;
    bool Description;
};

ColumnPlan PlanOf(ColumnOrder order)
{
    constexpr std::array<RowValue, 3> ne{RowValue::Northing, RowValue::Easting, RowValue::Elevation};
    constexpr std::array<RowValue, 3> en{RowValue::Easting, RowValue::Northing, RowValue::Elevation};
    switch (order) {
    case ColumnOrder::PNEZD: return {true, ne, true};
    case ColumnOrder::PENZD: return {true, en, true};
    case ColumnOrder::PNEZ: return {true, ne, false};
    case ColumnOrder::PENZ: return {true, en, false};
    case ColumnOrder::NEZ: return {false, ne, false};
    case ColumnOrder::ENZ: return {false, en, false};
    case ColumnOrder::Auto:
    case ColumnOrder::Gsi: break;
    }
    // Reached for Auto and GSI, which have no plan of their own, and gives the same as PNEZD.
    return {true, ne, true};
}

// Whether `text` lies within `line` (and not in a copy made of it).
bool InLine(std::string_view text, std::string_view line)
{
    // Tells whether a view may go into the row as it is. A quoted value lies in the buffer of a
    // Fields object that is gone when the row is used, so such a text has to be copied first.
    return text.data() >= line.data() && text.data() + text.size() <= line.data() + line.size();
}

// The text of a name or description: the file's bytes where they are the
// list's already, a decoded copy in `scratch` otherwise.
std::string_view DecodeView(std::string_view text, std::string_view line, TextEncoding encoding, std::string &scratch)
{
    // Must accept just the texts that DecodeInto would leave unchanged, otherwise a row would show
    // other text than its decoded copy.
    if (IsAscii(text) || (encoding == TextEncoding::Auto && IsUtf8(text))) {
        if (InLine(text, line))
            return text;
        scratch.assign(text);
        return scratch;
    }
    DecodeInto(text, encoding, scratch);
    return scratch;
}

// Whether the value is [-] digits [mark digits], as most are; then `out`
// is the value itself where its mark is a point or it has none, or its
// copy at `copy` with the decimal comma made a point.
bool PlainNumber(std::string_view text, DecimalMark mark, char *copy, std::string_view &out)
{
    const char decimal = mark == DecimalMark::Comma ? ',' : '.';
    const auto at = PlainNumberMark(text, decimal);
    if (!at)
        return false;
    // A decimal point needs no change, so the view costs nothing; `copy` stays untouched, and the
    // caller sees that from out.data().
    if (*at == std::string_view::npos || decimal == '.') {
        out = text;
        return true;
    }
    // The copy has the length of the text, as one mark takes the place of the other. "12,5"
    // becomes "12.5" in the caller's buffer, which needs that much room.
    std::memcpy(copy, text.data(), text.size());
    copy[*at] = '.';
    out = std::string_view(copy, text.size());
    return true;
}

// A value as NormalizeNumber gives it: the file's bytes where they are the
// list's already, a copy in `scratch` otherwise.
NumberRead NumberView(std::string_view text, std::string_view line, DecimalMark mark, std::string &scratch,
                      std::string_view &out)
{
    const char decimal = mark == DecimalMark::Comma ? ',' : '.';
    if (const auto at = PlainNumberMark(text, decimal)) {
        // A plain value from outside the line, as a quoted one is, is copied even when it needs no
        // change, because its buffer does not last.
        if ((*at == std::string_view::npos || decimal == '.') && InLine(text, line)) {
            out = text;
            return NumberRead::Ok;
        }
        scratch.assign(text);
        if (*at != std::string_view::npos)
            scratch[*at] = '.';
        out = scratch;
        return NumberRead::Ok;
    }
    // `out` is set even where this fails and then holds the digits before the fault, so the caller
    // must look at the result first.
    auto read = NormalizeNumber(text, mark, scratch);
    out = scratch;
    return read;
}

// The most common row, read in one go: a name and three numbers (or three
// numbers) between single separators, with no quotes or blanks among them,
// and a description or nothing after them. False where the row is any
// other: the general reading below then reads it, or says what is wrong.
bool ReadPlainRow(std::string_view line, const FieldLayout &layout, const ColumnPlan &plan, FieldRowView &row,
                  RowScratch &texts)
{
    const char separator = SeparatorChar(layout.Separator);
    const bool tabs = separator == '\t';
    std::array<std::string_view, 4> values;
    // Only the name and the three coordinates are cut here; a description is all that remains of
    // the line.
    const size_t count = plan.Name ? 4 : 3;
    size_t at = 0;
    bool more = false; // a separator after the last value
    // Eight bytes at a time, for the first that is a separator, a quote
    // or a blank.
    constexpr uint64_t Ones = 0x0101010101010101ull, Lows = 0x7F7F7F7F7F7F7F7Full;
    // Exact for each byte: the sum of two 7-bit values never carries into the next one, so a byte
    // is marked only where it equals `of`. For an equal byte x is 0, the sum 0x7F, and the inverse
    // leaves 0x80.
    auto any = [](uint64_t word, uint64_t of) { // the high bit of each byte that is `of`
        uint64_t x = word ^ of;
        return ~(((x & Lows) + Lows) | x | Lows);
    };
    const uint64_t separators = Ones * static_cast<unsigned char>(separator), quotes = Ones * '"', spaces = Ones * ' ',
                   tabWord = Ones * '\t';
    for (size_t k = 0; k < count; ++k) {
        size_t start = at;
        while (at + 8 <= line.size()) {
            uint64_t word = 0;
            std::memcpy(&word, line.data() + at, 8);
            // With a tab as separator the tab is already among the separators; otherwise it is a
            // blank and sends the row to the general reading.
            uint64_t hits = any(word, separators) | any(word, quotes) | any(word, spaces)
                            | (tabs ? 0 : any(word, tabWord));
            if (hits) {
                // The first byte in memory is the lowest on little-endian machines and the highest
                // on others. A hit in the third byte sets bit 23 on the former, and 23 / 8 gives
                // 2.
                int first = std::endian::native == std::endian::big ? std::countl_zero(hits) : std::countr_zero(hits);
                at += static_cast<size_t>(first) / 8;
                break;
            }
            at += 8;
        }
        // After a hit this looks at that one character to tell a separator from a quote or blank.
        // Without one it goes through the last bytes of the line, fewer than eight.
        for (; at < line.size(); ++at) {
            char c = line[at];
            if (c == separator)
                break;
            if (c == '"' || c == ' ' || (c == '\t' && !tabs))
                return false;
        }
        if (at == start)
            return false; // an empty value
        values[k] = line.substr(start, at - start);
        // Steps over the separator and notes that there was one. After the last value that decides
        // whether anything can follow; before it, the end of the line means a missing value.
        if (at < line.size()) {
            ++at;
            more = true;
        } else {
            more = false;
            if (k + 1 < count)
                return false; // a value missing
        }
    }
    std::string_view rest;
    if (more) {
        rest = line.substr(at);
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        while (!rest.empty() && IsBlank(rest.back()))
            rest.remove_suffix(1);
    }
    // A quoted description is left to the general reading, which takes the quotes off. Without a
    // description column nothing but blanks and separators may follow.
    if (plan.Description ? !rest.empty() && rest.front() == '"' : !IsBlankLine(rest, layout.Separator))
        return false;
    size_t next = 0;
    if (plan.Name)
        row.Name = DecodeView(values[next++], line, layout.Encoding, texts.Name);
    // Values with a decimal comma are copied, one after the other, into
    // one buffer as long as the line.
    if (texts.Numbers.size() < line.size())
        texts.Numbers.resize(std::max(line.size(), 2 * texts.Numbers.size()));
    size_t copied = 0;
    for (RowValue what : plan.Coordinates) {
        const bool north = what == RowValue::Northing, east = what == RowValue::Easting;
        std::string_view &into = north ? row.Y : east ? row.X : row.Elevation;
        std::string_view value = values[next++];
        if (PlainNumber(value, layout.Decimal, texts.Numbers.data() + copied, into)) {
            // Only a value that was really copied takes up room; a view of the line leaves
            // `copied` as it is.
            if (into.data() != value.data())
                copied += into.size();
            continue;
        }
        std::string &scratch = north ? texts.Y : east ? texts.X : texts.Elevation;
        if (NumberView(value, line, layout.Decimal, scratch, into) != NumberRead::Ok) {
            const int64_t number = row.Line;
            // The name and some coordinates may be filled by now, and the general reading must
            // start from an empty row. Only the line number is kept.
            row = FieldRowView{};
            row.Line = number;
            return false;
        }
    }
    if (plan.Description)
        row.Description = DecodeView(rest, line, layout.Encoding, texts.Description);
    return true;
}

void ReadDelimitedRow(std::string_view line, const FieldLayout &layout, FieldRowView &row, RowScratch &texts)
{
    const ColumnPlan plan = PlanOf(layout.Columns);
    // Blanks as separator go straight to the general reading, since a run of them separates only
    // once.
    if (layout.Separator != FieldSeparator::Blanks && ReadPlainRow(line, layout, plan, row, texts))
        return;
    Fields fields(line, layout.Separator);
    std::string_view value;
    size_t start = 0;
    bool open = false;
    auto refuse = [&](size_t at, std::string problem) {
        row.Ok = false;
        row.Column = Characters(line.substr(0, std::min(at, line.size())), layout.Encoding) + 1;
        texts.Problem = std::move(problem);
        row.Problem = texts.Problem;
    };
    // The shared step for name and coordinates: a field that is absent or whose quote never closes
    // refuses the row, and the caller returns. What was read before the fault stays in the row for
    // display.
    auto next = [&](RowValue what) {
        if (!fields.Next(value, start, open)) {
            refuse(line.size(), RowProblemText(RowProblem::MissingValue, what, {}));
            return false;
        }
        if (open) {
            refuse(start, RowProblemText(RowProblem::OpenQuote, what, {}));
            return false;
        }
        return true;
    };
    if (plan.Name) {
        if (!next(RowValue::Name))
            return;
        if (value.empty()) {
            refuse(start, RowProblemText(RowProblem::NoName, RowValue::Name, {}));
            return;
        }
        row.Name = DecodeView(value, line, layout.Encoding, texts.Name);
    }
    for (RowValue what : plan.Coordinates) {
        if (!next(what))
            return;
        const bool north = what == RowValue::Northing, east = what == RowValue::Easting;
        std::string_view &into = north ? row.Y : east ? row.X : row.Elevation;
        std::string &scratch = north ? texts.Y : east ? texts.X : texts.Elevation;
        // An empty field between two separators counts as missing, and its column is that of the
        // field and not the end of the line.
        if (value.empty()) {
            refuse(start, RowProblemText(RowProblem::MissingValue, what, {}));
            return;
        }
        const NumberRead read = NumberView(value, line, layout.Decimal, scratch, into);
        if (read != NumberRead::Ok) {
            // The preview shows the value that does not read as the file
            // has it, not the digits before its fault.
            scratch.assign(value);
            into = scratch;
        }
        switch (read) {
        case NumberRead::Ok: break;
        case NumberRead::NotANumber: refuse(start, RowProblemText(RowProblem::NotANumber, what, value)); return;
        case NumberRead::BeyondDouble: refuse(start, RowProblemText(RowProblem::BeyondDouble, what, value)); return;
        }
    }
    // The description is all the rest of the line and not one field, so in "1,2,3,4,wall, north"
    // it is "wall, north".
    std::string_view rest = fields.Rest();
    if (plan.Description) {
        if (rest.size() >= 2 && rest.front() == '"') {
            // One quoted field: without its quotes.
            Fields one(rest, layout.Separator);
            // The quotes come off only if the rest is a single field. The last call makes sure of
            // that: after a trailing separator Rest is empty, but there is still one more, empty
            // field. Otherwise the text stays as written, quotes included.
            if (one.Next(value, start, open) && !open && one.Rest().empty() && !one.Next(value, start, open)) {
                texts.Quoted.assign(value);
                rest = texts.Quoted;
            }
        }
        row.Description = DecodeView(rest, line, layout.Encoding, texts.Description);
        return;
    }
    // Without a description column, only empty fields may follow (the
    // separators a spreadsheet puts after the last value).
    if (!IsBlankLine(rest, layout.Separator)) {
        // Counts all columns for the message: under PNEZ the row "1,2,3,4,5" has a rest of one
        // field, so 5 are reported where 4 are expected.
        size_t count = (plan.Name ? 4 : 3);
        // `rest` is not empty here, so it does view the line and the difference of the pointers is
        // its place.
        auto restStart = static_cast<size_t>(rest.data() - line.data());
        Fields more(rest, layout.Separator);
        while (more.Next(value, start, open))
            ++count;
        refuse(restStart, RowProblemText(RowProblem::ExtraColumns, RowValue::Code, {}, static_cast<int64_t>(count),
                                         plan.Name ? 4 : 3));
    }
}

// The description's first word.
std::string_view CodeOf(std::string_view description)
{
    size_t end = 0;
    while (end < description.size() && description[end] != ' ' && description[end] != '\t')
        ++end;
    return description.substr(0, end);
}

} // namespace

bool FieldReader::Read(std::string_view line, int64_t number, FieldRowView &row)
{
    // Cleared first, since the caller uses one row again and again and no view of an earlier line
    // may stay in it.
    row = FieldRowView{};
    row.Line = number;
    if (layout_.Columns == ColumnOrder::Gsi) {
        FieldRow &gsi = texts_->Gsi;
        // GSI values are always built anew, so they are written to one owned row, and the view
        // then points into it. Clearing keeps the strings' memory for the next line.
        gsi.Ok = true;
        gsi.Column = 0;
        gsi.Problem.clear();
        gsi.Name.clear();
        gsi.X.clear();
        gsi.Y.clear();
        gsi.Elevation.clear();
        gsi.Description.clear();
        // A block of measurements is counted and not reported; Next then goes on to the line after
        // it.
        if (!ReadGsiRow(line, layout_.Encoding, gsi, texts_->Quoted)) {
            ++measurementBlocks_;
            return false;
        }
        row.Name = gsi.Name;
        row.X = gsi.X;
        row.Y = gsi.Y;
        row.Elevation = gsi.Elevation;
        row.Description = gsi.Description;
        row.Ok = gsi.Ok;
        row.Column = gsi.Column;
        row.Problem = gsi.Problem;
    } else {
        ReadDelimitedRow(line, layout_, row, *texts_);
    }
    row.Code = CodeOf(row.Description);
    return true;
}

// Gives the next line that should hold a point. Its number is the one in the file, also when
// reading a block, so Skip means the same lines however the file is cut.
bool FieldReader::NextLine(std::string_view &line, int64_t &number)
{
    while (lines_->Next(line, number)) {
        if (number <= layout_.Skip)
            continue;
        // GSI has no separator, so there only lines of blanks count as empty. Elsewhere a row of
        // separators alone does too.
        if (IsBlankLine(line, layout_.Columns == ColumnOrder::Gsi ? FieldSeparator::Blanks : layout_.Separator))
            continue;
        // An end entry does not stop the reading: it is counted, the first one's line is kept, and
        // points after it are still read.
        if (layout_.Columns != ColumnOrder::Gsi && IsEndEntry(line, layout_.Separator)) {
            if (endEntries_++ == 0)
                firstEndEntry_ = number;
            continue;
        }
        return true;
    }
    return false;
}

bool FieldReader::Next(FieldRowView &row)
{
    std::string_view line;
    int64_t number = 0;
    // Forgets an earlier Skim, whose line is no longer valid once the next one is asked for.
    skimmed_ = {};
    while (NextLine(line, number))
        if (Read(line, number, row))
            return true;
    return false;
}

// The same row with texts of its own, for callers who keep it beyond the next call.
bool FieldReader::Next(FieldRow &row)
{
    FieldRowView view;
    if (!Next(view))
        return false;
    row.Line = view.Line;
    row.Name.assign(view.Name);
    row.X.assign(view.X);
    row.Y.assign(view.Y);
    row.Elevation.assign(view.Elevation);
    row.Description.assign(view.Description);
    row.Code.assign(view.Code);
    row.Ok = view.Ok;
    row.Column = view.Column;
    row.Problem.assign(view.Problem);
    return true;
}

// Gives only the line number and the name, which spares reading the coordinates of rows the caller
// may pass over. ReadSkimmed then completes the row, as long as no other line has been asked for.
bool FieldReader::Skim(FieldRowView &row)
{
    // GSI words have no fixed order, and rows without names have nothing to skim, so the whole row
    // is read. Next leaves skimmed_ empty, and ReadSkimmed then has nothing to do.
    if (layout_.Columns == ColumnOrder::Gsi || !HasNames(layout_.Columns))
        return Next(row);
    int64_t number = 0;
    if (!NextLine(skimmed_, number)) {
        skimmed_ = {};
        return false;
    }
    row = FieldRowView{};
    row.Line = number;
    Fields fields(skimmed_, layout_.Separator);
    std::string_view value;
    size_t start = 0;
    bool open = false;
    // A name that does not read is left empty here without a word; the full reading reports what
    // is wrong with it.
    if (!fields.Next(value, start, open) || open)
        value = {};
    row.Name = DecodeView(value, skimmed_, layout_.Encoding, texts_->Name);
    return true;
}

void FieldReader::ReadSkimmed(FieldRowView &row)
{
    // Starts again from the line's beginning and replaces the skimmed row, so faults are reported
    // just as by Next. The number goes by value, because Read clears the row it came from.
    if (skimmed_.data())
        Read(skimmed_, row.Line, row);
}

// ------------------------------------------------------------- guessing

namespace {

std::string Quoted(std::string_view text)
{
    std::string shown = ShownText(text);
    if (shown.size() > 60)
        shown = shown.substr(0, 57) + "…";
    return "«" + shown + "»";
}

// A number as a statement shows it: whole where it is, two places otherwise.
std::string ValueText(double value)
{
    // Rounded to two places: 12.5 is shown as 12.50, and 4423636 without places.
    std::array<char, 64> text{};
    auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
    std::string shown(text.data(), result.ptr);
    if (shown.ends_with(".00"))
        shown.resize(shown.size() - 3);
    return shown;
}

struct SampleLine
{
    int64_t Number;
    std::string Text;
};

// What a line's fields look like under one separator and decimal mark.
struct LineShape
{
    size_t Fields = 0;
    bool Named = false;   // fields 2 to 4 are numbers
    bool Unnamed = false; // fields 1 to 3 are numbers
    bool FourNumbers = false;
    bool Data() const { return Named || Unnamed; }
};

LineShape ShapeOf(const std::string &line, FieldSeparator separator, DecimalMark mark)
{
    // Six fields are enough to tell a row of four from a longer one, so Fields never goes above 6
    // here.
    auto fields = SplitLine(line, separator, 6);
    LineShape shape;
    shape.Fields = fields.size();
    auto number = [&](size_t k) { return k < fields.size() && IsNumberText(fields[k], mark); };
    // Both shapes can hold at once: in "1,2,3,4" the first may be a name or a coordinate, and
    // GuessLayout decides later by counting the lines.
    shape.Unnamed = number(0) && number(1) && number(2);
    shape.Named = number(1) && number(2) && number(3);
    shape.FourNumbers = shape.Unnamed && number(3);
    return shape;
}

struct Candidate
{
    FieldSeparator Separator;
    DecimalMark Decimal;
};

// In the order a tie is decided: a spreadsheet's semicolon and tab before
// the comma, the comma before blanks, the point before the comma.
constexpr std::array<Candidate, 8> Candidates{{{FieldSeparator::Semicolon, DecimalMark::Point},
                                               {FieldSeparator::Semicolon, DecimalMark::Comma},
                                               {FieldSeparator::Tab, DecimalMark::Point},
                                               {FieldSeparator::Tab, DecimalMark::Comma},
                                               {FieldSeparator::Comma, DecimalMark::Point},
                                               {FieldSeparator::Comma, DecimalMark::Comma},
                                               {FieldSeparator::Blanks, DecimalMark::Point},
                                               {FieldSeparator::Blanks, DecimalMark::Comma}}};

std::string_view SeparatorText(FieldSeparator separator)
{
    switch (separator) {
    case FieldSeparator::Comma: return "κόμμα (,)";
    case FieldSeparator::Semicolon: return "ερωτηματικό (;)";
    case FieldSeparator::Tab: return "στηλοθέτης (tab)";
    case FieldSeparator::Blanks: return "κενά";
    case FieldSeparator::Auto: break;
    }
    return "αυτόματα";
}

std::string_view ColumnsText(ColumnOrder order)
{
    switch (order) {
    case ColumnOrder::PNEZD: return "αριθμός σημείου, Y (Βόρεια), X (Ανατολικά), υψόμετρο, περιγραφή";
    case ColumnOrder::PENZD: return "αριθμός σημείου, X (Ανατολικά), Y (Βόρεια), υψόμετρο, περιγραφή";
    case ColumnOrder::PNEZ: return "αριθμός σημείου, Y (Βόρεια), X (Ανατολικά), υψόμετρο";
    case ColumnOrder::PENZ: return "αριθμός σημείου, X (Ανατολικά), Y (Βόρεια), υψόμετρο";
    case ColumnOrder::NEZ: return "Y (Βόρεια), X (Ανατολικά), υψόμετρο, χωρίς αριθμό σημείου";
    case ColumnOrder::ENZ: return "X (Ανατολικά), Y (Βόρεια), υψόμετρο, χωρίς αριθμό σημείου";
    case ColumnOrder::Gsi: return "λέξεις 11 σημείο, 81 X, 82 Y, 83 υψόμετρο, 71 κωδικός";
    case ColumnOrder::Auto: break;
    }
    return {};
}

// What a header's column names say: P, N, E, Z, D or '?' for each.
char HeaderColumn(std::string_view name)
{
    // The name is brought to one form before the lookup: capitals without accents, nothing from a
    // parenthesis on, no dots or dashes. "P.No" becomes PNO and "North (m)" becomes NORTH.
    std::string folded = FoldCode(name);
    if (auto paren = folded.find('('); paren != std::string::npos)
        folded.resize(paren);
    std::erase_if(folded, [](char c) { return c == ' ' || c == '.' || c == '_' || c == '-' || c == '/'; });
    auto in = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), folded) != names.end();
    };
    if (in({"P", "PT", "PNT", "POINT", "POINTID", "PNO", "NAME", "ID", "NO", "NR", "NUM", "NUMBER", "ΑΑ", "ΣΗΜΕΙΟ",
            "ΣΗΜ", "ΟΝΟΜΑ", "ΑΡΙΘΜΟΣ", "ΚΣ"}))
        return 'P';
    // Y is the northing and X the easting, as on the Greek grid. The Latin and the Greek letter
    // look alike but are different characters, so both are listed.
    if (in({"N", "NORTH", "NORTHING", "Y", "Υ", "ΒΟΡΕΙΑ"}))
        return 'N';
    if (in({"E", "EAST", "EASTING", "X", "Χ", "ΑΝΑΤΟΛΙΚΑ"}))
        return 'E';
    if (in({"Z", "H", "Η", "Ζ", "ELEV", "ELEVATION", "HEIGHT", "ALT", "ALTITUDE", "ΥΨΟΜΕΤΡΟ", "ΥΨ"}))
        return 'Z';
    if (in({"D", "DESC", "DESCRIPTION", "CODE", "REMARK", "NOTE", "ΚΩΔΙΚΟΣ", "ΚΩΔ", "ΠΕΡΙΓΡΑΦΗ", "ΣΧΟΛΙΟ"}))
        return 'D';
    return '?';
}

std::optional<ColumnOrder> OrderFromHeader(const std::string &header, FieldSeparator separator)
{
    std::string letters;
    // A header "P,N,E,Z,Code" gives the letters PNEZD, which are then compared with the names of
    // the orders.
    for (const auto &name : SplitLine(header, separator, 8))
        letters += HeaderColumn(name);
    for (auto order : {ColumnOrder::PNEZD, ColumnOrder::PENZD, ColumnOrder::PNEZ, ColumnOrder::PENZ, ColumnOrder::NEZ,
                       ColumnOrder::ENZ}) {
        std::string_view name = ColumnOrderName(order);
        // Orders with a description may have further columns after it, so "PNEZD?" still matches.
        // The others must match in full: "PNEZ?" is none of them, and the guess from the values
        // decides.
        if (letters == name || (HasDescriptions(order) && letters.starts_with(name)))
            return order;
    }
    return std::nullopt;
}

// The header: the lines of the sample before `first` (the first point)
// that hold no number among their first four fields, from the start on;
// the last of them, or null. A point with a bad value is no header.
const SampleLine *LastBefore(const std::vector<SampleLine> &sample, const SampleLine *first, FieldSeparator separator,
                             DecimalMark mark)
{
    const SampleLine *last = nullptr;
    for (const auto &line : sample) {
        // With no point in the sample nothing can be called a header, and the result is null.
        if (&line == first || !first)
            break;
        auto fields = SplitLine(line.Text, separator, 4);
        // A line with a number in it is more likely a point with a fault. It ends the header, so
        // it is read later and its fault reported, not skipped in silence.
        if (std::any_of(fields.begin(), fields.end(),
                        [&](const std::string &field) { return IsNumberText(field, mark); }))
            break;
        last = &line;
    }
    return last;
}

} // namespace

// Fills in what the settings leave open, step by step, each step using the ones before: line ends,
// encoding, GSI or not, separator with decimal mark, header, column order. What is given in the
// settings is taken over, and each decision adds a sentence to Statements for the user. Only the
// start of the file is read, so later lines may still fail to fit the layout.
FieldLayout GuessLayout(const std::filesystem::path &path, const ImportSettings &settings)
{
    FieldLayout layout;
    // The start of the file: its line ends, its text and its first lines.
    std::string start;
    {
        File file = File::OpenForReading(path, FileRole::FieldFile);
        start.resize(size_t{1} << 18);
        start.resize(file.Read(start.data(), start.size(), FileRole::FieldFile, path));
    }
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        throw Failure::Utf16Text(FileRole::FieldFile, path);
    // Needed before any line can be cut. One line feed in the start is enough for the usual line
    // ends, with or without carriage returns.
    layout.CarriageReturnsOnly = start.find('\r') != std::string::npos && start.find('\n') == std::string::npos;

    std::vector<SampleLine> sample;
    std::string bytes; // of the sample, for its encoding
    {
        FieldLines lines(path, layout.CarriageReturnsOnly);
        std::string_view line;
        int64_t number = 0;
        // Ends at 250 lines that are not blank or at 1 MiB of text, whichever comes first. Blank
        // lines are left out of the sample, but their numbers are not reused, so Number stays the
        // line in the file.
        while (sample.size() < 250 && bytes.size() < (size_t{1} << 20) && lines.Next(line, number)) {
            bytes.append(line);
            if (!IsBlankLine(line, FieldSeparator::Blanks))
                sample.push_back({number, std::string(line)});
        }
    }

    // The text of descriptions and names.
    if (settings.Encoding != TextEncoding::Auto) {
        layout.Encoding = settings.Encoding;
        layout.Statements.push_back(
            "Κωδικοποίηση: " + std::string(layout.Encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1253 (ελληνικά)")
            + " (όπως δόθηκε)");
    } else if (IsAscii(bytes)) {
        layout.Encoding = TextEncoding::Auto;
        layout.Statements.emplace_back("Κωδικοποίηση: μόνο λατινικοί χαρακτήρες (ASCII) στην αρχή του αρχείου· ό,τι "
                                       "άλλο βρεθεί διαβάζεται ως UTF-8 ή, όπου δεν είναι, ως Windows-1253");
    } else if (IsUtf8(bytes)) {
        layout.Encoding = TextEncoding::Auto;
        layout.Statements.emplace_back("Κωδικοποίηση: UTF-8 — τα ελληνικά του αρχείου είναι γραμμένα σε UTF-8");
    } else {
        // Set for the whole file and not left to each text, so that a short name which happens to
        // be valid UTF-8 is not read differently from the rest.
        layout.Encoding = TextEncoding::Windows1253;
        layout.Statements.emplace_back("Κωδικοποίηση: Windows-1253 (ελληνικά) — το κείμενο δεν είναι UTF-8, "
                                       "όπως το γράφουν τα παλιά προγράμματα των Windows");
    }

    // GSI: word records.
    bool gsi = settings.Columns == ColumnOrder::Gsi
               || (settings.Columns == ColumnOrder::Auto && !sample.empty() && LooksLikeGsi(sample.front().Text));
    if (gsi) {
        layout.Columns = ColumnOrder::Gsi;
        // The star changes only the words shown to the user; the reading itself takes both
        // lengths.
        bool wide = !sample.empty() && sample.front().Text.find('*') != std::string::npos;
        layout.Skip = settings.Skip >= 0 ? settings.Skip : 0;
        layout.Statements.push_back(std::string("Μορφή: ") + (wide ? "GSI-16" : "GSI-8") + " — "
                                    + std::string(ColumnsText(ColumnOrder::Gsi))
                                    + "· οι μονάδες από τα ψηφία πληροφορίας κάθε λέξης"
                                    + (settings.Columns == ColumnOrder::Gsi ? " (όπως δόθηκε)" : ""));
        return layout;
    }

    // Separator and decimal mark: the pair under which most lines read as
    // points.
    const Candidate *best = nullptr;
    size_t bestData = 0, bestSteady = 0;
    for (const auto &candidate : Candidates) {
        if (settings.Separator != FieldSeparator::Auto && candidate.Separator != settings.Separator)
            continue;
        if (settings.Decimal != DecimalMark::Auto && candidate.Decimal != settings.Decimal)
            continue;
        size_t data = 0;
        std::array<size_t, 8> counts{};
        for (const auto &line : sample) {
            // A negative Skip means that none was given. Lines the user skips must not have a say
            // in the separator.
            if (settings.Skip >= 0 && line.Number <= settings.Skip)
                continue;
            auto shape = ShapeOf(line.Text, candidate.Separator, candidate.Decimal);
            if (shape.Data()) {
                ++data;
                // Lines are grouped by their number of fields; a separator that really is one
                // gives most of its lines the same number.
                ++counts[std::min<size_t>(shape.Fields, 7)];
            }
        }
        size_t steady = *std::max_element(counts.begin(), counts.end());
        // More readable lines win, then the larger group of equal rows, then the earlier
        // candidate, since both comparisons are strict. The first allowed pair is taken even
        // without a single point, so there is a layout to go on with.
        if (!best || data > bestData || (data == bestData && steady > bestSteady)) {
            best = &candidate;
            bestData = data;
            bestSteady = steady;
        }
    }
    layout.Separator = best ? best->Separator : FieldSeparator::Comma;
    layout.Decimal = best ? best->Decimal : DecimalMark::Point;
    // Whole numbers read the same with either mark: the point then.
    if (settings.Decimal == DecimalMark::Auto && layout.Decimal == DecimalMark::Comma) {
        bool anyComma = false;
        for (const auto &line : sample)
            for (const auto &field : SplitLine(line.Text, layout.Separator, 4))
                anyComma = anyComma
                           || (field.find(',') != std::string::npos && IsNumberText(field, DecimalMark::Comma));
        if (!anyComma)
            layout.Decimal = DecimalMark::Point;
    }
    std::string dataLines = bestData == 0 ? "καμία γραμμή δεν διαβάζεται ως σημείο"
                                          : std::to_string(bestData) + " από τις " + std::to_string(sample.size())
                                                + " πρώτες γραμμές διαβάζονται ως σημεία";
    layout.Statements.push_back("Διαχωριστικό: " + std::string(SeparatorText(layout.Separator))
                                + (settings.Separator != FieldSeparator::Auto ? " (όπως δόθηκε)" : " — " + dataLines));
    layout.Statements.push_back(std::string("Υποδιαστολή: ")
                                + (layout.Decimal == DecimalMark::Comma ? "κόμμα (,)" : "τελεία (.)")
                                + (settings.Decimal != DecimalMark::Auto ? " (όπως δόθηκε)"
                                   : layout.Decimal == DecimalMark::Comma
                                       ? " — οι αριθμοί έχουν κόμμα για υποδιαστολή· στον κατάλογο γράφεται τελεία"
                                       : ""));

    // The lines before the first point: a header.
    std::vector<const SampleLine *> data;
    std::vector<LineShape> shapes;
    const SampleLine *firstData = nullptr;
    for (const auto &line : sample) {
        auto shape = ShapeOf(line.Text, layout.Separator, layout.Decimal);
        // With a given Skip the points start right after it, whatever the first line looks like;
        // otherwise at the first line that reads as one.
        if (settings.Skip >= 0 ? line.Number > settings.Skip : shape.Data()) {
            if (!firstData)
                firstData = &line;
            // A list's end entry says nothing of its columns.
            if (shape.Data() && !IsEndEntry(line.Text, layout.Separator)) {
                data.push_back(&line);
                shapes.push_back(shape);
            }
        }
    }
    if (settings.Skip >= 0) {
        layout.Skip = settings.Skip;
        layout.Statements.push_back("Επικεφαλίδα: παραλείπονται " + std::to_string(layout.Skip)
                                    + (layout.Skip == 1 ? " γραμμή" : " γραμμές") + " στην αρχή (όπως δόθηκε)");
    } else if (const SampleLine *last = LastBefore(sample, firstData, layout.Separator, layout.Decimal);
               last && last->Number <= 10) {
        // Blank lines before the header or the points count for nothing.
        layout.Skip = last->Number;
        const SampleLine &head = sample.front();
        layout.Statements.push_back("Επικεφαλίδα: "
                                    + (&head == last ? "η γραμμή " + std::to_string(head.Number) + " "
                                                           + Quoted(head.Text) + " δεν είναι σημείο και παραλείπεται"
                                                     : "οι γραμμές " + std::to_string(head.Number) + " έως "
                                                           + std::to_string(last->Number) + " (" + Quoted(head.Text)
                                                           + " …) δεν είναι σημεία και παραλείπονται"));
    } else {
        layout.Skip = 0;
        layout.Statements.emplace_back("Επικεφαλίδα: καμία — η πρώτη γραμμή είναι ήδη σημείο");
    }

    // The column order.
    if (settings.Columns != ColumnOrder::Auto) {
        layout.Columns = settings.Columns;
        layout.Statements.push_back("Στήλες: " + std::string(ColumnOrderName(layout.Columns)) + " — "
                                    + std::string(ColumnsText(layout.Columns)) + " (όπως δόθηκε)");
        return layout;
    }
    const SampleLine *header = nullptr;
    // The last line that is not blank within the skipped ones, nearest to the points, is the one
    // that names the columns.
    for (const auto &line : sample)
        if (line.Number <= layout.Skip)
            header = &line;
    if (header) {
        if (auto order = OrderFromHeader(header->Text, layout.Separator)) {
            // A header that is understood settles the order, and the values are not looked at any
            // more.
            layout.Columns = *order;
            layout.Statements.push_back("Στήλες: " + std::string(ColumnOrderName(layout.Columns)) + " — "
                                        + std::string(ColumnsText(layout.Columns)) + " — από την επικεφαλίδα "
                                        + Quoted(header->Text));
            return layout;
        }
    }
    size_t named = 0, unnamed = 0, longer = 0;
    for (const auto &shape : shapes) {
        bool hasName = shape.Named && !(shape.Unnamed && shape.Fields == 3);
        // Each line votes once. One that could be read either way, such as four whole numbers, has
        // a name as its first field.
        named += hasName ? 1 : 0;
        unnamed += hasName ? 0 : 1;
        longer += (hasName ? shape.Fields > 4 : false) ? 1 : 0;
    }
    bool withNames = named >= unnamed;
    // More than half of the named lines need a fifth field: 6 of 10 do, 5 of 10 do not. A tie
    // above goes to names.
    bool withDescriptions = withNames && longer * 2 > named;
    // Which coordinate column is the northing: on the Greek grid, as on
    // every transverse Mercator grid of the northern hemisphere, northings
    // run to millions of metres and eastings stay below one million.
    size_t first = withNames ? 1 : 0;
    double low[2] = {0, 0}, high[2] = {0, 0};
    bool seen = false;
    for (const auto *line : data) {
        auto fields = SplitLine(line->Text, layout.Separator, first + 2);
        if (fields.size() < first + 2)
            continue;
        for (size_t k = 0; k < 2; ++k) {
            double value = NumberValue(fields[first + k], layout.Decimal);
            // The first line that counts sets both bounds, as the zeros they start with would pull
            // the lowest value down.
            low[k] = seen ? std::min(low[k], value) : value;
            high[k] = seen ? std::max(high[k], value) : value;
        }
        seen = true;
    }
    constexpr double Million = 1e6;
    bool firstIsNorthing = true;
    std::string why;
    auto range = [&](size_t k) { return ValueText(low[k]) + " έως " + ValueText(high[k]); };
    auto column = [&](size_t k) { return std::to_string(first + k + 1) + "ης"; };
    // All values have to agree, hence the lowest of one column and the highest of the other: from
    // 4423636 up against at most 476123 the first is the northing. One stray value is enough to
    // leave the question open.
    if (seen && low[0] >= Million && high[1] < Million) {
        why = "οι τιμές της " + column(0) + " στήλης (" + range(0)
              + ") είναι εκατομμύρια, όπως τα Βόρεια (Y) του "
                "ΕΓΣΑ87, και της "
              + column(1) + " (" + range(1) + ") κάτω από ένα εκατομμύριο, όπως τα Ανατολικά (X)";
    } else if (seen && low[1] >= Million && high[0] < Million) {
        firstIsNorthing = false;
        why = "οι τιμές της " + column(1) + " στήλης (" + range(1)
              + ") είναι εκατομμύρια, όπως τα Βόρεια (Y) του "
                "ΕΓΣΑ87, και της "
              + column(0) + " (" + range(0) + ") κάτω από ένα εκατομμύριο, όπως τα Ανατολικά (X)";
    } else {
        // Neither test held, so firstIsNorthing keeps its default, and the sentence names the
        // order to choose if that is wrong.
        why = "από τις τιμές δεν φαίνεται ποια στήλη είναι το Y· διαλέχτηκε η πιο συνηθισμένη σειρά των οργάνων, Y "
              "(Βόρεια) πριν από X (Ανατολικά)· αν το αρχείο έχει πρώτα το X, διάλεξε "
              + std::string(withNames ? (withDescriptions ? "PENZD" : "PENZ") : "ENZ");
    }
    if (withNames)
        layout.Columns = withDescriptions ? (firstIsNorthing ? ColumnOrder::PNEZD : ColumnOrder::PENZD)
                                          : (firstIsNorthing ? ColumnOrder::PNEZ : ColumnOrder::PENZ);
    else
        layout.Columns = firstIsNorthing ? ColumnOrder::NEZ : ColumnOrder::ENZ;
    layout.Statements.push_back("Στήλες: " + std::string(ColumnOrderName(layout.Columns)) + " — "
                                + std::string(ColumnsText(layout.Columns)) + " — " + why);
    return layout;
}

} // namespace chartis
