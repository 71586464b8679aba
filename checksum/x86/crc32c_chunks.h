#pragma once
// CRC-32C with SSE4.2's CRC32 instruction beside the reflected family's
// folding, for its units of every width (cpu.h): one chain below 128
// bytes; where chunks pay (the 128-bit and 256-bit widths), from a chunk on,
// chunks (../crc32_chunks.h), where the CRC32 instructions take the integer
// pipe that the folding leaves idle while the multiplier sets the pace; the
// folding for the rest. Built with SSE4.2 and PCLMULQDQ; internal linkage,
// as vectors.h.

#include <cstddef>
#include <cstdint>

#include "crc32_chunks.h"
#include "x86/crc32c_instructions.h"
#include "x86/family_kernels.h"

namespace tarvo::engines {

namespace {

// The carry-less products that join a chunk's registers, with PCLMULQDQ.
struct pclmul_products {
    static __m128i multiply(std::uint64_t a, std::uint64_t b) { return _mm_clmulepi64_si128(low_word(a), low_word(b), 0x00); }
    static __m128i exclusive_or(__m128i a, __m128i b, __m128i c) { return xmm::exclusive_or(a, b, c); }
    static std::uint64_t low_half(__m128i p) { return low_lane(p); }
};

// The reflected family's register of CRC-32C is its 32-bit register: one
// chain for the inputs under 128 bytes, the folding for the rest.
template <class Vectors>
[[gnu::always_inline]] inline std::uint64_t crc32c_chain_or_fold(const crc_fold_constants &constants, std::uint32_t crc,
                                                                 const unsigned char *data, std::size_t length)
{
    if (length < crc32c_chain_below)
        return crc32_chain<crc32c_steps>(crc, data, length);
    return family_fold<reflected_family, Vectors>(constants, crc, data, length);
}

// Chunks while a whole one remains, then as above.
template <class Vectors, class Shape>
std::uint64_t crc32c_chunks_beside(const crc_fold_constants &constants, std::uint64_t reg, const unsigned char *data,
                                   std::size_t length)
{
    using order_type = reflected_family<Vectors>;
    auto crc = static_cast<std::uint32_t>(reg);
    if (length >= Shape::template bytes<order_type>) {
        const order_type order{{constants}};
        crc = crc32_chunks<Shape, crc32c_steps, pclmul_products>(order, crc, data, length);
    }
    return crc32c_chain_or_fold<Vectors>(constants, crc, data, length);
}

} // namespace

} // namespace tarvo::engines
