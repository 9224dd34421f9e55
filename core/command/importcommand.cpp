// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/command/importcommand.h"

#include <array>
#include <charconv>
#include <string_view>

#include "core/command/commandline.h"
#include "core/import/importpoints.h"
#include "core/text/utf8.h"

namespace chartis {

namespace {

// Turns the arguments of the import into one ImportRequest, runs it and prints its result. Choice
// handles the options that take a name from a fixed set: an absent option gives the fallback, a
// known name its value, and an unknown one a UsageError that lists the choices. The whole request
// is filled before ImportPoints is called, so a malformed option stops the command before the
// import begins.
template <typename Value>
Value Choice(const ParsedArguments &parsed, std::string_view option, Value fallback,
             std::optional<Value> (*fromName)(std::string_view), std::string_view choices)
{
    if (!parsed.Has(option))
        return fallback;
    std::string given = parsed.Value(option);
    if (auto value = fromName(given))
        return *value;
    throw UsageError("η τιμή «" + given + "» του " + std::string(option) + " δεν υπάρχει· " + std::string(choices));
}

} // namespace

int ImportCommand(std::span<const std::string> arguments, std::ostream &out, std::ostream &)
{
    static constexpr std::array<std::string_view, 9> valueOptions{
        "-o", "--output", "--columns", "--separator", "--decimal", "--encoding", "--skip", "--map", "--codes"};
    static constexpr std::array<std::string_view, 2> flags{"--force", "--skip-bad"};
    auto parsed = ParseArguments(arguments, valueOptions, flags, 1, 1);
    if (!parsed.Has("-o") && !parsed.Has("--output"))
        throw UsageError("λείπει ο κατάλογος συντεταγμένων που θα γραφτεί (-o LIST)");
    // The reverse is allowed: --map without --codes leaves CodeTable as the request was
    // constructed.
    if (parsed.Has("--codes") && !parsed.Has("--map"))
        throw UsageError("το --codes χρειάζεται και το --map OUT.img, το αρχείο χάρτη που θα γραφτεί");
    ImportRequest request;
    request.Input = PathFromText(parsed.Positional[0]);
    request.List = PathFromText(parsed.Value("-o", parsed.Value("--output")));
    auto &settings = request.Settings;
    settings.Columns = Choice(parsed, "--columns", ColumnOrder::Auto, &ColumnOrderFromName,
                              "PNEZD, PENZD, PNEZ, PENZ, NEZ, ENZ, gsi ή auto");
    settings.Separator = Choice(parsed, "--separator", FieldSeparator::Auto, &SeparatorFromName,
                                "auto, comma, semicolon, tab ή space");
    settings.Decimal = Choice(parsed, "--decimal", DecimalMark::Auto, &DecimalMarkFromName, "auto, point ή comma");
    settings.Encoding = Choice(parsed, "--encoding", TextEncoding::Auto, &EncodingFromName,
                               "auto, utf-8 ή windows-1253");
    // Without the option, Skip keeps the value that the settings start with.
    if (parsed.Has("--skip")) {
        std::string skip = parsed.Value("--skip");
        int64_t lines = -1;
        auto [end, error] = std::from_chars(skip.data(), skip.data() + skip.size(), lines);
        // The end must be reached as well, because from_chars stops quietly at the first character
        // that does not fit: "12x" would otherwise pass as 12. An empty value, "+3" and a number
        // too large for int64_t come back as errors, while "-1" parses and is caught by the sign
        // test.
        if (error != std::errc() || end != skip.data() + skip.size() || lines < 0)
            throw UsageError("το --skip θέλει πόσες γραμμές παραλείπονται στην αρχή, 0 ή περισσότερες, όχι «" + skip
                             + "»");
        settings.Skip = lines;
    }
    if (parsed.Has("--map"))
        request.MapFile = PathFromText(parsed.Value("--map"));
    if (parsed.Has("--codes"))
        request.CodeTable = PathFromText(parsed.Value("--codes"));
    request.Replace = parsed.Has("--force");
    request.SkipBadRows = parsed.Has("--skip-bad");
    auto result = ImportPoints(request);
    // Printed only once ImportPoints has returned; if it throws, standard output stays empty.
    out << ImportResultText(request, result);
    return ExitDone;
}

} // namespace chartis
