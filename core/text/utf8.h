// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once
// The texts of the program and of its files are UTF-8.

namespace chartis {

// A byte that continues a character begun before it: never the first byte
// of one. Counting the other bytes counts characters.
constexpr bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace chartis
