// Prints the CRC-32 of "123456789" and of every file named on the command
// line, computed by the installed class.

#include <cinttypes>
#include <cstdio>

#include "tarvo.h"

int main(int argc, char *argv[])
{
    TARVO crc;
    std::printf("%08" PRIx32 "\n", static_cast<std::uint32_t>(crc.getStringCRC("123456789", 9)));
    for (int i = 1; i < argc; ++i)
        std::printf("%08" PRIx32 "\t%s\n", static_cast<std::uint32_t>(crc.getFileCRC(argv[i], true)), argv[i]);
    return 0;
}
