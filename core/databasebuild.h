// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

#include <filesystem>

namespace chartis {

struct Session;

// The build command: every entry of the coordinate list becomes a point
// record from record 4 on, in list order, up to the end entry (point number
// 0; the first entry is always a point); the header records 1 to 3 are
// written last. The database is replaced only when the whole build
// succeeded. Throws a Failure whose text says that no database was made.
void BuildDatabase(Session &session, const std::filesystem::path &list, const std::filesystem::path &database);

} // namespace chartis
