// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/sheetcommand.h"

#include <QDate>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "core/command/terrainoptions.h"
#include "core/map/session.h"
#include "core/text/failure.h"
#include "core/text/utf8.h"
#include "ui/qtext.h"
#include "ui/sheetrender.h"

namespace chartis {

namespace {

// A whole number from 1 to `largest`, or nothing.
std::optional<int64_t> WholeNumber(const std::string &text, int64_t largest)
{
    int64_t value = 0;
    // from_chars skips no blanks and takes no plus sign, and the end it returns must be the end of
    // the text: "500m" stops at the m and is refused, as are an empty text and a number too large
    // for 64 bits. "-5" is read, then refused as less than 1.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > largest)
        return std::nullopt;
    return value;
}

std::optional<double> PositiveNumber(const std::string &text)
{
    bool ok = false;
    double value = QString::fromStdString(text).toDouble(&ok);
    if (!ok || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Only when no application runs yet (the program's command line): one on
// the offscreen platform, which needs no display.
std::unique_ptr<QGuiApplication> ApplicationForPainting()
{
    if (QCoreApplication::instance())
        return nullptr;
    // Standard error carries the command's own messages only.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << message.toStdString() << "\n";
    });
    // QGuiApplication keeps references to argc and argv for as long as it lives and may take out
    // the arguments it knows, so they are static and writable. The count 3 leaves out the closing
    // null.
    static int argc = 3;
    static char name[] = "chartis", platformOption[] = "-platform", platform[] = "offscreen";
    static char *argv[] = {name, platformOption, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Reads and checks the options first and makes the application afterwards, so that a wrong option
// throws UsageError before anything is painted.
int RunSheet(std::span<const std::string> arguments, std::ostream &out, std::ostream &)
{
    constexpr std::array<std::string_view, 13> valueOptions{"-o",
                                                            "--output",
                                                            "--scale",
                                                            "--paper",
                                                            "--title",
                                                            "--author",
                                                            "--date",
                                                            "--grid",
                                                            "--list",
                                                            TerrainValueOptions[0],
                                                            TerrainValueOptions[1],
                                                            TerrainValueOptions[2],
                                                            TerrainValueOptions[3]};
    constexpr std::array<std::string_view, 2> flags{"--landscape", TerrainFlag};
    // Positional[0] and Positional[1] are read below without a look at their count, which rests on
    // the bounds given here.
    auto parsed = ParseArguments(arguments, valueOptions, flags, 2, 2);

    // With both spellings given, -o wins over --output.
    std::string output = parsed.Value("-o", parsed.Value("--output"));
    if (output.empty())
        throw UsageError("λείπει το αρχείο εξόδου (-o ΑΡΧΕΙΟ.pdf, .svg ή .png)");
    auto format = SheetFormatOf(FromUtf8(output));
    if (!format)
        throw UsageError("το αρχείο εξόδου «" + output + "» πρέπει να τελειώνει σε .pdf, .svg ή .png");

    SheetRequest request;
    request.Database = PathFromText(parsed.Positional[0]);
    request.MapFile = PathFromText(parsed.Positional[1]);
    // Only named in the title block, as the windows name the chosen list.
    if (parsed.Has("--list"))
        request.CoordinateList = PathFromText(parsed.Value("--list"));
    std::string scale = parsed.Value("--scale", "fit");
    // "fit" leaves Scale as SheetRequest sets it. A number is narrowed to 32 bits, so
    // LargestScaleNumber must stay within int32_t.
    if (scale != "fit") {
        auto number = WholeNumber(scale, LargestScaleNumber);
        if (!number)
            throw UsageError("η κλίμακα «" + scale + "» δεν είναι «fit» ούτε ακέραιος από 1 έως "
                             + std::to_string(LargestScaleNumber) + " (1:N)");
        request.Scale = static_cast<int32_t>(*number);
    }
    // Lower case is taken too: "a3" becomes A3.
    std::string paper = QString::fromStdString(parsed.Value("--paper", "A4")).toUpper().toStdString();
    if (paper != "A4" && paper != "A3")
        throw UsageError("το χαρτί «" + parsed.Value("--paper") + "» δεν είναι A4 ούτε A3");
    request.PaperSize = paper == "A3" ? Paper::A3 : Paper::A4;
    request.Landscape = parsed.Has("--landscape");
    request.Terrain = TerrainOptionsFrom(parsed);
    request.Title = FromUtf8(parsed.Value("--title"));
    request.Author = FromUtf8(parsed.Value("--author"));
    // Three cases: "off" drops the grid, an empty text keeps the request's own defaults, and a
    // number such as 50 sets an interval of 50 metres.
    std::string grid = parsed.Value("--grid");
    if (grid == "off") {
        request.Grid = false;
    } else if (!grid.empty()) {
        auto interval = PositiveNumber(grid);
        if (!interval)
            throw UsageError("το διάστημα του καννάβου «" + grid + "» δεν είναι θετικός αριθμός μέτρων ούτε «off»");
        request.GridInterval = *interval;
    }

    // Must come before the painting and live until it is over, though nothing below uses the name:
    // Qt needs an application object for its fonts. Declared before the session, it is destroyed
    // after it.
    auto application = ApplicationForPainting();
    request.Date = parsed.Has("--date") ? FromUtf8(parsed.Value("--date"))
                                        : QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    Session session;
    auto placement = ExportSheet(session, request, PathFromText(output), *format);
    // The scale comes from the placement, not from the request, so that "fit" too is reported as a
    // number.
    out << output << ": " << ScaleText(placement.Scale) << ", " << PaperName(request.PaperSize)
        << (request.Landscape ? " οριζόντιο" : " κατακόρυφο") << "\n";
    return ExitDone;
}

} // namespace

CommandLineCommand SheetCommand()
{
    auto painted = PaintedCommands();
    // The table must hold an entry named "sheet", as the result of the search is read at once. The
    // entry is copied, and the copy gets the function that paints.
    auto command = *std::ranges::find(painted, std::string_view("sheet"), &CommandLineCommand::Name);
    command.Run = RunSheet;
    return command;
}

} // namespace chartis
