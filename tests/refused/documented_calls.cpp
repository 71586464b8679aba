// C++17 ""
// The calls the header documents, beside the refused ones: they compile.
#include <string>

#include "tarvo/checksum.h"

std::uint32_t calls(const std::string &s, std::uint32_t before)
{
    return tarvo::crc32(s) ^ tarvo::crc32(s, before) ^ tarvo::crc32(s.data(), s.size()) ^
           tarvo::crc32(s.data(), s.size(), before) ^ tarvo::crc32("abc", 3) ^ tarvo::adler32(s, before) ^
           tarvo::adler32(s.data(), s.size()) ^ tarvo::crc16(s, before) ^ tarvo::crc16(s.data(), s.size());
}
