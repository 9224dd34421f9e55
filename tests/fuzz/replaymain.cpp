// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors

// The main of a fuzz target built without libFuzzer: runs the target once
// on every file named, and on every file of every folder named, in name
// order. Arguments that begin with "-" are libFuzzer options and are
// skipped, so that one command line serves both builds.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/fuzzsupport.h"
#include "tests/support/tempfolder.h"

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.starts_with("-"))
            continue;
        if (fs::is_directory(argument)) {
            std::vector<fs::path> files;
            for (const auto &entry : fs::directory_iterator(argument))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (fs::is_regular_file(argument)) {
            inputs.emplace_back(argument);
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argument.c_str());
            return 2;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    for (const auto &input : inputs) {
        auto bytes = chartis::test::ReadFileBytes(input);
        std::fprintf(stderr, "%s (%zu bytes)\n", input.string().c_str(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs, all passed\n", inputs.size());
    return 0;
}
