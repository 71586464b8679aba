#pragma once
// A fresh directory for the files a test names on a command line, removed
// with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>

class fixture_dir {
public:
    fixture_dir();
    ~fixture_dir();
    fixture_dir(const fixture_dir &) = delete;
    fixture_dir &operator=(const fixture_dir &) = delete;

    const std::filesystem::path &path() const { return root_; }
    // Writes `content` to the file `name` below the directory; returns its path.
    std::filesystem::path write(const std::string &name, std::string_view content) const;

private:
    std::filesystem::path root_;
};
