// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/trace/traceexpect.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/recordingwindowsystem.h"

namespace chartis::test {

namespace {

// Builds the expected traces and survey text of the tests, and compares a trace with what was
// expected. Expected traces are put together from fixed blocks with Join, while the tool's output
// is cut into the same form by SplitLines, so ExpectTrace can compare them line by line. An index
// past the end of a trace shows as a placeholder, which is how a trace that stops early is
// reported.
std::string Show(const Trace &trace, size_t index)
{
    return index < trace.size() ? trace[index] : std::string("(no line)");
}

} // namespace

void ExpectTrace(const Trace &actual, const Trace &expected)
{
    size_t common = std::min(actual.size(), expected.size());
    size_t first = 0;
    while (first < common && actual[first] == expected[first])
        ++first;
    // Equal common parts are not enough: with 3 lines against 5, first stops at 3 and the report
    // shows the shorter trace as having no line there.
    if (first == common && actual.size() == expected.size())
        return;
    std::ostringstream out;
    out << "traces differ first at line " << first + 1 << " (" << actual.size() << " lines, expected "
        << expected.size() << ")\n"
        << "  expected: " << Show(expected, first) << "\n"
        << "  actual:   " << Show(actual, first) << "\n"
        << "actual lines around it:\n";
    // Up to three lines on each side are shown. The subtraction is guarded because size_t would
    // wrap below zero: first = 1 starts at 0, first = 5 at 2.
    size_t from = first >= 3 ? first - 3 : 0;
    for (size_t i = from; i < std::min(actual.size(), first + 4); ++i)
        out << (i == first ? "> " : "  ") << i + 1 << ": " << actual[i] << "\n";
    ADD_FAILURE() << out.str();
}

Trace Join(std::initializer_list<Trace> parts)
{
    Trace joined;
    for (const auto &part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Trace FullHdLayout()
{
    // The figures depend on each other: left margin 259, map width 19959 and another 259 give the
    // legend's left edge, 20477. The map is 20 twips higher here than the 12700 in the tool's
    // frame line.
    return {
        "width mapwindow 28800", "height mapwindow 16200", "width map 19959",   "height map 12720",
        "top map 130",           "left map 259",           "width legend 5184", "height legend 12700",
        "top legend 130",        "left legend 20477",
    };
}

Trace FullHdOpening() { return Join({FullHdLayout(), {"clear map", "clear legend", "pointer crosshair"}}); }

Trace LegendLines()
{
    // Written with escapes where Latin and Greek letters look alike: line 2
    // starts with Latin Y, line 6 has Greek tau, line 9 Latin B, line 12 a
    // plus and Greek small omicron.
    return {
        "print legend \"\"",
        "print legend \"     Y\u03a0\u039f\u039c\u039d\u0397\u039c\u0391\"",
        "print legend \"  K = \u03ba\u03bf\u03c1\u03c5\u03c6\u03ae (1)\"",
        "print legend \"  Y = \u03c5\u03c8\u03cc\u03bc\u03b5\u03c4\u03c1\u03bf (25)\"",
        "print legend \"  \u03a0 = \u03c0\u03b5\u03cd\u03ba\u03bf (11)\"",
        "print legend \"  \u03a4 = \u03c0\u03bb\u03ac\u03c4\u03b1\u03bd\u03bf\u03c2 (12)\"",
        "print legend \"  U = \u03ba\u03c5\u03c0\u03b1\u03c1\u03af\u03c3\u03b9(13)\"",
        "print legend \"  W = \u03c0\u03b7\u03b3\u03ac\u03b4\u03b9 (20)\"",
        "print legend \"  B = \u03c0\u03b7\u03b3\u03ae/\u03b2\u03c1\u03cd\u03c3\u03b7 (2)\"",
        "print legend \"  \u039b = \u03ba\u03b1\u03bb\u03cd\u03b2\u03b1 (3)\"",
        "print legend \"  \u03a3 = \u03c3\u03c0\u03af\u03c4\u03b9 (4)\"",
        "print legend \" +\u03bf = \u03b5\u03ba\u03ba\u03bb\u03b7\u03c3\u03af\u03b1 (5)\"",
    };
}

std::string CoordinateList(const std::vector<SurveyPoint> &points)
{
    std::string text;
    for (const auto &point : points)
        text += std::to_string(point.Number) + "," + TraceNumber(point.X) + "," + TraceNumber(point.Y) + ","
                + TraceNumber(point.Elevation) + "\n";
    return text + "0,0,0,0\n";
}

Trace SplitLines(const std::string &text)
{
    // An empty line inside the text is kept, so "a\n\nb\n" gives three lines, and an empty text
    // gives none.
    Trace lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Substitute(std::string text, const std::string &name, const std::string &value)
{
    const std::string key = "{" + name + "}";
    // The search goes on behind the inserted value, so a value that itself contains the key is not
    // replaced again and the loop ends.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

} // namespace chartis::test
