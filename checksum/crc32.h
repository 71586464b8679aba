#pragma once
#include <cstdint>

// CRC-32/ISO-HDLC: width 32, poly 0x04C11DB7, init 0xFFFFFFFF, refin and
// refout true, xorout 0xFFFFFFFF, check 0xCBF43926 for "123456789".
//
// Folds `length` bytes at `data` into `crc`, the CRC-32 of the bytes before
// them in its finished form (0 for no bytes), and returns the CRC-32 of all
// of them. Calls chain: one call over a whole input equals successive calls
// over its pieces, each given the result of the one before. A `length` of
// zero or less reads nothing and returns `crc` unchanged.
std::uint32_t update_crc32(const unsigned char *data, std::int32_t length, std::uint32_t crc);
