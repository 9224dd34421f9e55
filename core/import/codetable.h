// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The table of field codes: which codes the surveyor typed make lines
// (chains in a line style), which make point symbols and which only an
// elevation label. A small text file, one code a line:
//
//     CODE, D|S|H, STYLE_OR_SYMBOL     # a comment
//
// D: a line in the line style 1 to 8; S: a point symbol of the symbol
// table; H: the point's elevation (symbol 25; the third value may be left
// out). Codes compare in capitals and without Greek accents. A number right
// after a line's code (ΔΡ1, ΔΡ2) tells lines of the same code apart.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace chartis {

enum class CodeKind { Line, Symbol, Elevation };

struct CodeEntry
{
    std::string Code;   // as the table writes it
    std::string Folded; // as it is compared
    CodeKind Kind = CodeKind::Symbol;
    int32_t Mode = 0; // the line style or the symbol code
    int64_t Line = 0;
};

class CodeTable
{
public:
    // Throws open, and bad-value at the line and column of a line that does
    // not read.
    static CodeTable Read(const std::filesystem::path &path);
    // `text` as a table; `path` only names it in messages.
    static CodeTable Parse(std::string_view text, const std::filesystem::path &path);
    // The Greek table that comes with the program (DefaultCodeTableText).
    static CodeTable Default();

    // The entry of a point's code: the code itself, or, for a line, the code
    // without the digits at its end, which then number the line and are
    // given in `lineNumber`. Null for an unknown code.
    const CodeEntry *Find(std::string_view code, std::string &lineNumber) const;
    const std::vector<CodeEntry> &Entries() const { return entries_; }

private:
    std::vector<CodeEntry> entries_;
    std::unordered_map<std::string, size_t> index_; // by Folded
};

// The default table's text, as it is also shipped beside the examples.
std::string_view DefaultCodeTableText();

} // namespace chartis
