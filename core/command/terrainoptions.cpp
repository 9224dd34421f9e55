// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/command/terrainoptions.h"

#include <charconv>
#include <cmath>

namespace chartis {

// Builds the terrain options in two stages: first --contours and --tin, which ask for something to
// be drawn, then the options that only refine it. The refinements are read only when the first
// stage asked for something; otherwise their presence is an error. An option that is not given
// leaves its field as TerrainOptions sets it.
TerrainOptions TerrainOptionsFrom(const ParsedArguments &parsed)
{
    TerrainOptions options;
    if (parsed.Has("--contours")) {
        options.Contours = true;
        const std::string value = parsed.Value("--contours");
        // For "auto", Contours is set but Interval is left untouched.
        if (value != "auto") {
            options.Interval = ReadContourInterval(value);
            if (!options.Interval)
                throw UsageError("η ισοδιάσταση «" + value
                                 + "» δεν είναι θετικός αριθμός μέτρων με ως 6 δεκαδικά "
                                   "(0.5, 1, 2.5) ούτε «auto»");
        }
    }
    options.Triangles = parsed.Has(TerrainFlag);
    // A refinement on its own is refused rather than silently ignored.
    if (!options.Any()) {
        for (const auto option : {"--index", "--max-edge", "--breaklines"})
            if (parsed.Has(option))
                throw UsageError(std::string("το ") + option + " χρειάζεται --contours ή --tin");
        return options;
    }
    if (parsed.Has("--index")) {
        const std::string value = parsed.Value("--index");
        int32_t every = -1;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), every);
        // "2.5" stops at the point and "5x" at the letter, so both fail the end test; 0 and 100
        // are themselves accepted.
        if (error != std::errc{} || end != value.data() + value.size() || every < 0 || every > 100)
            throw UsageError("το --index «" + value + "» δεν είναι ακέραιος από 0 (καμία κύρια) έως 100");
        options.IndexEvery = every;
    }
    if (parsed.Has("--max-edge")) {
        const std::string value = parsed.Value("--max-edge");
        // Read by the same function as the contour interval, so both lengths follow the same
        // number format.
        const auto length = ReadContourInterval(value);
        if (!length)
            throw UsageError("το μέγιστο μήκος πλευράς «" + value + "» δεν είναι θετικός αριθμός μέτρων");
        options.MaxEdge = length->Metres();
    }
    if (parsed.Has("--breaklines")) {
        const std::string value = parsed.Value("--breaklines");
        options.BreaklineStyles = ReadBreaklineStyles(value);
        if (!options.BreaklineStyles)
            throw UsageError("οι γραμμές θραύσης «" + value
                             + "» δεν είναι τύποι γραμμών από 1 έως 8 χωρισμένοι με "
                               "κόμμα (1,2,5) ούτε «none»");
    }
    return options;
}

} // namespace chartis
