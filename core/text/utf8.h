// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The texts of the program and of its files are UTF-8: the check of a
// character, a file's value as a message shows it, and paths to and from
// the texts the user reads and types.

#include <filesystem>
#include <string>
#include <string_view>

namespace chartis {

// A byte that continues a character begun before it: never the first byte
// of one. Counting the other bytes counts characters.
constexpr bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A path as the user reads it in a message (UTF-8).
std::string PathText(const std::filesystem::path &path);
// The path that a name in UTF-8 (an argument, a name the user typed)
// names. A plain std::string would be read in the ANSI code page on
// Windows; elsewhere the bytes are the name as they are.
std::filesystem::path PathFromText(std::string_view text);
#if defined(_WIN32)
// A wide text (a name, an argument) in UTF-8; a lone surrogate, which no
// UTF-8 holds, becomes U+FFFD.
std::string TextFromWide(std::wstring_view text);
#endif
// Whether the bytes are UTF-8 (no overlong forms, no surrogates), without
// making a copy of them.
bool IsUtf8(std::string_view text);
// A value from a file as a message shows it: bytes that are no UTF-8
// become U+FFFD.
std::string ShownText(std::string_view value);
// A text for a terminal or a message box, whose control characters would
// act rather than show (an escape sequence retitles or clears a terminal):
// each of U+0000 to U+001F and U+007F as \x1B, each of U+0080 to U+009F
// as \u009B. Everything else stays as it is. JSON has escapes of its own
// and takes the text unescaped.
std::string EscapedControls(std::string_view text);

} // namespace chartis
