// C++17 "no matching (member )?function"
// zlib's order, data then size, with a std::string, through tarvo/crc.h:
// its string forms take the CRC of the bytes before first, so no overload
// takes a size second, on any system.
#include <string>

#include "tarvo/crc.h"

std::uint32_t crc32c_of(const std::string &s) { return tarvo::crc32c(s, s.size()); }
std::uint64_t crc64_nvme_of(const std::string &s) { return tarvo::crc64_nvme(s, s.size()); }
std::uint64_t crc64_xz_of(const std::string &s) { return tarvo::crc64_xz(s, s.size()); }
std::uint64_t engine_of(const tarvo::crc_engine &engine, const std::string &s) { return engine.checksum(s, s.size()); }
