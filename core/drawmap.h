// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/failure.h"

namespace chartis {

struct Session;
class ValueReader;
class WindowSystem;

struct MapInstruction
{
    std::string Code; // only its first character counts
    int32_t Mode = 0;
    int32_t FirstPoint = 0; // 0: the end marker
    int32_t SecondPoint = 0;
};

// Reads the four values; `codePlace`, when given, gets where the code stood
// (also when a later value fails).
MapInstruction ReadMapInstruction(ValueReader &reader, TextPlace *codePlace = nullptr);
// The same into `into`, value by value: a failed read leaves the values
// read before it.
void ReadMapInstruction(ValueReader &reader, MapInstruction &into, TextPlace *codePlace = nullptr);
// The first character of the code (UTF-8), a blank when it is empty.
std::string_view CodeCharacter(const MapInstruction &instruction);

// The drawing run: the map of the database after the instructions of the
// map file, then the legend. A failure abandons the run where it happens
// and leaves what was drawn; its text names the instruction.
void DrawMap(Session &session, WindowSystem &windows, const std::filesystem::path &database,
             const std::filesystem::path &mapFile);

} // namespace chartis
