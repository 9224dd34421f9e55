// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Helpers of the golden-trace tests: expected traces compared line by line,
// and small surveys written as coordinate lists.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace chartis::test {

using Trace = std::vector<std::string>;

// Fails the test at the first line where the traces differ, showing it and
// the lines around it.
void ExpectTrace(const Trace &actual, const Trace &expected);

// One trace after the other.
Trace Join(std::initializer_list<Trace> parts);

// The layout lines of a 28800 x 16200 twips screen (1920 x 1080 pixels).
Trace FullHdLayout();
// The layout lines, the two clears and the crosshair: what every drawing
// run on a 28800 x 16200 screen prints before its first instruction.
Trace FullHdOpening();
// The twelve legend lines.
Trace LegendLines();

struct SurveyPoint
{
    int32_t Number = 0;
    double X = 0;
    double Y = 0;
    double Elevation = 0;
};

// "Number,X,Y,Elevation" a line, then the end entry 0,0,0,0.
std::string CoordinateList(const std::vector<SurveyPoint> &points);

// The text's lines, without their line ends; no last empty line.
Trace SplitLines(const std::string &text);

// Replaces every "{name}" in `text` by `value`.
std::string Substitute(std::string text, const std::string &name, const std::string &value);

} // namespace chartis::test
