#pragma once
// The programs' own texts, as the tests expect them byte for byte: banners,
// result lines, messages. One place for each, so that every test of a
// program compares with the same bytes.

#include <cstdint>
#include <cstdio>
#include <string>

#include "reference.h"

namespace program_texts {

inline const std::string tarvo_banner = "tarvo v0.2.2 - check crc32 checksums.\n"
                                        "Copyright (c) 2026 the tarvo developers, MIT License.\n\n";
inline const std::string lunek_banner = "lunek v0.1 - example application for TARVO class.\n"
                                        "Copyright (c) 2026 the tarvo developers, MIT License.\n\n";
inline const std::string lunek_usage = "usage : lunek file1 file2 ...\n\n";
inline const std::string skavel_prompt = "Enter a string : ";

// Eight lower-case hexadecimal digits with leading zeros.
inline std::string hex8(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

inline std::uint32_t crc32_of(const std::string &bytes)
{
    return reference::crc32(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

// tarvo's result line: value, tab, algorithm name, blank, tab, path.
inline std::string tarvo_line(std::uint32_t value, const std::string &name, const std::string &path)
{
    return hex8(value) + "\t" + name + " \t" + path + "\n";
}

inline std::string open_error(const std::string &path) { return "error : unable to open '" + path + "'\n"; }
inline std::string read_error(const std::string &path) { return "error : unable to read '" + path + "'\n"; }

// lunek's result line and the count after the last one.
inline std::string lunek_line(std::uint32_t value, const std::string &path) { return hex8(value) + "\t" + path + "\n"; }

inline std::string lunek_total(std::size_t paths)
{
    char text[64];
    std::snprintf(text, sizeof text, "\n%zu object(s) total, finished.\n\n", paths);
    return text;
}

// All that skavel writes to standard output for a line whose text, after
// the line feed is dropped, is `text`.
inline std::string skavel_output(const std::string &text)
{
    return skavel_prompt + "\n" + hex8(crc32_of(text)) + "\t\"" + text + "\"\n\n";
}

// The message of any of the three programs when standard output cannot be
// written; `reason` is strerror's text for the failure.
inline std::string write_failure(const std::string &program, const std::string &reason)
{
    return program + ": cannot write to standard output: " + reason + "\n";
}

} // namespace program_texts
