// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/import/textfold.h"

#include "core/text/utf8.h"

namespace chartis {

namespace {

// Maps one character to its capital; what has no case below comes back unchanged. ASCII letters
// are handled here too, so FoldCode needs no second step for them.
char32_t FoldGreek(char32_t c)
{
    switch (c) {
    case U'ά':
    case U'Ά': return U'Α';
    case U'έ':
    case U'Έ': return U'Ε';
    case U'ή':
    case U'Ή': return U'Η';
    case U'ί':
    case U'ϊ':
    case U'ΐ':
    case U'Ί':
    case U'Ϊ': return U'Ι';
    case U'ό':
    case U'Ό': return U'Ο';
    case U'ύ':
    case U'ϋ':
    case U'ΰ':
    case U'Ύ':
    case U'Ϋ': return U'Υ';
    case U'ώ':
    case U'Ώ': return U'Ω';
    // Must come before the range below: ς (U+03C2) lies inside it, and the subtraction would give
    // U+03A2, which is no letter.
    case U'ς': return U'Σ';
    default: break;
    }
    if (c >= U'α' && c <= U'ω')
        return c - (U'α' - U'Α');
    if (c >= 'a' && c <= 'z')
        return c - ('a' - 'A');
    return c;
}

} // namespace

std::string FoldAscii(std::string_view text)
{
    std::string folded(text);
    for (char &c : folded)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return folded;
}

// The value decides the length: Α (U+0391) takes two bytes, CE 91.
void AppendUtf8(std::string &to, char32_t c)
{
    if (c < 0x80) {
        to += static_cast<char>(c);
    } else if (c < 0x800) {
        to += static_cast<char>(0xC0 | (c >> 6));
        to += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        to += static_cast<char>(0xE0 | (c >> 12));
        to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        to += static_cast<char>(0xF0 | (c >> 18));
        to += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FoldCode(std::string_view text)
{
    std::string folded;
    // Enough for the whole result, as a two-byte character folds to another of two bytes.
    folded.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // Unsigned, since a plain char may be negative and would then fail the comparisons with
        // 0xC2.
        auto lead = static_cast<unsigned char>(text[at]);
        // Two-byte characters hold every Greek letter; longer ones and
        // stray bytes are kept as they are.
        if (lead >= 0xC2 && lead <= 0xDF && at + 1 < text.size() && IsUtf8Continuation(text[at + 1])) {
            // CE AC gives 0x380 | 0x2C, U+03AC (ά), which is appended as Α, CE 91.
            char32_t c = (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(text[at + 1]) & 0x3F);
            AppendUtf8(folded, FoldGreek(c));
            at += 2;
        } else {
            // A byte of 0x80 or more passes unchanged, as the Greek cases start above 0xFF; only a
            // to z change here.
            folded += static_cast<char>(FoldGreek(lead));
            ++at;
        }
    }
    return folded;
}

} // namespace chartis
