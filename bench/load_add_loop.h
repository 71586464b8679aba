#pragma once
// The ceiling of a vector sum at one width: every vector of the input
// loaded once and added to one of four sums side by side, so that the
// additions' latency is covered and the loads set the pace, with nothing
// else done; any bytes after the last four vectors are left out. The
// Adler-32 kernels do this much and more for every vector, so their time
// over this loop's is the share of the ceiling they reach. Included after
// the unit's instruction-set flags are set, with internal linkage.

#include <cstddef>
#include <cstdint>

namespace {

// `Vectors` gives type, load(at), add(a, b), zero() and low(v), the lowest
// 32 bits.
template <class Vectors>
std::uint32_t load_add_loop(std::uint32_t state, const unsigned char *data, std::size_t length)
{
    using vector = typename Vectors::type;
    constexpr std::size_t width = sizeof(vector);
    vector a = Vectors::zero(), b = a, c = a, d = a;
    for (; length >= 4 * width; length -= 4 * width, data += 4 * width) {
        a = Vectors::add(a, Vectors::load(data));
        b = Vectors::add(b, Vectors::load(data + width));
        c = Vectors::add(c, Vectors::load(data + 2 * width));
        d = Vectors::add(d, Vectors::load(data + 3 * width));
        // Keeps GCC 12 from copying the sums between registers at every
        // pass (its bug 107892), which the kernels are kept from too.
        asm("" : "+v"(a), "+v"(b), "+v"(c), "+v"(d));
    }
    return state + Vectors::low(Vectors::add(Vectors::add(a, b), Vectors::add(c, d)));
}

} // namespace
