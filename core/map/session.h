// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The state that the program's commands share for the whole run: what the
// last command left stays for the next. One object, owned by the program;
// each test makes a fresh one.

#include <array>
#include <cstdint>

#include "core/map/mapframe.h"
#include "core/store/pointdatabase.h"

namespace chartis {

class WindowSystem;

struct Session
{
    PointRecord RecordBuffer{}; // every record read or written passes here
    std::array<int32_t, HighestPointNumber + 1> PointIndex{};
    int32_t PointCount = 0;
    MapFrame Frame{}; // layout, extents, scales
    bool UniformScale = true;
};

// The main window's scale button: switches the option and shows it in the
// scale label. Nothing is redrawn.
void SwitchScaleOption(Session &session, WindowSystem &windows);

inline constexpr const char *UniformScaleText = "Ομοιόμορφη κλίμακα";
inline constexpr const char *SeparateScalesText = "Διαφορετική κλίμακα σε Χ, Υ";

} // namespace chartis
