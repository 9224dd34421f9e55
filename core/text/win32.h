// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The Windows API as the core uses it: without the min and max macros
// (they would take std::min and std::max) and without the rarely used
// parts. Included only inside `#if defined(_WIN32)`.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
