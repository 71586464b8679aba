#pragma once
// The two bit orders of the CRC families (../crc_family.h) as the fold
// driver takes them (../fold_driver.h lists an order's members), over the
// blocks of vectors.h. Every constant comes from the model at run time, so
// that one body per bit order serves every CRC of that order. The normal
// order reverses the bytes of each word with Zbb's rev8.
//
// Loads are aligned: many RISC-V processors trap on a misaligned load and
// the kernel emulates it, hundreds of cycles each. So the first bytes up to
// an 8-byte boundary and the last partial block go through a small buffer,
// each as one block with zeros in front, and the loops read whole aligned
// words only:
//   short   4 to 7 bytes: the register and the message, moved into place
//           as 128 bits, reduced (Barrett); 8 to 15 as a head;
//   head    the first 16 to 23 bytes, up to the boundary (or all of a
//           shorter input of 8 bytes or more), right-aligned in 32 bytes
//           with the register added to their first 8: two blocks, folded
//           into one;
//   lanes   four blocks side by side while a stride of 64 bytes remains,
//           one assembly statement for each order (below);
//   tail    the last 1 to 15 bytes appended: the block, with those bytes
//           after it, in 32 bytes with zeros in front.
// Internal linkage, as vectors.h.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "crc_family.h"
#include "little_endian.h"
#include "riscv64/vectors.h"

namespace tarvo::engines {

namespace {

// 32 bytes: zeros, then 8 to 32 bytes of the message. Leading zeros leave
// a CRC as it is, so the two blocks folded stand for those bytes.
struct padded {
    alignas(16) unsigned char bytes[32] = {};
};

// What is left of an input after its first bytes were folded into `block`.
struct folded {
    halves block;
    const unsigned char *data;
    std::size_t length;
};

// What the orders share, over their loads and stores (`Order`): the head
// and the tail through the buffer.
template <class Order>
struct zbc_family : family_multipliers {
    using vectors = vector128;
    using blocks = vector128;

    static halves load_block(const unsigned char *at) { return Order::load(at); }

    halves fold_padded(const padded &p) const
    {
        return vector128::fold(Order::load(p.bytes), fold_by<128>(), Order::load(p.bytes + 16));
    }

    // The first bytes up to the boundary and 16 more, or all of an input
    // shorter than that, 8 bytes at least, the register added to their
    // first 8.
    folded head(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        const std::size_t to_boundary = -reinterpret_cast<std::uintptr_t>(data) & 7;
        const std::size_t taken = length < 16 + to_boundary ? length : 16 + to_boundary;
        padded p;
        unsigned char *start = p.bytes + 32 - taken;
        std::memcpy(start, data, taken);
        unsigned char reg_bytes[8];
        store_word(Order::as_bytes(reg), reg_bytes);
        for (std::size_t i = 0; i < 8; ++i)
            start[i] ^= reg_bytes[i];
        return {fold_padded(p), data + taken, length - taken};
    }

    // The block's first `tail` bytes end up a whole block ahead of the last
    // 16 bytes of the input.
    halves append(halves block, const unsigned char *end, std::size_t tail) const
    {
        padded p;
        Order::store(block, p.bytes + 16 - tail);
        std::memcpy(p.bytes + 32 - tail, end - tail, tail);
        return fold_padded(p);
    }

    std::uint64_t reduce(halves b) const { return Order::barrett_of(Order::to_remainder(b, constants.reduce), constants); }
    std::uint64_t barrett(halves t) const { return Order::barrett_of(t, constants); }

    // 4 to 7 bytes as the order places them; 8 to 15 as a head.
    std::uint64_t short_input(std::uint64_t reg, const unsigned char *data, std::size_t length) const
    {
        if (length < 8)
            return Order::barrett_of(Order::short_remainder(reg, data, length), constants);
        return reduce(head(reg, data, length).block);
    }
};

// The loop over whole strides, one assembly statement for each order: GCC
// cannot see the latency of an assembly statement, so its instruction
// scheduling would place each sum right after the products it waits on.
// Written for a processor that issues two instructions a cycle in order,
// one of them on the pipe with the multiplier, each result ready three
// cycles on (SiFive's 7 series): each cycle of a lane has a product or a
// sum beside a load or a sum, and a lane's sums are finished in the next
// lane's cycles (the last lane's in the next pass, or after the loop).
//
// A lane j with the sum L (low word) and H (high), the multipliers kl and
// kh, the next block's words w1 (low) and w2 (high): c = clmulh(L, kl),
// a = clmul(L, kl) into L, b = clmul(H, kh), d = clmulh(H, kh) into H.
// Reflected, in five cycles: L ^= w1 and c ^= w2 in the lane's own, then
// L ^= b and H ^= c in the next lane's. P is the lane's parity, for two
// sets of temporaries, and Q that of q, the lane before.
#define TARVO_ZBC_REFLECTED_LANE(j, q, P, Q, low_at, high_at, then)                                                   \
    "clmulh %[c" #P "], %[L" #j "], %[kl]\n\t"                                                                        \
    "ld %[d1], " #low_at "(%[p])\n\t"                                                                                 \
    "clmul %[L" #j "], %[L" #j "], %[kl]\n\t"                                                                         \
    "ld %[d2], " #high_at "(%[p])\n\t" then                                                                           \
    "clmul %[b" #P "], %[H" #j "], %[kh]\n\t"                                                                         \
    "xor %[L" #q "], %[L" #q "], %[b" #Q "]\n\t"                                                                      \
    "clmulh %[H" #j "], %[H" #j "], %[kh]\n\t"                                                                        \
    "xor %[H" #q "], %[H" #q "], %[c" #Q "]\n\t"                                                                      \
    "xor %[L" #j "], %[L" #j "], %[d1]\n\t"                                                                           \
    "xor %[c" #P "], %[c" #P "], %[d2]\n\t"

// Normal, in six cycles, for the byte reversal (rev8) of the two words:
// L ^= b in the lane's own; c ^= w2, L ^= w1 and H ^= c in the next lane's.
#define TARVO_ZBC_NORMAL_LANE(j, q, P, Q, low_at, high_at, then)                                                      \
    "clmulh %[c" #P "], %[L" #j "], %[kl]\n\t"                                                                        \
    "ld %[d2" #P "], " #high_at "(%[p])\n\t"                                                                          \
    "clmul %[L" #j "], %[L" #j "], %[kl]\n\t"                                                                         \
    "ld %[d1" #P "], " #low_at "(%[p])\n\t" then                                                                      \
    "clmul %[b], %[H" #j "], %[kh]\n\t"                                                                               \
    "xor %[c" #Q "], %[c" #Q "], %[d2" #Q "]\n\t"                                                                     \
    "clmulh %[H" #j "], %[H" #j "], %[kh]\n\t"                                                                        \
    "rev8 %[d2" #P "], %[d2" #P "]\n\t"                                                                               \
    "xor %[L" #q "], %[L" #q "], %[d1" #Q "]\n\t"                                                                     \
    "rev8 %[d1" #P "], %[d1" #P "]\n\t"                                                                               \
    "xor %[L" #j "], %[L" #j "], %[b]\n\t"                                                                            \
    "xor %[H" #q "], %[H" #q "], %[c" #Q "]\n\t"

// Reflected: the block as it lies, the first word low, bytes in the order
// of the message bits.
struct reflected_zbc : zbc_family<reflected_zbc> {
    static halves initial(std::uint64_t reg) { return {reg, 0}; }

    static halves load(const unsigned char *at) { return {aligned_word(at), aligned_word(at + 8)}; }

    static void store(halves b, unsigned char *at)
    {
        store_word(b.low, at);
        store_word(b.high, at + 8);
    }

    // The register as the first 8 message bytes it is added to.
    static std::uint64_t as_bytes(std::uint64_t reg) { return reg; }

    // The strides from `data` to `end` (one at least) folded into the four
    // lanes (see TARVO_ZBC_REFLECTED_LANE).
    static void fold_strides(halves (&sum)[4], folding::multipliers by, const unsigned char *data,
                             const unsigned char *end)
    {
        std::uint64_t c0, c1, b0, b1, d1, d2;
        __asm__("li %[b1], 0\n\t"
                "li %[c1], 0\n"
                ".Lfold_strides%=:\n\t"
                TARVO_ZBC_REFLECTED_LANE(0, 3, 0, 1, 0, 8, "")
                TARVO_ZBC_REFLECTED_LANE(1, 0, 1, 0, 16, 24, "")
                TARVO_ZBC_REFLECTED_LANE(2, 1, 0, 1, 32, 40, "")
                TARVO_ZBC_REFLECTED_LANE(3, 2, 1, 0, 48, 56, "addi %[p], %[p], 64\n\t")
                "bne %[p], %[end], .Lfold_strides%=\n\t"
                "xor %[L3], %[L3], %[b1]\n\t"
                "xor %[H3], %[H3], %[c1]"
                : [L0] "+r"(sum[0].low), [H0] "+r"(sum[0].high), [L1] "+r"(sum[1].low), [H1] "+r"(sum[1].high),
                  [L2] "+r"(sum[2].low), [H2] "+r"(sum[2].high), [L3] "+r"(sum[3].low), [H3] "+r"(sum[3].high),
                  [p] "+r"(data), [c0] "=&r"(c0), [c1] "=&r"(c1), [b0] "=&r"(b0), [b1] "=&r"(b1), [d1] "=&r"(d1),
                  [d2] "=&r"(d2)
                : [kl] "r"(by.low), [kh] "r"(by.high), [end] "r"(end)
                : "memory");
    }

    // T of 128 bits, T1 (its high half, reflected) the low word: T mod G'.
    static std::uint64_t barrett_of(halves t, const crc_fold_constants &k)
    {
        const std::uint64_t quotient = clmul(t.low, k.barrett_quotient);
        return t.high ^ clmulh(quotient, k.barrett_generator) ^ (quotient & k.generator_odd);
    }

    // B * x^64 = H * x^128 + L * x^64 = T (H the low half).
    static halves to_remainder(halves b, std::uint64_t reduce) { return {clmul(b.low, reduce) ^ b.high, clmulh(b.low, reduce)}; }

    // 4 to 7 bytes: T = R * x^(8n) + M * x^64 is the sum C of the register
    // and the message (in its first n bytes), moved up by 8 - n bytes.
    static halves short_remainder(std::uint64_t reg, const unsigned char *data, std::size_t length)
    {
        const std::uint64_t sum = reg ^ load_word(data, length);
        return {sum << (64 - 8 * length), sum >> (8 * length)};
    }
};

// Normal: each block with its bytes reversed, the first word high.
struct normal_zbc : zbc_family<normal_zbc> {
    static halves initial(std::uint64_t reg) { return {0, reg}; }

    static halves load(const unsigned char *at)
    {
        return {__builtin_bswap64(aligned_word(at + 8)), __builtin_bswap64(aligned_word(at))};
    }

    static void store(halves b, unsigned char *at)
    {
        store_word(__builtin_bswap64(b.high), at);
        store_word(__builtin_bswap64(b.low), at + 8);
    }

    static std::uint64_t as_bytes(std::uint64_t reg) { return __builtin_bswap64(reg); }

    // As the reflected order's, each word byte-reversed (TARVO_ZBC_NORMAL_LANE).
    static void fold_strides(halves (&sum)[4], folding::multipliers by, const unsigned char *data,
                             const unsigned char *end)
    {
        std::uint64_t c0, c1, b, d10, d11, d20, d21;
        __asm__("li %[c1], 0\n\t"
                "li %[d11], 0\n\t"
                "li %[d21], 0\n"
                ".Lfold_strides%=:\n\t"
                TARVO_ZBC_NORMAL_LANE(0, 3, 0, 1, 8, 0, "")
                TARVO_ZBC_NORMAL_LANE(1, 0, 1, 0, 24, 16, "")
                TARVO_ZBC_NORMAL_LANE(2, 1, 0, 1, 40, 32, "")
                TARVO_ZBC_NORMAL_LANE(3, 2, 1, 0, 56, 48, "addi %[p], %[p], 64\n\t")
                "bne %[p], %[end], .Lfold_strides%=\n\t"
                "xor %[c1], %[c1], %[d21]\n\t"
                "xor %[L3], %[L3], %[d11]\n\t"
                "xor %[H3], %[H3], %[c1]"
                : [L0] "+r"(sum[0].low), [H0] "+r"(sum[0].high), [L1] "+r"(sum[1].low), [H1] "+r"(sum[1].high),
                  [L2] "+r"(sum[2].low), [H2] "+r"(sum[2].high), [L3] "+r"(sum[3].low), [H3] "+r"(sum[3].high),
                  [p] "+r"(data), [c0] "=&r"(c0), [c1] "=&r"(c1), [b] "=&r"(b), [d10] "=&r"(d10), [d11] "=&r"(d11),
                  [d20] "=&r"(d20), [d21] "=&r"(d21)
                : [kl] "r"(by.low), [kh] "r"(by.high), [end] "r"(end)
                : "memory");
    }

    // T of 128 bits, T1 the high word: T mod G'.
    static std::uint64_t barrett_of(halves t, const crc_fold_constants &k)
    {
        const std::uint64_t quotient = t.high ^ clmulh(t.high, k.barrett_quotient);
        return t.low ^ clmul(quotient, k.barrett_generator);
    }

    static halves to_remainder(halves b, std::uint64_t reduce) { return {clmul(b.high, reduce), clmulh(b.high, reduce) ^ b.low}; }

    // As the reflected order's: the sum C of the register and the message
    // (in its top n bytes) times x^(8n) is T.
    static halves short_remainder(std::uint64_t reg, const unsigned char *data, std::size_t length)
    {
        const std::uint64_t sum = reg ^ __builtin_bswap64(load_word(data, length));
        return {sum << (8 * length), sum >> (64 - 8 * length)};
    }
};

} // namespace

} // namespace tarvo::engines

#undef TARVO_ZBC_REFLECTED_LANE
#undef TARVO_ZBC_NORMAL_LANE
