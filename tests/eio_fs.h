#pragma once
// What the fault filesystem eio_fs serves, shared by the helper and the
// tests that read from it.

#include <cstddef>
#include <cstdint>

namespace eio_fs {

inline constexpr const char *file_path = "/file";
inline constexpr std::size_t file_size = std::size_t{256} * 1024;
// Reads succeed up to here and fail with EIO past it.
inline constexpr std::size_t readable_size = std::size_t{64} * 1024;

// The content: lower-case letters in a pattern that changes with every
// byte. It holds no line feed, so a line read from it reaches the fault.
constexpr std::uint8_t byte_at(std::size_t offset)
{
    return static_cast<std::uint8_t>('a' + (offset * 7 + offset / 26) % 26);
}

} // namespace eio_fs
