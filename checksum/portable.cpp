// The portable kernels, which run on every CPU: the last entry of every
// kernel list (kernels.cpp). The program's CRCs slice through 32-bit tables,
// quicker than the 64-bit ones of any other CRC (crc_family.cpp), on 32-bit
// processors too; they take the family's register and need no constants.
// Adler-32 sums 64-bit words in 16-bit lanes.
#include "adler32_runs.h"
#include "kernels.h"
#include "little_endian.h"
#include "slicing.h"

namespace tarvo::engines {

std::uint64_t crc32_kernels::portable(const crc_fold_constants &k, std::uint64_t reg, const unsigned char *data,
                                      std::size_t length)
{
    return slicing::slice<slicing::crc32_group, slicing::crc32_bytes>(static_cast<std::uint32_t>(reg), data, length) ^
           k.output_xor;
}

// The normal family holds the register left-aligned.
std::uint64_t crc16_spi_fujitsu_kernels::portable(const crc_fold_constants &k, std::uint64_t reg,
                                                  const unsigned char *data, std::size_t length)
{
    const std::uint32_t crc = slicing::slice<slicing::crc16_spi_fujitsu_group, slicing::crc16_spi_fujitsu_bytes>(
        static_cast<std::uint32_t>(reg >> 48), data, length);
    return (std::uint64_t{crc} << 48) ^ k.output_xor;
}

namespace {

// Groups of 32 bytes as four 64-bit words, the sums in 16-bit lanes (SWAR).
// Over a group, A gains the sum of its bytes and B gains 32 times A plus the
// bytes weighted 32 down to 1: word w's bytes weigh 8 for each later word
// plus 8 down to 1 within the word. With the even bytes of each word in one
// set of lanes and the odd bytes in another, the product with a multiplier
// gathers in its top lane each lane times the multiplier's lane in the
// mirrored place: one multiplication forms a weighted sum of four lanes.
constexpr std::size_t group_words = 4, group_bytes = 8 * group_words;
constexpr std::uint64_t low_bytes = 0x00FF00FF00FF00FF;
constexpr std::uint64_t ones = 0x0001000100010001;
constexpr std::uint64_t even_weights = 0x0008000600040002; // bytes 0, 2, 4, 6 weigh 8, 6, 4, 2
constexpr std::uint64_t odd_weights = 0x0007000500030001;  // bytes 1, 3, 5, 7 weigh 7, 5, 3, 1

constexpr std::uint32_t top_lane(std::uint64_t lanes, std::uint64_t multiplier)
{
    return static_cast<std::uint32_t>((lanes * multiplier) >> 48);
}

// No lane of any product may reach 2^16, or a carry would cross into the
// next: the largest is the weighted sum of words counted once per later
// word, 255 * 2 * (3 + 2 + 1) in each of four lanes.
static_assert(std::size_t{4} * 255 * 2 * (group_words * (group_words - 1) / 2) < 0x10000);
static_assert(std::size_t{4} * 255 * group_words * 8 < 0x10000);

// The step of the frame (adler32_runs.h): over a group, its sum is that of
// its words, and its bytes weigh 8 for each later word plus 8 down to 1
// within their word.
struct swar_step {
    static constexpr std::size_t block_bytes = group_bytes;

    static adler32_runs::totals run(const unsigned char *data, std::size_t bytes)
    {
        adler32_runs::totals t{0, 0, 0};
        for (; bytes >= group_bytes; bytes -= group_bytes, data += group_bytes) {
            std::uint64_t even = 0, odd = 0, earlier = 0;
            for (std::size_t word = 0; word < group_words; ++word) {
                earlier += even + odd;
                const std::uint64_t bytes_of_word = load_little_endian<std::uint64_t>(data + 8 * word);
                even += bytes_of_word & low_bytes;
                odd += (bytes_of_word >> 8) & low_bytes;
            }
            // The sums of the groups before count 32 times each: they go
            // with the weighted bytes.
            t.weighted += std::uint32_t{group_bytes} * t.sums + 8 * top_lane(earlier, ones) + top_lane(even, even_weights) +
                          top_lane(odd, odd_weights);
            t.sums += top_lane(even + odd, ones);
        }
        return t;
    }
};

} // namespace

std::uint32_t adler32_kernels::portable(std::uint32_t adler, const unsigned char *data, std::size_t length)
{
    return adler32_runs::sum_runs<swar_step>(adler, data, length);
}

} // namespace tarvo::engines
