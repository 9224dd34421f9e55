// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/text/json.h"

#include <cstdio>

#include "core/text/utf8.h"

namespace chartis {

// Has ShownText make the text valid UTF-8 first, then escapes it byte by byte between two quotes;
// bytes of multi-byte characters are all 0x80 or above and pass through unchanged.
std::string JsonString(std::string_view text)
{
    std::string shown = ShownText(text);
    std::string out;
    out.reserve(shown.size() + 2);
    out += '"';
    for (char c : shown) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace chartis
