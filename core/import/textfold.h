// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Texts compared as a surveyor types them: field codes and column names in
// capitals or small letters, Greek with or without accents.

#include <string>
#include <string_view>

namespace chartis {

// ASCII letters in capitals; every other byte as it is.
std::string FoldAscii(std::string_view text);

// UTF-8 in capitals, Greek without accents or diaeresis (ά, Ά and α are
// Α; ς is Σ); bytes that are no UTF-8 stay as they are.
std::string FoldCode(std::string_view text);

// Appends the character as UTF-8.
void AppendUtf8(std::string &to, char32_t character);

} // namespace chartis
