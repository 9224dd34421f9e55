// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The one failure type of the program. A failure abandons the command that
// meets it; the user is shown what(), a Greek text that says what went wrong
// and where: the file, the line and column of a text file, the record
// number of the database, the point number.
//
// All Greek failure texts are made in failure.cpp, by the named
// constructors below; callers add where the failure happened.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace chartis {

// Each kind is one word in a trace (FailureKindName); the words are fixed.
enum class FailureKind {
    Open,           // a file cannot be opened or created
    SameFile,       // the coordinate list and the database are one file
    EndOfFile,      // a read past the end of a text file or of the database
    BadValue,       // a value of a text file that is not what its place needs
    NoRecord,       // a record number of 0 or less: also a point without an index entry, whose record is 0
    PointRange,     // a point number outside 0 to 10000
    Overflow,       // an integer result outside its range
    DivisionByZero, // a zero extent or a zero scale to divide by
    Io,             // any other failure of the system's file access
    DoesNotFit,     // a printed sheet: the map, its coordinates, its grid or its image does not fit the paper
    Cancelled,      // the user stopped long work before its end
    Surface,        // no triangulated surface or contours could be made
};

// The kind as the trace tool writes it: "open", "same-file", ...
std::string_view FailureKindName(FailureKind kind);

// Which of the program's files a failure is about.
// Report: the file check's report, saved as text; Sheet: a printed sheet
// exported as PDF, SVG or PNG; GisFile: a GeoPackage or GeoJSON file;
// FieldFile: a point file from the field or a spreadsheet that the import
// reads; NamesTable: the import's table of old and new point names;
// CodeTable: the field codes' table of the import.
enum class FileRole {
    CoordinateList,
    Database,
    MapFile,
    Report,
    DxfFile,
    Sheet,
    GisFile,
    FieldFile,
    NamesTable,
    CodeTable
};

// What a path names, for the messages of the files that are no regular file.
enum class FileType { Regular, Missing, Folder, Fifo, Device, Socket, Other };

// Why a text value was refused, so that the message can say it.
enum class BadValueCause {
    NotANumber,   // anything else that does not read as a number
    Semicolon,    // "1;2" - a spreadsheet's separator
    Letter,       // a letter where a number belongs
    Empty,        // nothing between two commas
    NotWhole,     // a point number such as 12.5
    OutOfRange,   // a point number beyond the signed 32-bit range
    BeyondDouble, // a number too large or too small for a double
    Nul,          // a NUL byte: no text file holds one
};

// Why a row of a field file does not import, so that the preview and the
// failure say it in the same words.
enum class RowProblem {
    NoName,       // the point's number or name is empty
    MissingValue, // fewer values than the columns need
    NotANumber,   // a coordinate that does not read as a number
    BeyondDouble, // a number too large for a double
    ExtraColumns, // more columns than the form has
    OpenQuote,    // a quote that the line does not close
    GsiWord,      // a GSI word that does not read
    GsiUnit,      // a GSI coordinate whose unit is no length
};
// Which value of a row a problem is about.
enum class RowValue { Name, Northing, Easting, Elevation, Code };

// "λείπει το υψόμετρο", "το X «12,a» δεν είναι αριθμός": the reason a row
// does not import. `text` is the value as it stands; `count` and `expected`
// the columns of ExtraColumns.
std::string RowProblemText(RowProblem problem, RowValue value, std::string_view text, int64_t count = 0,
                           int64_t expected = 0);

// Why a line of a code table does not read.
enum class CodeTableProblem { NoKind, UnknownKind, NoMode, BadStyle, BadSymbol, Repeated, TooManyValues };

// A place in a text file; lines and columns count from 1.
struct TextPlace
{
    int64_t Line = 0;
    int64_t Column = 0;
};

class Failure : public std::exception
{
public:
    Failure(FailureKind kind, std::string reason);

    FailureKind Kind() const noexcept { return kind_; }
    const char *what() const noexcept override { return text_.c_str(); }
    // The whole message, as the user sees it.
    const std::string &Text() const noexcept { return text_; }

    // Where it happened, where known (0 means not known).
    int64_t Line() const noexcept { return line_; }
    int64_t Column() const noexcept { return column_; }
    int64_t Record() const noexcept { return record_; }

    // Puts "context: " in front of the message: the command and the
    // instruction that stopped.
    Failure &Within(std::string_view context);
    Failure &AtRecord(int64_t record) noexcept;
    Failure &AtText(TextPlace place) noexcept;

    // --- The failures of the program, with their Greek texts. ---
    static Failure IntegerOverflow();
    static Failure CannotOpen(FileRole role, const std::filesystem::path &path, std::string_view why);
    static Failure CannotOpen(FileRole role, const std::filesystem::path &path, const std::error_code &error);
    // The path names a folder, a FIFO, a device or a socket.
    static Failure NotARegularFile(FileRole role, const std::filesystem::path &path, FileType type);
    // "points.raf/", where `named` is what the name without its "/" names.
    static Failure EndsInSeparator(FileRole role, const std::filesystem::path &path, const std::filesystem::path &named,
                                   FileType type);
    // The folder of the file is missing or no folder.
    static Failure NoFolder(FileRole role, const std::filesystem::path &path, const std::filesystem::path &folder,
                            FileType type);
    // The new database cannot be made in its folder.
    static Failure NoWorkFile(FileRole role, const std::filesystem::path &path, const std::filesystem::path &folder,
                              const std::error_code &error);
    static Failure SameFile(const std::filesystem::path &list, const std::filesystem::path &database);
    // An output of a command names one of its inputs.
    static Failure OutputIsInput(FileRole outputRole, const std::filesystem::path &output, FileRole inputRole,
                                 const std::filesystem::path &input);
    // The work file's name no longer names the file written: something
    // else was put there while it was written.
    static Failure WorkFileReplaced(FileRole role, const std::filesystem::path &path,
                                    const std::filesystem::path &workFile);
    static Failure TextEnded(FileRole role, const std::filesystem::path &path, TextPlace place);
    static Failure BadValue(FileRole role, const std::filesystem::path &path, TextPlace place, std::string_view value,
                            BadValueCause cause);
    static Failure DatabaseEnded(const std::filesystem::path &path, int64_t record, int64_t recordsInFile,
                                 int64_t bytesInFile);
    static Failure NoSuchRecord(int64_t record);
    static Failure NoSuchPoint(int32_t point);
    static Failure PointOutOfRange(int64_t point);
    static Failure PointOutOfRangeInDatabase(const std::filesystem::path &path, int64_t point, int64_t record);
    static Failure RecordNumberOverflow();
    static Failure CanvasOverflow(int32_t point, int64_t record);
    // A value that a DXF file cannot hold: not a number, or infinite.
    static Failure NoDxfNumber(int32_t point, int64_t record);
    // The database or the map file changed while an export read them.
    static Failure ChangedDuringExport(const std::filesystem::path &database, const std::filesystem::path &mapFile);
    // The same for a GeoPackage or GeoJSON file.
    static Failure NoGisNumber(int32_t point, int64_t record);
    // A coordinate system that PROJ does not know ("EPSG:99999").
    static Failure UnknownCrs(std::string_view crs);
    // GeoJSON is in WGS 84, and a map without a coordinate system cannot
    // be carried there.
    static Failure GeoJsonNeedsCrs(const std::filesystem::path &path);
    // GDAL could not write the GIS file; `detail` is its own reason, if any.
    static Failure GdalFailed(const std::filesystem::path &path, std::string_view detail);
    // The program was built without GDAL, and so without its GIS export.
    static Failure NoGisInThisBuild();
    // A number of the DXF file that came out infinite or no number: the
    // header's corners lie further apart than a double can say.
    static Failure NoFiniteDxfNumber();
    // Both corners of the header have `value` as their X or Y.
    static Failure ZeroExtent(char axis, double value);
    static Failure ZeroScale();
    static Failure FileAccess(FileRole role, const std::filesystem::path &path, const std::error_code &error);
    // A sheet: the map does not fit the paper at 1:scale (0: at any listed
    // scale); `largest` is the largest listed scale at which it fits.
    static Failure ScaleDoesNotFit(const std::string &paper, bool landscape, int32_t scale,
                                   std::optional<int32_t> largest);
    // A sheet: a map coordinate cannot be placed on the paper at 1:scale,
    // where the doubles next to it lie `step` metres apart.
    static Failure NotOnPaper(double coordinate, int32_t scale, double step);
    // A sheet: a grid of `interval` metres is finer than is drawn at
    // 1:scale; `finest` is the finest that is.
    static Failure GridTooFine(double interval, int32_t scale, double finest);
    // A raster of width x height pixels would take more memory than the
    // program gives one (`most` bytes).
    static Failure ImageTooLarge(const std::filesystem::path &path, int64_t width, int64_t height, int64_t most);
    // A recorded drawing run would keep more than `most` bytes of text.
    static Failure RecordingTooLarge(int64_t most);
    // A sheet's file could not be written: its painter failed.
    static Failure CannotWrite(const std::filesystem::path &path, std::string_view why);
    // The user stopped the work («Άκυρο» or Esc beside its progress bar).
    static Failure Cancelled();
    // The import's failures. A row of the field file that does not import.
    static Failure BadFieldRow(const std::filesystem::path &path, TextPlace place, const std::string &reason,
                               int64_t moreBadRows);
    // The field file holds no point that imports.
    static Failure NoPointsToImport(const std::filesystem::path &path, int64_t badRows);
    // A file in UTF-16 (a spreadsheet's "Unicode text").
    static Failure Utf16Text(FileRole role, const std::filesystem::path &path);
    // An output of a command would be written over one of its inputs (or
    // over another of its outputs).
    static Failure OutputOverInput(FileRole outputRole, const std::filesystem::path &output, FileRole inputRole,
                                   const std::filesystem::path &input);
    // An output exists and may not be replaced (the command line's --force).
    static Failure OutputExists(FileRole role, const std::filesystem::path &path);
    // A line of a code table that does not read. `text` is the value at
    // fault; `otherLine` the line where a repeated code stood first.
    static Failure BadCodeTable(const std::filesystem::path &path, TextPlace place, CodeTableProblem problem,
                                std::string_view text, int64_t otherLine = 0);
    // What the command said on standard output could not be written all;
    // `error` empty where the system did not say why.
    static Failure OutputNotWritten(const std::error_code &error);
    // The part of the program that opens the windows and paints did not
    // start (core/command/handover.h).
    static Failure CannotStartProgram(const std::filesystem::path &program, const std::error_code &error);
    // The triangulated surface and its contours (core/terrain/).
    static Failure SurfaceTooFewPoints();
    static Failure SurfaceOnOneLine();
    // `maxEdge` as the user gave it, in metres.
    static Failure SurfaceNoTriangleLeft(const std::string &maxEdge);
    static Failure SurfaceNotInThisBuild();
    static Failure TooManyContourLevels(const std::string &interval, int64_t most);

private:
    FailureKind kind_;
    std::string text_;
    int64_t line_ = 0;
    int64_t column_ = 0;
    int64_t record_ = 0;
};

// The message for an exception that is no Failure: a fault of the program
// itself, not of the user's files. `detail` is the exception's own text
// (English, from a library), shown after the Greek sentence; empty when
// nothing is known. One line, valid UTF-8.
std::string InternalErrorText(std::string_view detail);

} // namespace chartis
