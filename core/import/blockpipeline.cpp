// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "core/import/blockpipeline.h"

namespace chartis {

// Settles how many threads read a file: a positive `asked` stands, otherwise the cores less one,
// within 1 to 8. The file's blocks then cap it: 100 bytes in blocks of 64 allow two.
size_t PipelineThreads(int asked, int64_t bytes, size_t blockBytes)
{
    constexpr size_t Most = 8;
    size_t threads = asked > 0 ? static_cast<size_t>(asked) : 0;
    if (threads == 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        threads = std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, Most);
    }
    const auto blocks = static_cast<size_t>(std::max<int64_t>(bytes, 0)) / std::max<size_t>(blockBytes, 1) + 1;
    return std::max<size_t>(std::min(threads, blocks), 1);
}

} // namespace chartis
