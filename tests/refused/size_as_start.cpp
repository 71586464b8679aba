// C++17 "use of deleted function|call to deleted function"
// zlib's order, data then size, with a std::string: the size would be taken
// for the CRC of the bytes before.
#include <string>

#include "tarvo/checksum.h"

std::uint32_t crc32_of(const std::string &s) { return tarvo::crc32(s, s.size()); }
std::uint32_t adler32_of(const std::string &s) { return tarvo::adler32(s, s.size()); }
std::uint32_t crc16_of(const std::string &s) { return tarvo::crc16(s, s.size()); }
