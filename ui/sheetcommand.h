// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// `chartis sheet DATABASE MAPFILE -o OUT.pdf|.svg|.png [options]`: the
// sheet of a map as a file, without any window or display.

#include "core/command/commandline.h"

namespace chartis {

CommandLineCommand SheetCommand();

} // namespace chartis
