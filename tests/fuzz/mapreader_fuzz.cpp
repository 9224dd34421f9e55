// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The map instruction reader over an arbitrary text, read instruction after
// instruction until the text fails (at its end at the latest). Each
// instruction read is written back in a plain form and read again; it must
// come back the same.

#include <string>

#include "core/io/valuereader.h"
#include "core/map/drawmap.h"
#include "core/text/failure.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace chartis;
using chartis::fuzz::Finding;

namespace {

// A code holds no comma unless it was quoted, and no quote if it was: so
// one of the two forms always reads back to the same text.
std::string Written(const MapInstruction &instruction)
{
    const auto &code = instruction.Code;
    std::string text = code.find('"') == std::string::npos ? "\"" + code + "\"" : code;
    // A line end first, so that a code that begins like a byte-order mark
    // is not taken for one.
    return "\n" + text + "," + std::to_string(instruction.Mode) + "," + std::to_string(instruction.FirstPoint) + ","
           + std::to_string(instruction.SecondPoint) + "\n";
}

void CheckReadsBack(const MapInstruction &instruction)
{
    auto written = Written(instruction);
    ValueReader reader(written, "written.img", FileRole::MapFile);
    try {
        auto again = ReadMapInstruction(reader);
        if (again.Code != instruction.Code || again.Mode != instruction.Mode
            || again.FirstPoint != instruction.FirstPoint || again.SecondPoint != instruction.SecondPoint)
            Finding("an instruction reads back differently: " + Written(instruction) + " gives " + Written(again));
    } catch (const Failure &failure) {
        Finding("an instruction does not read back: " + Written(instruction) + ": " + failure.Text());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Read where it lies, as the file's bytes would be.
    ValueReader reader(std::string_view(reinterpret_cast<const char *>(data), size), "fuzz.img", FileRole::MapFile);
    // Every value takes at least one character, so an instruction at least four.
    size_t limit = size / 4 + 1;
    size_t count = 0;
    try {
        for (;; ++count) {
            if (count > limit)
                Finding("more instructions than the text can hold: " + std::to_string(count));
            TextPlace place;
            auto instruction = ReadMapInstruction(reader, &place);
            if (place.Line < 1 || place.Column < 1)
                Finding("an instruction without a place");
            if (instruction.Code.size() > 1024)
                Finding("a code of " + std::to_string(instruction.Code.size()) + " bytes was kept");
            auto code = CodeCharacter(instruction);
            if (code.empty() || (instruction.Code.empty() && code != " "))
                Finding("a code character \"" + std::string(code) + "\" of the code \"" + instruction.Code + "\"");
            CheckReadsBack(instruction);
        }
    } catch (const Failure &failure) {
        fuzz::CheckFailure(failure, {FailureKind::EndOfFile, FailureKind::BadValue});
        if (failure.Line() < 1 || failure.Column() < 1)
            Finding("a reading failure without a place: " + failure.Text());
    } catch (const std::exception &other) {
        Finding(std::string("an exception that is no failure: ") + other.what());
    }
    return 0;
}
