// C++17 ""
// The calls tarvo/crc.h documents compile under C++17.
#include <string>
#include <string_view>

#include "tarvo/crc.h"

static_assert(tarvo::crc(tarvo::catalogue::crc_16_arc, "123456789") == 0xBB3D);
static_assert(tarvo::crc32c(tarvo::crc32c("1234"), "56789") == 0xE3069283);

std::uint64_t calls(const tarvo::crc_engine &engine, const std::string &s)
{
    std::uint64_t crc = engine.checksum(s.data(), s.size());
    crc = engine.checksum(s.data(), s.size(), crc);
    crc = engine.checksum(crc, s);
    crc ^= tarvo::crc32c(s.data(), s.size()) ^ tarvo::crc32c(s) ^ tarvo::crc64_xz(0, s);
    return crc ^ engine.combine(crc, crc, s.size());
}
