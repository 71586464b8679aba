// A shared library of a user's project with the class linked in: the
// installed archive must be built as position-independent code for this.

#include <cstdint>

#include "tarvo.h"

std::uint32_t consumer_string_crc(const char *bytes, int number)
{
    TARVO crc;
    return crc.getStringCRC(bytes, number);
}
