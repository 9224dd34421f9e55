// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/text/failure.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/text/utf8.h"

namespace chartis {

namespace {

// "το αρχείο συντεταγμένων «/home/maria/lofos.txt»"
std::string Named(FileRole role, const std::filesystem::path &path)
{
    // The phrase is in the nominative with its article, so it can be the subject of a sentence or
    // follow a verb such as «δεν ανοίγει». The callers below build on that form, and InNamed even
    // cuts into its first letter.
    std::string what;
    switch (role) {
    case FileRole::CoordinateList: what = "το αρχείο συντεταγμένων"; break;
    case FileRole::Database: what = "η βάση δεδομένων"; break;
    case FileRole::MapFile: what = "το αρχείο χάρτη"; break;
    case FileRole::Report: what = "η αναφορά του ελέγχου"; break;
    case FileRole::DxfFile: what = "το αρχείο DXF"; break;
    case FileRole::Sheet: what = "το αρχείο του φύλλου"; break;
    case FileRole::GisFile: what = "το αρχείο GIS"; break;
    case FileRole::FieldFile: what = "το αρχείο σημείων"; break;
    case FileRole::NamesTable: what = "ο πίνακας ονομάτων"; break;
    case FileRole::CodeTable: what = "ο πίνακας κωδικών"; break;
    }
    return what + " «" + PathText(path) + "»";
}

// "στο αρχείο συντεταγμένων «...»", "στη βάση δεδομένων «...»"
std::string InNamed(FileRole role, const std::filesystem::path &path)
{
    // Feminine and masculine nouns change their article and sometimes their ending after «σε», so
    // these roles have whole phrases. A new role whose noun is not neuter needs a branch here too:
    // the rule at the end would cut the article «ο» off entirely and leave "στ πίνακας".
    if (role == FileRole::Database)
        return "στη βάση δεδομένων «" + PathText(path) + "»";
    if (role == FileRole::Report)
        return "στην αναφορά του ελέγχου «" + PathText(path) + "»";
    if (role == FileRole::NamesTable)
        return "στον πίνακα ονομάτων «" + PathText(path) + "»";
    if (role == FileRole::CodeTable)
        return "στον πίνακα κωδικών «" + PathText(path) + "»";
    // "το ..." becomes "στο ...": the τ is two bytes of UTF-8.
    return "στ" + Named(role, path).substr(std::string_view("τ").size());
}

// The same as the object of "με": "τη βάση δεδομένων «...»".
std::string ObjectNamed(FileRole role, const std::filesystem::path &path)
{
    if (role == FileRole::Database)
        return "τη βάση δεδομένων «" + PathText(path) + "»";
    if (role == FileRole::Report)
        return "την αναφορά του ελέγχου «" + PathText(path) + "»";
    // A neuter noun has the same form as subject and as object, so Named's phrase serves
    // unchanged.
    return Named(role, path);
}

std::string PlaceText(TextPlace place)
{
    return "γραμμή " + std::to_string(place.Line) + ", στήλη " + std::to_string(place.Column);
}

// The shortest text that reads back as the same double: "0.25", "1e+17".
std::string ShortestNumber(double value)
{
    // The shortest form of a double takes at most 24 characters, as in "-2.2250738585072014e-308",
    // so 32 are enough and to_chars cannot run out of room. It writes no terminating NUL; the
    // returned pointer marks the end.
    std::array<char, 32> text{};
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

// Turns an error code into a clause that can follow a colon. An error_code equals a std::errc
// where its category maps it to that condition, so the tests do not depend on the raw numbers of
// one system.
std::string SystemReason(const std::error_code &error)
{
    if (error == std::errc::no_space_on_device)
        return "δεν υπάρχει άλλος χώρος στον δίσκο";
    // Three conditions share one wording here. A caller that has to tell a read-only disk from a
    // refused permission must test for it before calling, as NoWorkFile does.
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted
        || error == std::errc::read_only_file_system)
        return "δεν επιτρέπεται η πρόσβαση";
    if (error == std::errc::no_such_file_or_directory)
        return "το αρχείο ή ο φάκελός του δεν υπάρχει";
    if (error == std::errc::is_a_directory)
        return "είναι φάκελος, όχι αρχείο";
    if (error == std::errc::device_or_resource_busy || error == std::errc::text_file_busy)
        return "το χρησιμοποιεί άλλο πρόγραμμα";
    if (error == std::errc::not_a_directory)
        return "ένα μέρος της διαδρομής είναι αρχείο, όχι φάκελος";
    if (error == std::errc::filename_too_long)
        return "το όνομα είναι πολύ μεγάλο για το σύστημα αρχείων";
    if (error == std::errc::too_many_symbolic_link_levels)
        return "οι συμβολικοί σύνδεσμοι σχηματίζουν κύκλο";
    // For any other code the system's own message is shown, in whatever language the system gives
    // it.
    return "σφάλμα του συστήματος αρχείων (" + error.message() + ")";
}

} // namespace

// Gives the fixed sentence alone for an empty detail; otherwise the detail follows in parentheses,
// kept on one line.
std::string InternalErrorText(std::string_view detail)
{
    std::string text = "Εσωτερικό σφάλμα του προγράμματος· η εντολή δεν ολοκληρώθηκε";
    if (detail.empty())
        return text;
    std::string shown = ShownText(detail);
    // The cast matters where char is signed: the first byte of «τ» is 0xCF, which would read as
    // -49 and be taken for a control character, breaking the Greek text. A tab or line break that
    // is still there becomes a space.
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text + " (" + shown + ")";
}

// The names are string literals, so the returned view stays valid for the whole run. They are
// fixed ASCII words, unlike the Greek text of a failure, and suit a reader that compares them.
std::string_view FailureKindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::Open: return "open";
    case FailureKind::SameFile: return "same-file";
    case FailureKind::EndOfFile: return "end-of-file";
    case FailureKind::BadValue: return "bad-value";
    case FailureKind::NoRecord: return "no-record";
    case FailureKind::PointRange: return "point-range";
    case FailureKind::Overflow: return "overflow";
    case FailureKind::DivisionByZero: return "division-by-zero";
    case FailureKind::Io: return "io";
    case FailureKind::Cancelled: return "cancelled";
    case FailureKind::Surface: return "surface";
    case FailureKind::DoesNotFit: return "does-not-fit";
    }
    // Reached only for a value that is none of the enumerators above. With no default label in the
    // switch, a compiler can warn when a new kind has no name.
    return "io";
}

// Takes the kind and the finished sentence. Where the failure belongs to a record or a place in a
// text, AtRecord or AtText adds that afterwards; the constructor does not look for it in the
// sentence.
Failure::Failure(FailureKind kind, std::string reason) : kind_(kind), text_(std::move(reason)) {}

// Puts the context in front, so the outermost caller's words come first: "c" within "b" and then
// within "a" reads "a: b: c". Kind, record and place stay as they are, and the returned reference
// allows chaining.
Failure &Failure::Within(std::string_view context)
{
    text_ = std::string(context) + ": " + text_;
    return *this;
}

// Sets the field only, not the text, so the factories below also write the number into their
// sentence. A later call replaces the earlier record.
Failure &Failure::AtRecord(int64_t record) noexcept
{
    record_ = record;
    return *this;
}

// Like AtRecord, this leaves the text alone; line and column are set together.
Failure &Failure::AtText(TextPlace place) noexcept
{
    line_ = place.Line;
    column_ = place.Column;
    return *this;
}

Failure Failure::IntegerOverflow()
{
    // The braces build the returned Failure through the constructor of kind and reason, here and
    // in the other factories, so that constructor cannot be made explicit without changing them.
    return {FailureKind::Overflow, "υπερχείλιση: ένας ακέραιος βγήκε έξω από τα όριά του"};
}

// The other refusals to open a file (NotARegularFile, EndsInSeparator, NoFolder, NoWorkFile) end
// here, so they share its opening words and its treatment of an empty path.
Failure Failure::CannotOpen(FileRole role, const std::filesystem::path &path, std::string_view why)
{
    // An empty path means that no file was chosen. There is no name to show, so the sentence says
    // what is missing for this role and `why` is dropped.
    if (path.empty()) {
        switch (role) {
        case FileRole::CoordinateList: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο συντεταγμένων"};
        case FileRole::Database: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο βάσης δεδομένων"};
        case FileRole::MapFile: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο χάρτη"};
        case FileRole::Report: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο για την αναφορά"};
        case FileRole::DxfFile: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο DXF"};
        case FileRole::Sheet: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο για το φύλλο"};
        case FileRole::GisFile: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο GeoPackage ή GeoJSON"};
        case FileRole::FieldFile: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο σημείων για εισαγωγή"};
        case FileRole::NamesTable: return {FailureKind::Open, "δεν έχει επιλεγεί αρχείο για τον πίνακα ονομάτων"};
        case FileRole::CodeTable: return {FailureKind::Open, "δεν έχει επιλεγεί πίνακας κωδικών"};
        }
    }
    return {FailureKind::Open, "δεν ανοίγει " + Named(role, path) + ": " + std::string(why)};
}

Failure Failure::CannotOpen(FileRole role, const std::filesystem::path &path, const std::error_code &error)
{
    // SystemReason returns a temporary string. It lives until this call ends, and the overload
    // copies the view into its own text, so nothing refers to it afterwards.
    return CannotOpen(role, path, SystemReason(error));
}

Failure Failure::NotARegularFile(FileRole role, const std::filesystem::path &path, FileType type)
{
    // This general wording stays for the types that the switch lists without a sentence of their
    // own.
    std::string_view what = "δεν είναι κανονικό αρχείο";
    switch (type) {
    case FileType::Folder: what = "είναι φάκελος, όχι αρχείο"; break;
    case FileType::Fifo: what = "είναι σωλήνωση (FIFO), όχι κανονικό αρχείο"; break;
    case FileType::Device: what = "είναι συσκευή, όχι κανονικό αρχείο"; break;
    case FileType::Socket: what = "είναι υποδοχή (socket), όχι κανονικό αρχείο"; break;
    case FileType::Regular:
    case FileType::Missing:
    case FileType::Other: break;
    }
    return CannotOpen(role, path, what);
}

// `path` goes into the opening words and `named` into the reason, so both spellings are seen. If
// «a.txt/» was given and «a.txt» is a regular file, the advice is to write the name without the
// slash.
Failure Failure::EndsInSeparator(FileRole role, const std::filesystem::path &path, const std::filesystem::path &named,
                                 FileType type)
{
    std::string why = "το όνομα τελειώνει σε «/», άρα δείχνει φάκελο· ";
    if (type == FileType::Regular)
        why += "το «" + PathText(named) + "» όμως είναι αρχείο (γράψε το όνομα χωρίς το «/»)";
    else if (type == FileType::Missing)
        why += "ο φάκελος «" + PathText(named) + "» δεν υπάρχει";
    else
        why += "το «" + PathText(named) + "» δεν είναι φάκελος";
    return CannotOpen(role, path, why);
}

// The kind of thing found at `folder` picks the reason: nothing there, a regular file, or
// something else that is no folder. The file itself is still named first, by CannotOpen.
Failure Failure::NoFolder(FileRole role, const std::filesystem::path &path, const std::filesystem::path &folder,
                          FileType type)
{
    if (type == FileType::Missing)
        return CannotOpen(role, path, "ο φάκελος «" + PathText(folder) + "» δεν υπάρχει");
    if (type == FileType::Regular)
        return CannotOpen(role, path, "το «" + PathText(folder) + "» είναι αρχείο, όχι φάκελος");
    return CannotOpen(role, path, "το «" + PathText(folder) + "» δεν είναι φάκελος");
}

Failure Failure::NoWorkFile(FileRole role, const std::filesystem::path &path, const std::filesystem::path &folder,
                            const std::error_code &error)
{
    // The new file is written beside the old one first, then takes its
    // place: the folder must take a new file.
    std::string where = "«" + PathText(folder) + "»";
    // Tested before the refused permissions, because SystemReason would give both the same words,
    // and a read-only disk is not cured by changing the folder's permissions.
    if (error == std::errc::read_only_file_system)
        return CannotOpen(role, path,
                          "ο δίσκος του φακέλου " + where + " δέχεται μόνο ανάγνωση· δεν επιτρέπεται νέο αρχείο εκεί");
    // Only the end of the sentence depends on the role: «βάση» is feminine and «αρχείο» neuter, so
    // the words for new and old must agree with each.
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return CannotOpen(role, path,
                          "δεν επιτρέπεται η εγγραφή στον φάκελο " + where
                              + (role == FileRole::Database
                                     ? ", όπου γράφεται πρώτα η νέα βάση για να πάρει μετά τη θέση της παλιάς"
                                     : ", όπου γράφεται πρώτα το νέο αρχείο για να πάρει μετά τη θέση του παλιού"));
    return CannotOpen(role, path, "δεν γίνεται νέο αρχείο στον φάκελο " + where + ": " + SystemReason(error));
}

// For the fixed pair of list and database; OutputIsInput and OutputOverInput word the same clash
// for other roles. All three have the kind SameFile, so a caller can treat them alike.
Failure Failure::SameFile(const std::filesystem::path &list, const std::filesystem::path &database)
{
    return {FailureKind::SameFile, "το αρχείο συντεταγμένων «" + PathText(list) + "» και η βάση δεδομένων «"
                                       + PathText(database)
                                       + "» είναι το ίδιο αρχείο· διάλεξε άλλο αρχείο για τη βάση δεδομένων"};
}

// The output is the subject and the input follows «με», hence Named for one and ObjectNamed for
// the other.
Failure Failure::OutputIsInput(FileRole outputRole, const std::filesystem::path &output, FileRole inputRole,
                               const std::filesystem::path &input)
{
    return {FailureKind::SameFile, Named(outputRole, output) + " είναι το ίδιο αρχείο με "
                                       + ObjectNamed(inputRole, input)
                                       + ", που διαβάζεται· διάλεξε άλλο αρχείο για να γραφτεί το αποτέλεσμα"};
}

// The sentence promises that the old file was left as it was, so this may be returned only while
// the work file has not yet taken its place.
Failure Failure::WorkFileReplaced(FileRole role, const std::filesystem::path &path,
                                  const std::filesystem::path &workFile)
{
    return {FailureKind::Io, "δεν γράφτηκε " + Named(role, path) + ": το προσωρινό αρχείο «" + PathText(workFile)
                                 + "» αντικαταστάθηκε από άλλο πρόγραμμα ενώ γραφόταν· το παλιό αρχείο έμεινε ως "
                                   "ήταν"};
}

// The sentence gives only the line, but AtText stores the column as well.
Failure Failure::TextEnded(FileRole role, const std::filesystem::path &path, TextPlace place)
{
    std::string text = Named(role, path);
    // A map file is closed by a command whose first point is 0, the other texts by a record with
    // point number 0; the message names the end that was expected.
    if (role == FileRole::MapFile)
        text += " τελείωσε πριν από την εντολή τέλους (πρώτο σημείο 0)";
    else
        text += " τελείωσε πριν από την εγγραφή τέλους (σημείο με αριθμό 0)";
    text += ": γραμμή " + std::to_string(place.Line);
    Failure failure{FailureKind::EndOfFile, std::move(text)};
    failure.AtText(place);
    return failure;
}

// The sentence is built in three parts: what was read, where it stands, and what was needed
// instead. The cause decides the first and the last.
Failure Failure::BadValue(FileRole role, const std::filesystem::path &path, TextPlace place, std::string_view value,
                          BadValueCause cause)
{
    std::string text;
    // An empty value or a NUL byte has nothing to show between the quotation marks, so these two
    // are described in words and `value` is not used.
    if (cause == BadValueCause::Empty)
        text = "κενή τιμή";
    else if (cause == BadValueCause::Nul)
        text = "χαρακτήρας NUL (byte 0)";
    else
        text = "μη έγκυρη τιμή «" + ShownText(value) + "»";
    text += " " + InNamed(role, path) + ", " + PlaceText(place) + ": ";
    switch (cause) {
    case BadValueCause::NotANumber: text += "χρειάζεται αριθμός"; break;
    case BadValueCause::Semicolon: text += "το διαχωριστικό είναι κόμμα ή κενό, όχι ;"; break;
    case BadValueCause::Letter: text += "περιέχει γράμμα εκεί που χρειάζεται αριθμός"; break;
    case BadValueCause::Empty: text += "ανάμεσα σε δύο κόμματα χρειάζεται αριθμός"; break;
    case BadValueCause::NotWhole: text += "ο αριθμός σημείου πρέπει να είναι ακέραιος"; break;
    // The limits are written out in the text: they are those of a signed 32-bit integer, -2^31 and
    // 2^31 - 1.
    case BadValueCause::OutOfRange:
        text += "ο αριθμός βγαίνει έξω από τα όρια ακεραίου 32 bit (−2147483648 έως 2147483647)";
        break;
    case BadValueCause::Nul: text += "ένα αρχείο κειμένου δεν έχει τέτοιο χαρακτήρα"; break;
    // One cause covers both ends of a double's range: a number too large, such as 1e400, and one
    // too close to zero, such as 1e-400.
    case BadValueCause::BeyondDouble:
        text += "ο αριθμός είναι πολύ μεγάλος ή πολύ κοντά στο μηδέν για το πρόγραμμα";
        break;
    }
    Failure failure{FailureKind::BadValue, std::move(text)};
    // The place is now in the sentence and in the fields, so a caller can go to it without taking
    // the Greek text apart.
    failure.AtText(place);
    return failure;
}

// Tells three states of the file apart by its size. With 28 bytes to a record, 0 bytes is empty,
// 20 bytes is less than one record, and 56 bytes asked for record 3 ended before it, with 2
// records.
Failure Failure::DatabaseEnded(const std::filesystem::path &path, int64_t record, int64_t recordsInFile,
                               int64_t bytesInFile)
{
    std::string text;
    // This test must come first: an empty file also has no whole record and would otherwise be
    // called damaged or foreign.
    if (bytesInFile == 0)
        text = "η βάση δεδομένων «" + PathText(path)
               + "» είναι κενή· δημιούργησέ την πρώτα από ένα αρχείο συντεταγμένων";
    else if (recordsInFile == 0)
        text = "η βάση δεδομένων «" + PathText(path) + "» έχει μόνο " + std::to_string(bytesInFile)
               + " byte, λιγότερα από μία εγγραφή (28 byte)· δεν είναι βάση αυτού του προγράμματος ή κόπηκε· "
                 "δημιούργησέ την ξανά από ένα αρχείο συντεταγμένων";
    else
        text = "η βάση δεδομένων «" + PathText(path) + "» τελείωσε πριν από την εγγραφή " + std::to_string(record)
               + " (έχει " + std::to_string(recordsInFile) + (recordsInFile == 1 ? " εγγραφή)" : " εγγραφές)");
    Failure failure{FailureKind::EndOfFile, std::move(text)};
    failure.AtRecord(record);
    return failure;
}

// For numbers that can belong to no record, such as 0, as the hint about counting from 1 shows. A
// record past the end of the file is DatabaseEnded's case.
Failure Failure::NoSuchRecord(int64_t record)
{
    Failure failure{FailureKind::NoRecord,
                    "η εγγραφή " + std::to_string(record) + " δεν υπάρχει (οι εγγραφές αριθμούνται από το 1)"};
    failure.AtRecord(record);
    return failure;
}

// Shares the kind NoRecord with NoSuchRecord, but sets no record, since the point was found in
// none. A caller cannot count on a record being there for this kind.
Failure Failure::NoSuchPoint(int32_t point)
{
    return {FailureKind::NoRecord, "το σημείο " + std::to_string(point) + " δεν υπάρχει στη βάση δεδομένων"};
}

// The point comes as 64 bits, so a number outside the 32-bit range is still shown as it was. The
// limits 0 and 10000 are part of the sentence, here and in PointOutOfRangeInDatabase, and must
// follow any change of the range.
Failure Failure::PointOutOfRange(int64_t point)
{
    return {FailureKind::PointRange,
            "ο αριθμός σημείου " + std::to_string(point) + " είναι έξω από τα όρια 0 έως 10000"};
}

// The same range as PointOutOfRange, but for a number already stored: the sentence names the
// database and the record, and the record is also set for the caller.
Failure Failure::PointOutOfRangeInDatabase(const std::filesystem::path &path, int64_t point, int64_t record)
{
    Failure failure{FailureKind::PointRange, "η εγγραφή " + std::to_string(record) + " της βάσης δεδομένων «"
                                                 + PathText(path) + "» έχει τον αριθμό σημείου " + std::to_string(point)
                                                 + ", έξω από τα όρια 0 έως 10000· μια τέτοια βάση δεν σχεδιάζεται"};
    failure.AtRecord(record);
    return failure;
}

Failure Failure::RecordNumberOverflow()
{
    return {FailureKind::Overflow, "υπερχείλιση: ο αριθμός εγγραφής ξεπερνά το όριο ακεραίου 32 bit"};
}

// An elevation that is NaN or infinite is a fault of one record, so the kind is BadValue and the
// record is set. NoGisNumber is its counterpart for the GIS formats.
Failure Failure::NoDxfNumber(int32_t point, int64_t record)
{
    Failure failure{FailureKind::BadValue, "το σημείο " + std::to_string(point) + " (εγγραφή " + std::to_string(record)
                                               + ") έχει υψόμετρο που δεν είναι πεπερασμένος αριθμός και δεν γράφεται "
                                                 "σε DXF (έλεγξε τη βάση)"};
    failure.AtRecord(record);
    return failure;
}

// Here the stored numbers may be finite and only their difference is not: corners at -1.7e308 and
// 1.7e308 lie 3.4e308 apart, beyond the largest double of about 1.8e308. Hence the kind Overflow
// and no record.
Failure Failure::NoFiniteDxfNumber()
{
    return {FailureKind::Overflow,
            "υπερχείλιση: ένας αριθμός του αρχείου DXF βγαίνει άπειρος, γιατί οι γωνίες στην κεφαλίδα της βάσης "
            "απέχουν περισσότερο απ' όσο χωρά σε αριθμό (έλεγξε τις συντεταγμένες της βάσης)"};
}

// Names both the point and its record, because the position is worked out from that record's
// coordinates and they are what the user has to look at.
Failure Failure::CanvasOverflow(int32_t point, int64_t record)
{
    Failure failure{FailureKind::Overflow, "υπερχείλιση: η θέση του σημείου " + std::to_string(point) + " (εγγραφή "
                                               + std::to_string(record)
                                               + ") στον χάρτη δεν χωρά σε ακέραιο 32 bit (έλεγξε τις συντεταγμένες "
                                                 "της βάσης)"};
    failure.AtRecord(record);
    return failure;
}

// The sentence names both files and leaves open which of them changed, so a caller need not find
// out.
Failure Failure::ChangedDuringExport(const std::filesystem::path &database, const std::filesystem::path &mapFile)
{
    return {FailureKind::Io, "η βάση δεδομένων «" + PathText(database) + "» ή το αρχείο χάρτη «" + PathText(mapFile)
                                 + "» άλλαξε όσο γινόταν η εξαγωγή· ξαναδοκίμασε όταν δεν αλλάζουν πια"};
}

Failure Failure::NoGisNumber(int32_t point, int64_t record)
{
    Failure failure{FailureKind::BadValue, "το σημείο " + std::to_string(point) + " (εγγραφή " + std::to_string(record)
                                               + ") έχει υψόμετρο που δεν είναι πεπερασμένος αριθμός και δεν γράφεται "
                                                 "σε GeoPackage ή GeoJSON (έλεγξε τη βάση)"};
    failure.AtRecord(record);
    return failure;
}

// The system's name is shown through ShownText, as other text from outside is, and the sentence
// lists the forms that can be written instead.
Failure Failure::UnknownCrs(std::string_view crs)
{
    return {FailureKind::BadValue,
            "το σύστημα συντεταγμένων «" + ShownText(crs)
                + "» δεν είναι γνωστό (γράψε EPSG:2100 για το ΕΓΣΑ87, άλλον κωδικό EPSG ή none)"};
}

Failure Failure::GeoJsonNeedsCrs(const std::filesystem::path &path)
{
    return {FailureKind::BadValue, "δεν γράφεται το αρχείο GeoJSON «" + PathText(path)
                                       + "»: το GeoJSON είναι σε WGS 84 και ο χάρτης χωρίς σύστημα συντεταγμένων "
                                         "δεν μετατρέπεται εκεί (δώσε ένα, π.χ. EPSG:2100)"};
}

Failure Failure::GdalFailed(const std::filesystem::path &path, std::string_view detail)
{
    // An empty detail leaves out the parentheses along with it, so the sentence does not end in
    // "()".
    return {FailureKind::Io, "δεν γράφεται " + Named(FileRole::GisFile, path) + ": η βιβλιοθήκη GDAL απέτυχε"
                                 + (detail.empty() ? std::string() : " (" + ShownText(detail) + ")")};
}

Failure Failure::NoGisInThisBuild()
{
    return {FailureKind::Open, "η εξαγωγή GeoPackage και GeoJSON δεν υπάρχει σε αυτή την έκδοση του προγράμματος: "
                               "φτιάχτηκε χωρίς τη βιβλιοθήκη GDAL"};
}

// `value` is the coordinate that both corners share on `axis`. It is not printed; it only decides
// between a damaged header, with the sign of the infinity, and points that truly lie on one line
// along the axis.
Failure Failure::ZeroExtent(char axis, double value)
{
    // No build writes an infinite corner: such a header is damaged.
    if (std::isinf(value))
        return {FailureKind::DivisionByZero,
                std::string("διαίρεση με το μηδέν: και οι δύο γωνίες στην κεφαλίδα της βάσης έχουν ") + axis
                    + (value > 0 ? " ίσο με +∞" : " ίσο με −∞")
                    + ", οπότε δεν βγαίνει κλίμακα για τον χάρτη· η κεφαλίδα της βάσης είναι κατεστραμμένη "
                      "(δημιούργησέ την ξανά)"};
    // The literal has to become a std::string before `axis` is added: a literal plus a char is
    // pointer arithmetic and would not append the letter.
    return {FailureKind::DivisionByZero, std::string("διαίρεση με το μηδέν: όλα τα σημεία της βάσης έχουν την ίδια ")
                                             + axis + ", οπότε δεν βγαίνει κλίμακα για τον χάρτη"};
}

// A zero scale alone does not tell whether no map was drawn yet or the coordinates are too large,
// so the sentence gives both causes.
Failure Failure::ZeroScale()
{
    return {FailureKind::DivisionByZero,
            "διαίρεση με το μηδέν: η κλίμακα του χάρτη είναι μηδέν· είτε δεν έχει σχεδιαστεί "
            "ακόμη χάρτης (σχεδίασε πρώτα τον χάρτη) είτε οι συντεταγμένες της βάσης "
            "είναι υπερβολικά μεγάλες"};
}

// For errors on a file that are not tied to opening it, hence the kind Io where CannotOpen gives
// Open. InNamed supplies the «σε» that «πρόσβαση» takes.
Failure Failure::FileAccess(FileRole role, const std::filesystem::path &path, const std::error_code &error)
{
    return {FailureKind::Io, "σφάλμα στην πρόσβαση " + InNamed(role, path) + ": " + SystemReason(error)};
}

// `largest` is the largest scale of the catalogue that fits, or empty where none does. With A4,
// scale 500 and largest 1000, the sentence refuses 1:500 and offers 1:1000.
Failure Failure::ScaleDoesNotFit(const std::string &paper, bool landscape, int32_t scale,
                                 std::optional<int32_t> largest)
{
    std::string sheet = "ο χάρτης δεν χωρά σε φύλλο " + paper + (landscape ? " οριζόντιο" : " κατακόρυφο");
    // `scale` is printed here without a test, so a caller that gives `largest` must also give the
    // scale that was asked for.
    if (largest)
        return {FailureKind::DoesNotFit,
                sheet + " σε κλίμακα 1:" + std::to_string(scale)
                    + "· η μεγαλύτερη κλίμακα του καταλόγου στην οποία χωρά είναι 1:" + std::to_string(*largest)};
    std::string text = sheet;
    // A scale of 0 or less means that no particular one was asked for. The sentence then says only
    // that no scale fits; with 500 it says that neither 1:500 nor any other does.
    if (scale > 0)
        text += " σε κλίμακα 1:" + std::to_string(scale) + ", ούτε";
    text += " σε καμία κλίμακα του καταλόγου ως το 1:10000· διάλεξε μεγαλύτερο χαρτί";
    return {FailureKind::DoesNotFit, std::move(text)};
}

// `step` is the distance between neighbouring numbers near `coordinate`, in metres. Doubles near
// 1e16 lie 2 apart, so such a coordinate would be shown as "1e+16" with a step of "2", and points
// between would jump.
Failure Failure::NotOnPaper(double coordinate, int32_t scale, double step)
{
    return {FailureKind::DoesNotFit,
            "η συντεταγμένη " + ShortestNumber(coordinate)
                + " δεν τοποθετείται στο χαρτί σε κλίμακα 1:" + std::to_string(scale)
                + ": τόσο μακριά από το 0 οι αριθμοί του προγράμματος απέχουν " + ShortestNumber(step)
                + " m μεταξύ τους και ο χάρτης θα σχεδιαζόταν με άλματα· μετάφερε τις συντεταγμένες πιο κοντά στο "
                  "0 (αφαίρεσε μια σταθερή τιμή από όλες)"};
}

// `finest` is the smallest interval that can still be drawn at this scale, so the user gets a
// value that works. ShortestNumber keeps an interval of 0.25 as "0.25", without trailing zeros.
Failure Failure::GridTooFine(double interval, int32_t scale, double finest)
{
    return {FailureKind::DoesNotFit,
            "ο κάνναβος των " + ShortestNumber(interval) + " m είναι πολύ πυκνός για να σχεδιαστεί σε κλίμακα 1:"
                + std::to_string(scale) + "· ο πυκνότερος που σχεδιάζεται είναι των " + ShortestNumber(finest) + " m"};
}

Failure Failure::ImageTooLarge(const std::filesystem::path &path, int64_t width, int64_t height, int64_t most)
{
    return {FailureKind::DoesNotFit,
            "δεν γράφεται το αρχείο «" + PathText(path) + "»: η εικόνα των " + std::to_string(width) + " × "
                + std::to_string(height) + " εικονοστοιχείων θα ήθελε περισσότερη μνήμη από τα "
                + std::to_string(most / (int64_t{1024} * 1024)) + " MiB που της δίνει το πρόγραμμα"};
}

// Unlike ImageTooLarge, this shows `most` in plain bytes, without converting it.
Failure Failure::RecordingTooLarge(int64_t most)
{
    return {FailureKind::Overflow, "η σχεδίαση δεν καταγράφεται για τα βήματα: τα κείμενά της ξεπερνούν τα "
                                       + std::to_string(most)
                                       + " bytes που κρατά η καταγραφή· σχεδίασε τον χάρτη σε μικρότερα αρχεία χάρτη"};
}

// For a failed write whose reason the caller words itself. It takes no role, so the sentence calls
// the target simply a file, and its kind is Io, not Open.
Failure Failure::CannotWrite(const std::filesystem::path &path, std::string_view why)
{
    return {FailureKind::Io, "δεν γράφεται το αρχείο «" + PathText(path) + "»: " + std::string(why)};
}

// A stop by the user travels as a failure like the others; the kind Cancelled is what lets a
// caller tell it from a fault.
Failure Failure::Cancelled() { return {FailureKind::Cancelled, "η εργασία σταμάτησε από τον χρήστη («Άκυρο»)"}; }

// Gives only the reason for one row, without file or place; BadFieldRow takes such a reason and
// puts them around it. `count` and `expected` are used for ExtraColumns alone, and `value` only
// where the sentence names a column.
std::string RowProblemText(RowProblem problem, RowValue value, std::string_view text, int64_t count, int64_t expected)
{
    // Each phrase is in the nominative with its article, so it can follow «λείπει» or open the
    // sentence. For Name, MissingValue therefore reads the same as NoName.
    std::string_view what;
    switch (value) {
    case RowValue::Name: what = "ο αριθμός ή το όνομα του σημείου"; break;
    case RowValue::Northing: what = "το Y (Βόρεια)"; break;
    case RowValue::Easting: what = "το X (Ανατολικά)"; break;
    case RowValue::Elevation: what = "το υψόμετρο"; break;
    case RowValue::Code: what = "ο κωδικός"; break;
    }
    std::string shown = "«" + ShownText(text) + "»";
    switch (problem) {
    case RowProblem::NoName: return "λείπει ο αριθμός ή το όνομα του σημείου";
    case RowProblem::MissingValue: return "λείπει " + std::string(what);
    case RowProblem::NotANumber: return std::string(what) + " " + shown + " δεν είναι αριθμός";
    case RowProblem::BeyondDouble:
        return std::string(what) + " " + shown
               + ": ο αριθμός είναι πολύ μεγάλος ή πολύ κοντά στο μηδέν για το πρόγραμμα";
    // With 6 columns read and a format of 4, the sentence gives both numbers, so that a wrong
    // separator or a format without a description can be recognised.
    case RowProblem::ExtraColumns:
        return "η γραμμή έχει " + std::to_string(count) + " στήλες, ενώ η μορφή έχει " + std::to_string(expected)
               + " (διάλεξε μορφή με περιγραφή ή άλλο διαχωριστικό)";
    case RowProblem::OpenQuote: return "τα εισαγωγικά που ανοίγουν εδώ δεν κλείνουν στην ίδια γραμμή";
    case RowProblem::GsiWord: return "η λέξη GSI " + shown + " δεν διαβάζεται";
    case RowProblem::GsiUnit: return "η λέξη GSI " + shown + " δεν έχει μονάδα μήκους (ψηφίο μονάδας 0, 1, 6, 7 ή 8)";
    }
    // Only a value outside the enumerators gets here, and its reason is empty.
    return {};
}

// Reports one row in full and the others only as a number. `moreBadRows` does not count the row
// that is shown: with three bad rows it is 2.
Failure Failure::BadFieldRow(const std::filesystem::path &path, TextPlace place, const std::string &reason,
                             int64_t moreBadRows)
{
    std::string text = "η γραμμή " + std::to_string(place.Line) + " (στήλη " + std::to_string(place.Column) + ") "
                       + InNamed(FileRole::FieldFile, path) + " δεν εισάγεται: " + reason;
    // Greek needs the singular for exactly one further row; for none the whole parenthesis is left
    // out.
    if (moreBadRows > 0)
        text += " (και " + std::to_string(moreBadRows) + (moreBadRows == 1 ? " ακόμη γραμμή" : " ακόμη γραμμές")
                + " με λάθος)";
    text += "· διόρθωσέ την, ή άλλαξε τη μορφή, το διαχωριστικό ή την υποδιαστολή, ή παράλειψε τις γραμμές με "
            "λάθη";
    Failure failure{FailureKind::BadValue, std::move(text)};
    failure.AtText(place);
    return failure;
}

// Here `badRows` is the total, not the rest as in BadFieldRow. At 0 the file simply held no
// points, and the sentence says nothing of errors.
Failure Failure::NoPointsToImport(const std::filesystem::path &path, int64_t badRows)
{
    std::string text = Named(FileRole::FieldFile, path) + " δεν έχει κανένα σημείο που να εισάγεται";
    if (badRows > 0)
        text += " (" + std::to_string(badRows) + (badRows == 1 ? " γραμμή με λάθος)" : " γραμμές με λάθη)");
    return {FailureKind::EndOfFile, std::move(text)};
}

// The whole file is refused for its encoding, so no place is set although the kind is BadValue; a
// caller must not expect a line for that kind.
Failure Failure::Utf16Text(FileRole role, const std::filesystem::path &path)
{
    return {FailureKind::BadValue, Named(role, path)
                                       + " είναι γραμμένο σε UTF-16 (\"κείμενο Unicode\")· αποθήκευσέ το ως CSV "
                                         "ή ως κείμενο σε UTF-8 και δοκίμασε ξανά"};
}

// Words the clash as writing over the input: «πάνω» takes «σε», which InNamed supplies.
Failure Failure::OutputOverInput(FileRole outputRole, const std::filesystem::path &output, FileRole inputRole,
                                 const std::filesystem::path &input)
{
    std::string text = Named(outputRole, output) + " θα γραφόταν πάνω " + InNamed(inputRole, input);
    // That the two are one file is the caller's finding; comparing the shown paths only decides
    // whether it must be explained. «a.csv» and «./a.csv» look different, so the note is added,
    // while two equal names need none.
    if (PathText(output) != PathText(input))
        text += " (είναι το ίδιο αρχείο)";
    return {FailureKind::SameFile, text + "· διάλεξε άλλο όνομα"};
}

// The kind is Open, although the file exists and nothing failed while opening it; the sentence
// names the option that allows the replacement.
Failure Failure::OutputExists(FileRole role, const std::filesystem::path &path)
{
    return {FailureKind::Open, Named(role, path)
                                   + " υπάρχει ήδη και δεν αντικαθίσταται· διάλεξε άλλο όνομα ή δώσε --force για να "
                                     "γραφτεί στη θέση του"};
}

// What `text` holds depends on the problem: the code itself for NoKind, NoMode and Repeated, and
// the value that was refused for the others. `otherLine` is read only for Repeated.
Failure Failure::BadCodeTable(const std::filesystem::path &path, TextPlace place, CodeTableProblem problem,
                              std::string_view text, int64_t otherLine)
{
    std::string shown = "«" + ShownText(text) + "»";
    std::string reason;
    switch (problem) {
    case CodeTableProblem::NoKind:
        reason = "μετά τον κωδικό " + shown + " χρειάζεται το είδος του: D (γραμμή), S (σύμβολο) ή H (υψόμετρο)";
        break;
    case CodeTableProblem::UnknownKind:
        reason = "το είδος " + shown + " δεν υπάρχει· γράψε D (γραμμή), S (σύμβολο) ή H (υψόμετρο)";
        break;
    case CodeTableProblem::NoMode:
        reason = "ο κωδικός " + shown + " χρειάζεται τρίτη τιμή: το στυλ γραμμής (D) ή τον κωδικό συμβόλου (S)";
        break;
    // The styles and symbols that exist are spelled out in these sentences, so a change to either
    // set has to be made in the text as well.
    case CodeTableProblem::BadStyle: reason = "το στυλ γραμμής " + shown + " δεν υπάρχει (υπάρχουν τα 1 έως 8)"; break;
    case CodeTableProblem::BadSymbol:
        reason = "ο κωδικός συμβόλου " + shown + " δεν υπάρχει (υπάρχουν οι 1, 2, 3, 4, 5, 11, 12, 13, 20 και 25)";
        break;
    case CodeTableProblem::Repeated:
        // `otherLine` is where the code stands already; the place at the head of the sentence is
        // that of the repetition.
        reason = "ο κωδικός " + shown + " υπάρχει ήδη στη γραμμή " + std::to_string(otherLine);
        break;
    case CodeTableProblem::TooManyValues:
        reason = "περισσότερες από τρεις τιμές (" + shown + ")· κάθε γραμμή έχει ΚΩΔΙΚΟ, ΕΙΔΟΣ, ΣΤΥΛ Ή ΣΥΜΒΟΛΟ";
        break;
    }
    Failure failure{FailureKind::BadValue,
                    "λάθος " + InNamed(FileRole::CodeTable, path) + ", " + PlaceText(place) + ": " + reason};
    failure.AtText(place);
    return failure;
}

// An error code of 0 tests false, and then the sentence ends without a reason instead of quoting a
// message for no error.
Failure Failure::OutputNotWritten(const std::error_code &error)
{
    return {FailureKind::Io, "δεν γράφτηκε ολόκληρη η έξοδος της εντολής (τυπική έξοδος)"
                                 + (error ? ": " + SystemReason(error) : std::string())};
}

Failure Failure::CannotStartProgram(const std::filesystem::path &program, const std::error_code &error)
{
    // These two conditions are met when starting a program, not when handling a file. SystemReason
    // has no wording for them and would call them errors of the file system, so they are picked
    // out first.
    std::string why = error == std::errc::executable_format_error ? "δεν είναι πρόγραμμα αυτού του συστήματος"
                      : error == std::errc::function_not_supported
                          ? "αυτό το σύστημα δεν ξεκινά άλλο πρόγραμμα στη θέση του chartis"
                          : SystemReason(error);
    return {FailureKind::Open, "δεν ξεκινά το «" + PathText(program)
                                   + "», το μέρος του chartis που ανοίγει τα παράθυρα και σχεδιάζει: " + why
                                   + "· εγκατάστησε ξανά το chartis"};
}

// Points that share a place count once, the same rule by which Triangulate tells TooFewPoints:
// four points on two places form no surface.
Failure Failure::SurfaceTooFewPoints()
{
    return {FailureKind::Surface, "δεν σχηματίζεται επιφάνεια: η βάση δεδομένων έχει λιγότερα από τρία σημεία σε "
                                  "διαφορετικές θέσεις"};
}

// The counterpart of Triangulate's Collinear: there are enough places, but no triangle with an
// area can be made of them.
Failure Failure::SurfaceOnOneLine()
{
    return {FailureKind::Surface,
            "δεν σχηματίζεται επιφάνεια: όλα τα σημεία της βάσης δεδομένων βρίσκονται πάνω σε μία ευθεία"};
}

Failure Failure::SurfaceNoTriangleLeft(const std::string &maxEdge)
{
    return {FailureKind::Surface,
            "δεν μένει κανένα τρίγωνο: όλα έχουν πλευρά μεγαλύτερη από το μέγιστο μήκος πλευράς των" + maxEdge
                + " m· δώσε μεγαλύτερο μήκος"};
}

// A missing CGAL has the kind Surface, while a missing GDAL has the kind Open in NoGisInThisBuild,
// so the kind alone does not mark a feature left out of the build.
Failure Failure::SurfaceNotInThisBuild()
{
    return {FailureKind::Surface, "η επιφάνεια και οι ισοϋψείς δεν υπάρχουν σε αυτή την έκδοση του προγράμματος "
                                  "(φτιάχτηκε χωρίς τη βιβλιοθήκη CGAL)"};
}

// The interval comes as text and goes into the sentence unchanged, unlike GridTooFine, which
// formats its number itself. `most` is the limit that was passed, not the number of levels the
// interval would give.
Failure Failure::TooManyContourLevels(const std::string &interval, int64_t most)
{
    return {FailureKind::Surface, "η ισοδιάσταση των " + interval + " m δίνει περισσότερες από " + std::to_string(most)
                                      + " ισοϋψείς στο εύρος των υψομέτρων· δώσε μεγαλύτερη ισοδιάσταση"};
}

} // namespace chartis
