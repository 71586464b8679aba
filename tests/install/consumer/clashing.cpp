// A user's program with functions and globals of its own under the names
// that the engines inside libtarvo use. Neither may take the other's: the
// library gives the catalogue values, and the program's own functions
// return what they return here. Built as C++17, the oldest standard the
// headers support.

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "tarvo.h"
#include "tarvo/checksum.h"

static_assert(tarvo::crc32(std::string_view("123456789")) == 0xCBF43926);

std::uint32_t update_crc32(const unsigned char *, std::int32_t, std::uint32_t crc) { return crc + 1; }
std::uint32_t update_adler32(const unsigned char *, std::int32_t, std::uint32_t adler) { return adler + 2; }
std::uint32_t update_crc16c(const unsigned char *, std::int32_t, std::uint32_t reg) { return reg + 3; }
std::uint32_t finalize_crc16c(std::uint32_t reg) { return reg + 4; }
std::uint32_t crc_table[256] = {5};
bool always_supported() { return false; }

namespace slicing {
std::uint32_t crc32[16][256] = {{6}};
std::uint32_t crc16c = 7;
std::uint32_t slice(std::uint32_t reg, const unsigned char *, std::size_t) { return reg + 8; }
std::uint16_t crc16_spi_fujitsu[16][256] = {{9}};
} // namespace slicing

int main()
{
    const char check[] = "123456789";
    TARVO crc;
    std::printf("%08" PRIx32 "\n", crc.getStringCRC(check, 9));
    std::printf("%08" PRIx32 " %08" PRIx32 " %04" PRIx32 "\n", tarvo::crc32(check, 9), tarvo::adler32(check, 9),
                tarvo::crc16(check, 9));
    std::printf("%" PRIu32 " %" PRIu32 " %" PRIu32 " %" PRIu32 " %" PRIu32 " %d %" PRIu32 " %" PRIu32 " %" PRIu32 " %d\n",
                update_crc32(nullptr, 0, 0), update_adler32(nullptr, 0, 0), update_crc16c(nullptr, 0, 0),
                finalize_crc16c(0), crc_table[0], always_supported(), slicing::crc32[0][0], slicing::crc16c,
                slicing::slice(0, nullptr, 0), slicing::crc16_spi_fujitsu[0][0]);
    return 0;
}
