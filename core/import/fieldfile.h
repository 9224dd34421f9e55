// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Point files as total stations, GNSS controllers and spreadsheets write
// them: one point a line in one of the column orders below, separated by
// commas, semicolons, tabs or blanks, with a decimal point or comma, an
// optional header, quoted fields, blank lines, CRLF, a byte-order mark and
// descriptions in UTF-8 or Windows-1253; or GSI-8 / GSI-16 word records.
//
// Values are kept as text, digit for digit: a coordinate is never turned
// into a double and back, so that the list written from it holds exactly
// the digits of the file (with "." for the decimal mark). N is the
// northing, the map's Y; E the easting, X.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/fileio.h"
#include "core/text/failure.h"

namespace chartis {

enum class ColumnOrder { Auto, PNEZD, PENZD, PNEZ, PENZ, NEZ, ENZ, Gsi };
enum class FieldSeparator { Auto, Comma, Semicolon, Tab, Blanks };
enum class DecimalMark { Auto, Point, Comma };
enum class TextEncoding { Auto, Utf8, Windows1253 };

// The names of the command line: "PNEZD", "gsi", "auto"; "comma",
// "semicolon", "tab", "space"; "point", "comma"; "utf-8", "windows-1253".
std::string_view ColumnOrderName(ColumnOrder order);
std::optional<ColumnOrder> ColumnOrderFromName(std::string_view name);
std::string_view SeparatorName(FieldSeparator separator);
std::optional<FieldSeparator> SeparatorFromName(std::string_view name);
std::string_view DecimalMarkName(DecimalMark mark);
std::optional<DecimalMark> DecimalMarkFromName(std::string_view name);
std::string_view EncodingName(TextEncoding encoding);
std::optional<TextEncoding> EncodingFromName(std::string_view name);

// Whether the order has a point column, a description column.
bool HasNames(ColumnOrder order);
bool HasDescriptions(ColumnOrder order);

// What the user chose; Auto (and a Skip of -1) is found from the file.
struct ImportSettings
{
    ColumnOrder Columns = ColumnOrder::Auto;
    FieldSeparator Separator = FieldSeparator::Auto;
    DecimalMark Decimal = DecimalMark::Auto;
    TextEncoding Encoding = TextEncoding::Auto;
    int64_t Skip = -1; // lines at the start that are no points (a header)
};

// How the file is read: the settings with every Auto decided, and what was
// decided and why, in Greek, one statement each.
struct FieldLayout
{
    ColumnOrder Columns = ColumnOrder::PNEZD;
    FieldSeparator Separator = FieldSeparator::Comma;
    DecimalMark Decimal = DecimalMark::Point;
    TextEncoding Encoding = TextEncoding::Utf8;
    int64_t Skip = 0;
    bool CarriageReturnsOnly = false; // lines end in CR alone (an old Mac file)
    std::vector<std::string> Statements;
};

// One point as the file gives it. Texts are UTF-8; X, Y and Elevation as
// the list writes them. Where the row does not import, Problem says why
// and Column where.
struct FieldRow
{
    int64_t Line = 0;
    std::string Name;
    std::string X, Y, Elevation;
    std::string Description;
    std::string Code; // the description's first word
    bool Ok = true;
    int64_t Column = 0;
    std::string Problem;
};

// A row as the reader reads it, its texts valid until the next row is
// asked for: views of the line where the file's bytes are already those of
// the list, of the reader's own copies where they are changed (a decimal
// comma, Windows-1253, quotes).
struct FieldRowView
{
    int64_t Line = 0;
    std::string_view Name;
    std::string_view X, Y, Elevation;
    std::string_view Description;
    std::string_view Code;
    bool Ok = true;
    int64_t Column = 0;
    std::string_view Problem;
};

// Decides the layout from the start of the file where the settings leave
// it open. Throws open (and bad-value for a NUL byte or UTF-16).
FieldLayout GuessLayout(const std::filesystem::path &path, const ImportSettings &settings);

// A piece of a field file that ends where a line ends (or the file): its
// bytes are Bytes[0, Size).
struct FieldBlock
{
    std::vector<char> Bytes; // kept from one block to the next, as large as the largest
    size_t Size = 0;
    int64_t Offset = 0;    // of its first byte in the file
    int64_t FirstLine = 1; // the number of its first line
};

// Cuts a field file into blocks of whole lines of about `bytes` each (more
// where a line is longer), one after the other, without its byte-order
// mark. Throws open.
class FieldBlocks
{
public:
    FieldBlocks(const std::filesystem::path &path, const FieldLayout &layout, size_t bytes);
    // The next block; false at the end. Throws bad-value for UTF-16, io.
    bool Next(FieldBlock &block);
    int64_t Size() const noexcept;
    // The bytes of a block (but where a line is longer).
    size_t BlockBytes() const noexcept { return bytes_; }

private:
    std::filesystem::path path_;
    File file_;
    char ender_;
    size_t bytes_ = 0;
    std::string carry_; // the start of a line that the last block did not end
    int64_t offset_ = 0;
    int64_t line_ = 1;
    bool atEnd_ = false;
};

class FieldLines;
struct RowScratch;

// Reads the rows of a field file one after the other.
class FieldReader
{
public:
    // Throws open.
    FieldReader(const std::filesystem::path &path, const FieldLayout &layout);
    // The rows of one block of the file at `path`, as the reader of the
    // whole file reads them there. The block outlives the reader.
    FieldReader(const std::filesystem::path &path, const FieldLayout &layout, const FieldBlock &block);
    ~FieldReader();
    FieldReader(const FieldReader &) = delete;
    FieldReader &operator=(const FieldReader &) = delete;

    // The next row that is no blank line, header, end entry or GSI
    // measurement block;
    // false at the end. Rows that do not import come too, with their
    // problem. Throws bad-value for a NUL byte, io.
    bool Next(FieldRow &row);
    bool Next(FieldRowView &row);

    // The next row as Next finds it, with only its line and name read
    // (all of it for GSI, or where the order has no names): for a pass
    // that looks for names. ReadSkimmed then reads the rest of that row.
    bool Skim(FieldRowView &row);
    void ReadSkimmed(FieldRowView &row);

    int64_t BytesRead() const noexcept;
    int64_t Size() const noexcept;
    // GSI blocks passed over because they hold no coordinates.
    int64_t MeasurementBlocks() const noexcept;
    // End entries of a coordinate list of the program's own form ("0, 0,
    // 0, 0") passed over, and the line of the first.
    int64_t EndEntries() const noexcept;
    int64_t FirstEndEntry() const noexcept;

private:
    bool NextLine(std::string_view &line, int64_t &number);
    bool Read(std::string_view line, int64_t number, FieldRowView &row);

    std::unique_ptr<FieldLines> lines_;
    std::string_view skimmed_; // the line of the last Skim
    FieldLayout layout_;
    int64_t measurementBlocks_ = 0;
    int64_t endEntries_ = 0, firstEndEntry_ = 0;
    std::unique_ptr<RowScratch> texts_;
};

// Whether `name` is a point number of the database: digits only, 1 to
// 10000 (leading zeros allowed); the number, or 0.
int32_t PointNumberOf(std::string_view name);

// `text` in UTF-8: bytes of Windows-1253 decoded, or for Auto kept where
// they are UTF-8 already and decoded otherwise; for Utf8, bytes that are
// none become U+FFFD.
std::string DecodeText(std::string_view text, TextEncoding encoding);

} // namespace chartis
