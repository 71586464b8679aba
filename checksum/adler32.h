#pragma once
#include <cstdint>

// Adler-32 as defined in RFC 1950: bits 0-15 hold sum A (1 + the bytes),
// bits 16-31 sum B (the sum of the successive A), both modulo 65521.
// Start from 1; "123456789" gives 0x091E01DE.
//
// Folds `length` bytes at `data` into the running value `adler` and returns
// the new value. Calls chain over consecutive pieces of an input. Halves of
// 65521 or more are accepted and reduced with the first byte; after at least
// one byte both halves are below 65521. A `length` of zero or less reads
// nothing and returns `adler` unchanged.
std::uint32_t update_adler32(const unsigned char *data, std::int32_t length, std::uint32_t adler);
