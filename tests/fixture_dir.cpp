/*
 * Creates a randomly named directory under gtest's temporary directory, writes files below it on
 * request and deletes the whole tree on destruction.
 */
#include "fixture_dir.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

fixture_dir::fixture_dir()
{
    // A name nobody else holds: creating a directory fails where one exists.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name takes 11 characters of prefix, 16 hex digits and the terminator: 28 of the 32.
        char name[32];
        std::snprintf(name, sizeof name, "tarvo-test-%016llx", static_cast<unsigned long long>(random()));
        const std::filesystem::path candidate = std::filesystem::path(testing::TempDir()) / name;
        // False means the name is taken, so another is drawn; a missing parent directory throws at
        // once.
        if (std::filesystem::create_directory(candidate)) {
            root_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a directory in " + testing::TempDir());
}

fixture_dir::~fixture_dir()
{
    // An exception leaving a destructor ends the program, so these calls report failures here.
    std::error_code ignored;
    // Restore access first, so that files a test made unreadable go too.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root_, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path fixture_dir::write(const std::string &name, std::string_view content) const
{
    // Subdirectories in `name` must exist already; an absolute `name` would replace root_.
    auto file = root_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}
