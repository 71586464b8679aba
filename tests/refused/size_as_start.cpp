// C++17 "use of deleted function|call to deleted function" 64-bit
// zlib's order, data then size, with a std::string: the size would be taken
// for the CRC of the bytes before. Where std::size_t is std::uint32_t, on
// 32-bit systems, no overload can tell the two apart.
#include <string>

#include "tarvo/checksum.h"

std::uint32_t crc32_of(const std::string &s) { return tarvo::crc32(s, s.size()); }
std::uint32_t adler32_of(const std::string &s) { return tarvo::adler32(s, s.size()); }
std::uint32_t crc16_of(const std::string &s) { return tarvo::crc16(s, s.size()); }
