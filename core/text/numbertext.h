// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <string>

namespace chartis {

// A number as the readout and the elevation labels show it: a blank in
// front of a value that is zero or positive, "-" in front of a negative
// one; "." as the decimal point whatever the locale; at most 15
// significant digits, no trailing zeros, no point for a whole value, and
// a 0 before the point below 1 (" 0.25"). Never an exponent.
std::string NumberText(double value);

} // namespace chartis
