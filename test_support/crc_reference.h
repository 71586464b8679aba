#pragma once
// A plain form of any CRC, one bit at a time, written from the definition
// for the tests: the oracle of the CRC engine and of every family kernel.
// Reflected CRCs run the register reflected, shifting right, as the
// definition reads them; the others shift left.

#include <cstddef>
#include <cstdint>

namespace reference {

struct crc_definition {
    unsigned width;
    std::uint64_t poly, init;
    bool refin, refout;
    std::uint64_t xorout;
};

inline std::uint64_t crc_width_mask(unsigned width)
{
    return width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

inline std::uint64_t crc_reverse(std::uint64_t value, unsigned bits)
{
    std::uint64_t out = 0;
    for (unsigned i = 0; i < bits; ++i)
        out |= ((value >> i) & 1) << (bits - 1 - i);
    return out;
}

// The running register of a CRC, in the orientation of its input: start(),
// then add() byte by byte, and value() the finished CRC at any point.
class crc_register {
public:
    explicit crc_register(const crc_definition &d) : d_(d), mask_(crc_width_mask(d.width)) { reset(); }

    void reset() { reg_ = d_.refin ? crc_reverse(d_.init & mask_, d_.width) : d_.init & mask_; }

    // Continues from a finished CRC.
    void resume(std::uint64_t crc)
    {
        std::uint64_t normal = (crc ^ d_.xorout) & mask_;
        if (d_.refout)
            normal = crc_reverse(normal, d_.width);
        reg_ = d_.refin ? crc_reverse(normal, d_.width) : normal;
    }

    void add(unsigned char byte)
    {
        if (d_.refin) {
            const std::uint64_t reversed_poly = crc_reverse(d_.poly & mask_, d_.width);
            for (int bit = 0; bit < 8; ++bit) {
                const bool out = ((reg_ ^ (byte >> bit)) & 1) != 0;
                reg_ >>= 1;
                if (out)
                    reg_ ^= reversed_poly;
            }
        } else {
            for (int bit = 7; bit >= 0; --bit)
                add_bit((byte >> bit) & 1);
        }
    }

    // One bit, most significant first (the normal orientation only).
    void add_bit(unsigned bit)
    {
        const bool out = (((reg_ >> (d_.width - 1)) ^ bit) & 1) != 0;
        reg_ = (reg_ << 1) & mask_;
        if (out)
            reg_ ^= d_.poly & mask_;
    }

    std::uint64_t value() const
    {
        const std::uint64_t normal = d_.refin ? crc_reverse(reg_, d_.width) : reg_;
        return ((d_.refout ? crc_reverse(normal, d_.width) : normal) ^ d_.xorout) & mask_;
    }

private:
    crc_definition d_;
    std::uint64_t mask_;
    std::uint64_t reg_ = 0;
};

inline std::uint64_t crc(const crc_definition &d, const unsigned char *data, std::size_t length)
{
    crc_register reg(d);
    for (std::size_t i = 0; i < length; ++i)
        reg.add(data[i]);
    return reg.value();
}

// The residue: the register, in the output's orientation and before the
// final XOR, after any message followed by its CRC. In the normal
// orientation the CRC's bits enter most significant first, and the message
// part cancels: what is left is the final XOR, in the register's
// orientation, entering a zero register.
inline std::uint64_t crc_residue(const crc_definition &d)
{
    crc_definition normal = d;
    normal.refin = false;
    normal.refout = false;
    normal.init = 0;
    normal.xorout = 0;
    crc_register reg(normal);
    const std::uint64_t sent = d.refout ? crc_reverse(d.xorout, d.width) : d.xorout;
    for (unsigned i = d.width; i-- > 0;)
        reg.add_bit((sent >> i) & 1);
    const std::uint64_t residue = reg.value();
    return d.refout ? crc_reverse(residue, d.width) : residue;
}

} // namespace reference
