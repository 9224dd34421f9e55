// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// Texts and paths between the core (UTF-8, std::filesystem) and Qt.

#include <QString>

#include <filesystem>
#include <string_view>

namespace chartis {

inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString FromPath(const std::filesystem::path &path) { return QString::fromStdU16String(path.u16string()); }

inline std::filesystem::path ToPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

} // namespace chartis
