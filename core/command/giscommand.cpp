// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/command/giscommand.h"

#include <algorithm>
#include <array>

#include "core/export/gisexport.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"

namespace chartis {

namespace {

// Checks the arguments of the GIS export and then runs it in a session of its own. The output's
// ending and the coordinate system are settled before ExportGis is called, so a mistake in them
// ends as a UsageError without an export begun. GisCommand joins this function to the name and
// texts that PaintedCommands() holds without a Run.
int GpkgCommand(std::span<const std::string> arguments, std::ostream &, std::ostream &)
{
    static constexpr std::array<std::string_view, 3> Values{"-o", "--output", "--crs"};
    auto parsed = ParseArguments(arguments, Values, {}, 2, 2);
    if (!parsed.Has("-o") && !parsed.Has("--output"))
        throw UsageError("λείπει το αρχείο που θα γραφτεί (-o OUT.gpkg ή -o OUT.geojson)");
    // Where both spellings are given, -o wins: --output is only its fallback.
    std::string output = parsed.Value("-o", parsed.Value("--output"));
    if (!GisFormatOf(PathFromText(output)))
        throw UsageError("το αρχείο εξόδου «" + output + "» πρέπει να τελειώνει σε .gpkg ή .geojson");
    std::string crsText = parsed.Value("--crs", "EPSG:2100");
    auto crs = ParseGisCrs(crsText);
    if (!crs)
        throw UsageError("το σύστημα συντεταγμένων «" + crsText
                         + "» δεν γράφεται έτσι· --crs EPSG:2100, --crs EPSG:N ή --crs none");
    Session session;
    ExportGis(session, PathFromText(parsed.Positional[0]), PathFromText(parsed.Positional[1]), PathFromText(output),
              *crs);
    return ExitDone;
}

} // namespace

CommandLineCommand GisCommand()
{
    auto painted = PaintedCommands();
    // The name must match the entry in PaintedCommands() exactly, as everything but Run is copied
    // from there.
    auto entry = std::ranges::find(painted, std::string_view("gpkg"), &CommandLineCommand::Name);
    CommandLineCommand command = *entry;
    command.Run = GpkgCommand;
    return command;
}

} // namespace chartis
