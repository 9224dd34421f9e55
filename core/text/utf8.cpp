// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/text/utf8.h"

#include <algorithm>

#if defined(_WIN32)
#include "core/text/win32.h"
#endif

namespace chartis {

namespace {

// The length of the UTF-8 character at `at`, 0 where the bytes there are
// none (overlong forms and surrogates included).
size_t Utf8Length(std::string_view text, size_t at)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(at + k < text.size() ? text[at + k] : '\0'); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (!IsUtf8Continuation(static_cast<char>(byte(k))))
            return 0;
    return length;
}

} // namespace

bool IsUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        size_t length = Utf8Length(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// A value from a file as a message shows it: messages are UTF-8, so bytes
// that are none (a file in a Greek code page, a value cut short in the
// middle of a character) become U+FFFD.
std::string ShownText(std::string_view value)
{
    std::string shown;
    for (size_t at = 0; at < value.size();) {
        if (size_t length = Utf8Length(value, at); length > 0) {
            shown.append(value.substr(at, length));
            at += length;
        } else {
            shown += "\uFFFD";
            ++at;
        }
    }
    return shown;
}

std::string EscapedControls(std::string_view text)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 0xF];
        } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80
                   && static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
            const auto code = static_cast<unsigned char>(text[++at]);
            shown += "\\u00";
            shown += Hex[code >> 4];
            shown += Hex[code & 0xF];
        } else {
            shown += text[at];
        }
    }
    return shown;
}

std::string PathText(const std::filesystem::path &path)
{
#if defined(_WIN32)
    return TextFromWide(path.native());
#else
    // A name in bytes that are not UTF-8 shows U+FFFD for them.
    auto text = path.u8string();
    return ShownText({reinterpret_cast<const char *>(text.data()), text.size()});
#endif
}

#if defined(_WIN32)
std::string TextFromWide(std::wstring_view text)
{
    if (text.empty())
        return {};
    auto length = static_cast<int>(text.size());
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(std::max(bytes, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}
#endif

std::filesystem::path PathFromText(std::string_view text)
{
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t *>(text.data()), text.size()));
}

} // namespace chartis
