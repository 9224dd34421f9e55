// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// The floor of BuildDatabase: the least a build can do, one pass that
// parses the list with std::from_chars and writes the same 28-byte records
// through one large stdio buffer. It leaves the same bytes in its database.

#include <filesystem>

namespace chartis::bench {

void FloorBuild(const std::filesystem::path &listPath, const std::filesystem::path &databasePath);

} // namespace chartis::bench
