#include "crc16c.h"

namespace {

constexpr std::uint32_t polynomial = 0x1021;

// One step of the division: the message bit enters at bit 0 while the bit
// leaving at the top decides whether the polynomial is subtracted.
constexpr std::uint32_t shift_bit(std::uint32_t reg, std::uint32_t message_bit)
{
    const std::uint32_t top = reg & 0x8000;
    reg = ((reg << 1) & 0xFFFE) | message_bit;
    return top ? reg ^ polynomial : reg;
}

} // namespace

std::uint32_t update_crc16c(const unsigned char *data, std::int32_t length, std::uint32_t reg)
{
    if (length <= 0)
        return reg;
    for (std::int32_t i = 0; i < length; ++i)
        for (int bit = 7; bit >= 0; --bit)
            reg = shift_bit(reg, (data[i] >> bit) & 1);
    return reg;
}

std::uint32_t finalize_crc16c(std::uint32_t reg)
{
    for (int bit = 0; bit < 16; ++bit)
        reg = shift_bit(reg, 0);
    return reg;
}
