// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/command/commandline.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <optional>

#include "core/build/databasebuild.h"
#include "core/check/check.h"
#include "core/command/importcommand.h"
#include "core/command/terrainoptions.h"
#include "core/export/dxf.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"

#if defined(_WIN32)
#include "core/text/win32.h"

#include <shellapi.h> // after windows.h, which it needs
#endif

namespace chartis {

namespace {

// Turns the words of a command line into the run of one command and an exit status. RunCommandLine
// hands them to RunOneCommand, which joins the caller's commands to the core ones, finds the one
// named by the first word and gives it the rest. The core commands shown here read their words
// with ParseArguments and throw UsageError or Failure where they cannot go on. RunOneCommand alone
// turns these into a message and a status, and RunCommandLine flushes the output last, since a
// result that was not written counts as a failure.
constexpr std::string_view Version = CHARTIS_VERSION;

// Whether `name` ends in `ending` (ASCII, lower case), whatever the case.
bool HasEnding(std::string_view name, std::string_view ending)
{
    // For a shorter name the subtraction below would wrap around, and substr would throw.
    if (name.size() < ending.size())
        return false;
    auto tail = name.substr(name.size() - ending.size());
    return std::ranges::equal(tail, ending,
                              [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

// A lone "-" is an ordinary argument, while "-5" counts as an option, so as a positional argument
// it has to come after "--".
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument.starts_with("-"); }

void WriteHelp(std::ostream &out, std::span<const CommandLineCommand> commands)
{
    out << "Χρήση: chartis [ΕΝΤΟΛΗ ΟΡΙΣΜΑΤΑ...]\n"
           "Usage: chartis [COMMAND ARGUMENTS...]\n\n"
           "Χωρίς ορίσματα ανοίγουν τα παράθυρα του προγράμματος.\n"
           "Without arguments the program opens its windows.\n\n"
           "Εντολές / Commands:\n";
    for (const auto &command : commands)
        out << "  chartis " << command.Usage << "\n      " << command.Greek << "\n      " << command.English << "\n";
    out << "  chartis --help\n      αυτό το κείμενο\n      this text\n"
           "  chartis --version\n      η έκδοση του προγράμματος\n      the program's version\n\n"
           "Κατάσταση εξόδου / Exit status: 0 επιτυχία / done, 1 αποτυχία / failed (μήνυμα στο stderr),\n"
           "2 λάθος ορίσματα / usage error.\n";
}

// Success prints nothing. A build that fails leaves by an exception, which RunOneCommand reports,
// so the return is reached only when the database is done.
int BuildCommand(std::span<const std::string> arguments, std::ostream &, std::ostream &)
{
    auto parsed = ParseArguments(arguments, {}, {}, 2, 2);
    Session session;
    BuildDatabase(session, PathFromText(parsed.Positional[0]), PathFromText(parsed.Positional[1]));
    return ExitDone;
}

// The report on standard output; errors fail it, warnings do not.
int CheckCommand(std::span<const std::string> arguments, std::ostream &out, std::ostream &)
{
    constexpr std::string_view valueOptions[] = {"--format"};
    constexpr std::string_view flags[] = {TerrainFlag};
    auto parsed = ParseArguments(arguments, valueOptions, flags, 1, 2);
    std::string format = parsed.Value("--format", "text");
    // Refused before the files are read, so a mistyped format costs no check.
    if (format != "text" && format != "json")
        throw UsageError("η μορφή «" + format + "» δεν υπάρχει· --format text ή --format json");
    CheckedFiles files;
    files.CoordinateList = PathFromText(parsed.Positional[0]);
    // Without a second argument the path stays empty, which CheckFiles takes as a file not chosen.
    // The database is left empty in every case: this command checks only the list and the map
    // file.
    if (parsed.Positional.size() > 1)
        files.MapFile = PathFromText(parsed.Positional[1]);
    files.Ground = parsed.Has(TerrainFlag);
    // In such a build the ground's findings are always empty, and a report without them would read
    // as if the ground had been looked at.
    if (files.Ground && !SurfaceInThisBuild())
        throw Failure::SurfaceNotInThisBuild();
    auto findings = CheckFiles(files);
    out << (format == "json" ? FindingsJson(findings) : FindingsText(findings));
    return HasErrors(findings) ? ExitFailed : ExitDone;
}

int DxfCommand(std::span<const std::string> arguments, std::ostream &, std::ostream &)
{
    static constexpr std::array<std::string_view, 6> Values{"-o",
                                                            "--output",
                                                            TerrainValueOptions[0],
                                                            TerrainValueOptions[1],
                                                            TerrainValueOptions[2],
                                                            TerrainValueOptions[3]};
    static constexpr std::array<std::string_view, 1> Flags{TerrainFlag};
    auto parsed = ParseArguments(arguments, Values, Flags, 2, 2);
    if (!parsed.Has("-o") && !parsed.Has("--output"))
        throw UsageError("λείπει το αρχείο DXF που θα γραφτεί (-o OUT.dxf)");
    // The two spellings are stored under separate names, so "-o" wins over "--output" whichever
    // comes first. The string of the inner call lives until the end of the statement, long enough
    // to serve as the fallback's view.
    std::string output = parsed.Value("-o", parsed.Value("--output"));
    if (!HasEnding(output, ".dxf"))
        throw UsageError("το αρχείο εξόδου «" + output + "» πρέπει να τελειώνει σε .dxf");
    const TerrainOptions ground = TerrainOptionsFrom(parsed);
    Session session;
    const auto database = PathFromText(parsed.Positional[0]);
    const auto mapFile = PathFromText(parsed.Positional[1]);
    // Declared outside the condition because ExportDxf gets a pointer into it, which must stay
    // valid through the export. Without ground options it stays empty and the pointer is null.
    std::optional<MapTerrain> terrain;
    // The terrain is built with the same session and screen as the export that follows, and has to
    // be ready before it.
    if (ground.Any())
        terrain = BuildMapTerrain(session, database, mapFile, ground, DxfExportScreen);
    ExportDxf(session, database, mapFile, PathFromText(output), DxfExportScreen, nullptr,
              terrain ? &*terrain : nullptr);
    return ExitDone;
}

} // namespace

std::string_view ProgramVersion() { return Version; }

std::vector<std::string> CommandLineArguments(int argc, char **argv)
{
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    // The narrow argv of Windows is in the system's code page and can lose Greek letters, so the
    // wide command line is read and split again.
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **words = CommandLineToArgvW(GetCommandLineW(), &count);
    // Starts at 1 to pass over the program's name. If the split fails, words is null and the list
    // stays empty, which RunOneCommand answers with the help.
    for (int i = 1; words && i < count; ++i)
        arguments.push_back(TextFromWide(words[i]));
    // The words and their array are one block from the system, freed by this single call; the
    // texts have been converted into strings of their own by now.
    LocalFree(words);
    return arguments;
#else
    // Skips the program's name. With argc 0 the range is empty, where a plain argv + 1 would begin
    // past its end.
    return {argv + std::min(argc, 1), argv + argc};
#endif
}

std::string ParsedArguments::Value(std::string_view option, std::string_view fallback) const
{
    auto found = Values.find(option);
    return found == Values.end() ? std::string(fallback) : found->second;
}

// Reads the words once from left to right and sorts them into positional arguments, values and
// flags, throwing UsageError at the first word that does not fit. With "-o" as a value option and
// "--tin" as a flag, "a b -o=c.dxf --tin" gives the positional a and b, the value c.dxf under
// "-o", and the flag "--tin".
ParsedArguments ParseArguments(std::span<const std::string> arguments, std::span<const std::string_view> valueOptions,
                               std::span<const std::string_view> flags, size_t minimum, size_t maximum)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Asked before the test for "--", so that after a first "--" everything is positional, a
        // second "--" included.
        if (optionsEnded || !IsOption(argument)) {
            parsed.Positional.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = argument;
        std::optional<std::string_view> inlineValue;
        // Splits at the first equals sign, so the value may hold more of them: "--title=a=b" gives
        // "--title" and "a=b".
        if (auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        if (std::ranges::find(valueOptions, name) != valueOptions.end()) {
            if (inlineValue) {
                // A repeated option overwrites its earlier value, so the last one counts.
                parsed.Values[std::string(name)] = std::string(*inlineValue);
            } else if (i + 1 < arguments.size()) {
                // The next word is taken whatever it looks like, so "--index -3" stores "-3".
                // Advancing i keeps the loop from reading that word again as an argument.
                parsed.Values[std::string(name)] = arguments[++i];
            } else {
                throw UsageError("η επιλογή «" + std::string(name) + "» θέλει μια τιμή");
            }
        } else if (!inlineValue && std::ranges::find(flags, name) != flags.end()) {
            // A flag takes no value: "--tin=1" does not come here but is refused below as unknown.
            parsed.Flags.emplace(name);
        } else {
            throw UsageError("άγνωστη επιλογή «" + std::string(argument) + "»");
        }
    }
    // Counted only after the loop, since options may stand before, between or after the positional
    // arguments.
    if (parsed.Positional.size() < minimum)
        throw UsageError("λείπουν ορίσματα");
    // The message names the first surplus word. With a maximum of 2 that is index 2, which exists
    // because there are more than two.
    if (parsed.Positional.size() > maximum)
        throw UsageError("περισσότερα ορίσματα από όσα χρειάζονται: «" + parsed.Positional[maximum] + "»");
    return parsed;
}

// What the ground's options do, after the description of each command that takes them.
#define CHARTIS_TERRAIN_OPTIONS_GREEK                                                                                                                                     \
    ";\n      --contours: ισοϋψείς ανά METRES μέτρα (auto: η στρογγυλή ισοδιάσταση για 10 ως 30 ισοϋψείς), κύρια " \
    "ισοϋψής κάθε --index N (5· 0: καμία), --tin: τα τρίγωνα της επιφάνειας, --max-edge: χωρίς τα τρίγωνα με "     \
    "πλευρά μεγαλύτερη από METRES, --breaklines: οι τύποι γραμμών (1 ως 8, 1,2,5) που είναι γραμμές θραύσης "    \
    "(όλοι, ή none)"
#define CHARTIS_TERRAIN_OPTIONS_ENGLISH                                                                                \
    ";\n      --contours: contours every METRES metres (auto: the round interval for 10 to 30 levels), an index "      \
    "contour every --index N levels (5; 0: none), --tin: the surface's triangles, --max-edge: without triangles "      \
    "with an edge longer than METRES, --breaklines: the line styles (1 to 8, 1,2,5) that are breaklines (all, "        \
    "or none)"

// The order here is the order in the help. Name is what RunOneCommand compares with the first
// word, while Usage is only shown, so a renamed command needs both changed. The options in Usage
// have to be kept in step by hand with those that each command gives to ParseArguments.
std::vector<CommandLineCommand> CoreCommands()
{
    return {
        {"build", "build LIST DATABASE", "φτιάχνει τη βάση δεδομένων DATABASE από τον κατάλογο συντεταγμένων LIST",
         "builds the point database DATABASE from the coordinate list LIST", BuildCommand},
        {"check", "check LIST [MAPFILE] [--format text|json] [--tin]",
         "ελέγχει τον κατάλογο συντεταγμένων LIST και το αρχείο χάρτη MAPFILE χωρίς να γράψει τίποτα και εξηγεί τι "
         "θα κάνουν η δημιουργία της βάσης και η σχεδίαση (1 όταν βρεθεί σφάλμα)· με --tin και την επιφάνεια του "
         "εδάφους: γραμμές αλλαγής κλίσης που τέμνονται και μακριά τρίγωνα στο περίγραμμα",
         "checks the coordinate list LIST and the map file MAPFILE without writing anything and explains what the "
         "build and the drawing run will do with them (status 1 when there is an error); with --tin also the "
         "ground's surface: breaklines that cross and long triangles on its outline",
         CheckCommand},
        {"dxf",
         "dxf DATABASE MAPFILE -o OUT.dxf [--contours METRES|auto] [--index N] [--tin] [--max-edge METRES] "
         "[--breaklines STYLES|none]",
         "γράφει τον χάρτη του MAPFILE σε αρχείο DXF για CAD, σε συντεταγμένες του χάρτη" CHARTIS_TERRAIN_OPTIONS_GREEK,
         "writes the map of MAPFILE as a DXF file for CAD, in map coordinates" CHARTIS_TERRAIN_OPTIONS_ENGLISH,
         DxfCommand},
        {"import", ImportUsage,
         "μετατρέπει ένα αρχείο σημείων οργάνου ή λογιστικού φύλλου (CSV, PNEZD, GSI) στον κατάλογο συντεταγμένων "
         "LIST και, με --map, τους κωδικούς πεδίου σε αρχείο χάρτη",
         "converts a point file of an instrument or a spreadsheet (CSV, PNEZD, GSI) into the coordinate list LIST "
         "and, with --map, its field codes into a map file",
         ImportCommand},
    };
}

// Run is null in these entries, which carry only names and texts. RunOneCommand calls Run without
// testing it, so each entry needs a function before it can be run; the help and the usage text do
// without.
std::vector<CommandLineCommand> PaintedCommands()
{
    return {
        {"sheet",
         "sheet DATABASE MAPFILE -o OUT.pdf|.svg|.png [--scale N|fit] [--paper A4|A3] [--landscape] "
         "[--title T] [--author A] [--date D] [--grid METRES|off] [--list LIST] [--contours METRES|auto] "
         "[--index N] [--tin] [--max-edge METRES] [--breaklines STYLES|none]",
         "φτιάχνει το φύλλο του χάρτη σε κλίμακα 1:N (PDF, SVG ή PNG 300 dpi)" CHARTIS_TERRAIN_OPTIONS_GREEK,
         "makes the map's sheet at a scale of 1:N (PDF, SVG or 300 dpi PNG)" CHARTIS_TERRAIN_OPTIONS_ENGLISH, nullptr},
        {"gpkg", "gpkg DATABASE MAPFILE -o OUT.gpkg|OUT.geojson [--crs EPSG:2100|EPSG:N|none]",
         "γράφει τον χάρτη του MAPFILE για GIS: GeoPackage με τα χρώματα της οθόνης, ή GeoJSON σε WGS 84",
         "writes the map of MAPFILE for GIS: a GeoPackage styled as on screen, or GeoJSON in WGS 84", nullptr},
    };
}

#undef CHARTIS_TERRAIN_OPTIONS_GREEK
#undef CHARTIS_TERRAIN_OPTIONS_ENGLISH
namespace {

// Declared ahead because RunCommandLine, which calls it, comes before its definition.
int RunOneCommand(std::span<const std::string> arguments, std::span<const CommandLineCommand> more, std::ostream &out,
                  std::ostream &err);

} // namespace

int RunCommandLine(std::span<const std::string> arguments, std::span<const CommandLineCommand> more, std::ostream &out,
                   std::ostream &err)
{
    int status = RunOneCommand(arguments, more, out, err);
    // What a command says on standard output is its result: one that could
    // not be written all (a full disk, a closed pipe) fails the command.
    // A write that failed on the way left its reason in errno (the output
    // is written last); else the flush tells it.
    if (out)
        errno = 0;
    out.flush();
    if (!out) {
        // Copied at once, before the writes to err can change errno. Where it is still 0 the cause
        // is unknown, and the failure gets an empty error code.
        const int error = errno;
        err << Failure::OutputNotWritten(error != 0 ? std::error_code(error, std::generic_category())
                                                    : std::error_code())
                   .Text()
            << "\n";
        // Replaces whatever status the command gave, success and usage error alike.
        return ExitFailed;
    }
    return status;
}

namespace {

int RunOneCommand(std::span<const std::string> arguments, std::span<const CommandLineCommand> more, std::ostream &out,
                  std::ostream &err)
{
    auto commands = CoreCommands();
    // The core commands come first and the search below takes the first match, so an added command
    // cannot replace a core one of the same name.
    commands.insert(commands.end(), more.begin(), more.end());
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        WriteHelp(out, commands);
        return ExitDone;
    }
    if (arguments[0] == "--version") {
        out << "chartis " << Version << "\n";
        return ExitDone;
    }
    // The name must match exactly, case included. The iterator points into the local vector, which
    // must not change from here on.
    auto command = std::ranges::find(commands, arguments[0], &CommandLineCommand::Name);
    if (command == commands.end()) {
        err << "chartis: άγνωστη εντολή «" << EscapedControls(ShownText(arguments[0]))
            << "» (chartis --help: οι εντολές)\n";
        return ExitUsage;
    }
    auto rest = arguments.subspan(1);
    // Found anywhere after the command's name, even as an option's value or after "--", it shows
    // the usage and nothing is run.
    if (std::ranges::find(rest, std::string("--help")) != rest.end()) {
        out << "Χρήση / Usage: chartis " << command->Usage << "\n  " << command->Greek << "\n  " << command->English
            << "\n";
        return ExitDone;
    }
    // The handlers are tried in order, so the particular ones must come before std::exception,
    // which would also take anything derived from it. Only a usage error repeats the usage line
    // and gives 2; the other two give 1.
    try {
        return command->Run(rest, out, err);
    } catch (const UsageError &error) {
        err << "chartis " << command->Name << ": " << EscapedControls(ShownText(error.what()))
            << "\nΧρήση / Usage: chartis " << command->Usage << "\n";
        return ExitUsage;
    } catch (const Failure &failure) {
        err << EscapedControls(failure.Text()) << "\n";
        return ExitFailed;
    } catch (const std::exception &error) {
        err << EscapedControls(InternalErrorText(error.what())) << "\n";
        return ExitFailed;
    }
}

} // namespace

} // namespace chartis
