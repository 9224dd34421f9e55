// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The little JSON that the program writes: strings and whole numbers.

#include <string>
#include <string_view>

namespace chartis {

// `text` as a JSON string with its quotes: '"' and '\' escaped, control
// characters as \uXXXX (\n, \t and the like by their short forms), bytes
// that are no UTF-8 as U+FFFD, so that any text gives valid JSON.
std::string JsonString(std::string_view text);

} // namespace chartis
