// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "tests/support/tempfolder.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

namespace chartis::test {

TempFolder::TempFolder(std::string_view prefix, const std::filesystem::path &under)
{
    // Shared by all folders of the process and atomic, so threads draw different numbers; the
    // random part keeps processes apart.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    auto base = under.empty() ? std::filesystem::temp_directory_path() : under;
    for (;;) {
        path_ = base / (std::string(prefix) + "-" + std::to_string(random()) + "-" + std::to_string(counter++));
        // False means that the folder already exists, and another name is tried. Other errors
        // throw, as when the parent is missing, so they do not loop.
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempFolder::~TempFolder()
{
    // Every call here takes an error code, because an exception leaving a destructor would end the
    // program.
    std::error_code ignored;
    // Tests may leave folders without write permission behind.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    // A folder gets its rights when it is visited, before the iterator's next step opens it.
    for (auto &entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        if (entry.is_directory(ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string &name, const std::string &content) const
{
    auto path = path_ / name;
    WriteFileBytes(path, content);
    return path;
}

std::string ReadFileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that did not open is at its end at once, which gives the empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::filesystem::path &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a late write error is seen by fail().
    out.close();
    return !out.fail();
}

} // namespace chartis::test
