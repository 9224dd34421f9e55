// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The map file that the import makes of field codes, drawn: its golden
// trace follows from the codes.

#include <gtest/gtest.h>

#include "core/build/databasebuild.h"
#include "core/import/importpoints.h"
#include "core/map/drawmap.h"
#include "core/map/session.h"
#include "tests/support/recordingwindowsystem.h"
#include "tests/support/testsupport.h"
#include "tests/trace/traceexpect.h"

namespace chartis::test {
namespace {

TEST(ImportedMap, DrawsWhatItsCodesSay)
{
    TempFolder folder;
    // PNEZD: Y before X. The corners (0, 0) and (100, 119) make both scales
    // 100 twips a map unit on a 28800 x 16200 screen: (X, Y) is drawn at
    // (100 X + 400, 100 (119 - Y) + 400).
    ImportRequest request;
    request.Input = folder.Write("field.csv", "Point,N,E,Z,Code\n"
                                              "A,0,0,10,ΥΨ\n"         // 1: (400, 12300), its elevation
                                              "B,119,100,20,ΠΑΓΚΟΣ\n" // 2: (10400, 400), unknown: nothing
                                              "C,10,10,1,ΔΡ1\n"       // 3: (1400, 11300)
                                              "D,10,20,2,δρ1 άκρη\n"  // 4: (2400, 11300)
                                              "E,20,30,3,ΔΡ1\n"       // 5: (3400, 10300)
                                              "F,30,40,4,ΔΡ2\n"       // 6: (4400, 9300), another road
                                              "G,40,50,5,ΔΡ2\n"       // 7: (5400, 8300)
                                              "H,60,50,6,σπ\n"        // 8: (5400, 6300), a house
                                              "I,60,60,7,ΡΕ\n");      // 9: a stream of one point: nothing
    request.List = folder / "survey.txt";
    request.MapFile = folder / "survey.img";
    ImportPoints(request);

    Session session;
    BuildDatabase(session, request.List, folder / "survey.raf");
    RecordingWindowSystem windows;
    DrawMap(session, windows, folder / "survey.raf", request.MapFile);

    auto step = [&](int x, int y) {
        return Trace{"pen map 2", "lineto map " + std::to_string(x) + " " + std::to_string(y) + " 200 120 0",
                     "pen map 1"};
    };
    ExpectTrace(windows.Lines(), Join({FullHdOpening(),
                                       {"point map 400 12300 0 0 0", "print map \" 10\""},
                                       {"point map 1400 11300"},
                                       step(2400, 11300),
                                       step(3400, 10300),
                                       {"point map 4400 9300"},
                                       step(5400, 8300),
                                       {"point map 5400 6300 0 0 0", "print map \"\u03a3\""},
                                       LegendLines()}));
}

} // namespace
} // namespace chartis::test
