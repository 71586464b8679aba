// The CRC engine of tarvo/crc.h against its peers, in paired turns as
// engines_bench pairs the engines: ours and one peer take turns over the
// same calls, a fraction of a millisecond each, which goes first
// alternating, and the counter "ratio" is the median over the turns of the
// peer's time over ours (above 1: ours is faster). Hot in cache, each call
// at an unaligned address, 1 byte to 1 MiB, chained (each call given the
// result of the one before) and independent (each a whole CRC).
//
//   CRC-32C          tarvo::crc32c          ISA-L crc32_iscsi
//   CRC-64/XZ        tarvo::crc64_xz        liblzma lzma_crc64, ISA-L crc64_ecma_refl
//   CRC-64/ECMA-182  an engine              ISA-L crc64_ecma_norm
//   CRC-16/T10-DIF   an engine              ISA-L crc16_t10dif
//   CRC-32/BZIP2     an engine              ISA-L crc32_ieee
//   a model made at run time, of each bit order, against tarvo::crc32
//
// and the functions of tarvo/checksum.h that libtarvo gives its callers:
//
//   CRC-32           tarvo::crc32           zlib, libdeflate, ISA-L crc32_gzip_refl
//   Adler-32         tarvo::adler32         zlib, libdeflate
//   CRC-16           tarvo::crc16           ISA-L crc16_t10dif (the same
//                                           width and bit order)
//
// The peers are measured where their development files are installed
// (Debian: zlib1g-dev, libdeflate-dev, libisal-dev, liblzma-dev).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "paired_turns.h"
#include "tarvo/checksum.h"
#include "tarvo/crc.h"

#ifdef BENCH_HAVE_ISAL
#include <isa-l/crc.h>
#include <isa-l/crc64.h>
#endif
#ifdef BENCH_HAVE_LZMA
#include <lzma.h>
#endif
#ifdef BENCH_HAVE_ZLIB
#include <zlib.h>
#endif
#ifdef BENCH_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace {

// Every function in one shape: the running value, the bytes, their number.
using checksum = std::uint64_t (*)(std::uint64_t, const unsigned char *, std::size_t);

using paired_turns::sizes;

struct entry {
    std::string name;
    checksum update;
    std::uint64_t initial;

    void calls(std::size_t size, bool chained, const std::vector<const unsigned char *> &starts) const
    {
        if (chained) {
            std::uint64_t value = initial;
            for (const unsigned char *start : starts)
                value = update(value, start, size);
            benchmark::DoNotOptimize(value);
        } else
            for (const unsigned char *start : starts)
                benchmark::DoNotOptimize(update(initial, start, size));
    }

    double time(std::size_t size, bool chained, const std::vector<const unsigned char *> &starts,
                std::size_t repeat) const
    {
        const auto begin = std::chrono::steady_clock::now();
        for (std::size_t r = 0; r < repeat; ++r)
            calls(size, chained, starts);
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
    }
};

// Ours: the named functions, and engines made once.
const tarvo::crc_engine ecma_182(tarvo::catalogue::crc_64_ecma_182);
const tarvo::crc_engine t10_dif(tarvo::catalogue::crc_16_t10_dif);
const tarvo::crc_engine bzip2(tarvo::catalogue::crc_32_bzip2);
// Not in the catalogue: made at run time, one of each bit order.
const tarvo::crc_engine made_reflected({32, 0x1A2B3C4D, 0xFFFFFFFF, true, true, 0xFFFFFFFF});
const tarvo::crc_engine made_normal({32, 0x1A2B3C4D, 0xFFFFFFFF, false, false, 0xFFFFFFFF});

template <const tarvo::crc_engine &engine>
std::uint64_t with_engine(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return engine.checksum(bytes, length, crc);
}

std::uint64_t crc32c(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return tarvo::crc32c(bytes, length, static_cast<std::uint32_t>(crc));
}

std::uint64_t crc64_xz(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return tarvo::crc64_xz(bytes, length, crc);
}

std::uint64_t crc32(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return tarvo::crc32(bytes, length, static_cast<std::uint32_t>(crc));
}

std::uint64_t adler32(std::uint64_t adler, const unsigned char *bytes, std::size_t length)
{
    return tarvo::adler32(bytes, length, static_cast<std::uint32_t>(adler));
}

std::uint64_t crc16(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return tarvo::crc16(bytes, length, static_cast<std::uint32_t>(crc));
}

#ifdef BENCH_HAVE_ZLIB
std::uint64_t zlib_crc32(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return crc32_z(static_cast<uLong>(crc), bytes, length);
}

std::uint64_t zlib_adler32(std::uint64_t adler, const unsigned char *bytes, std::size_t length)
{
    return adler32_z(static_cast<uLong>(adler), bytes, length);
}
#endif

#ifdef BENCH_HAVE_LIBDEFLATE
std::uint64_t libdeflate_crc32_of(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return libdeflate_crc32(static_cast<std::uint32_t>(crc), bytes, length);
}

std::uint64_t libdeflate_adler32_of(std::uint64_t adler, const unsigned char *bytes, std::size_t length)
{
    return libdeflate_adler32(static_cast<std::uint32_t>(adler), bytes, length);
}
#endif

#ifdef BENCH_HAVE_ISAL
// ISA-L's functions take and give the register, not inverted (the
// finished CRC where the final XOR is zero); a call chains from the last.
std::uint64_t isal_crc32_iscsi(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return crc32_iscsi(const_cast<unsigned char *>(bytes), static_cast<int>(length), static_cast<unsigned>(crc));
}

std::uint64_t isal_crc64_ecma_refl(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return crc64_ecma_refl(crc, bytes, length);
}

std::uint64_t isal_crc64_ecma_norm(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return crc64_ecma_norm(crc, bytes, length);
}

std::uint64_t isal_crc16_t10dif(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return crc16_t10dif(static_cast<std::uint16_t>(crc), bytes, length);
}

std::uint64_t isal_crc32_ieee(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return crc32_ieee(static_cast<std::uint32_t>(crc), bytes, length);
}

std::uint64_t isal_crc32_gzip_refl(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return crc32_gzip_refl(static_cast<std::uint32_t>(crc), bytes, length);
}
#endif

#ifdef BENCH_HAVE_LZMA
std::uint64_t liblzma_crc64(std::uint64_t crc, const unsigned char *bytes, std::size_t length)
{
    return lzma_crc64(bytes, length, crc);
}
#endif

struct contest {
    entry ours;
    std::vector<entry> peers;
};

std::vector<contest> contests()
{
    std::vector<contest> all(10);
    all[0].ours = entry{"crc32c", crc32c, 0};
    all[1].ours = entry{"crc64-xz", crc64_xz, 0};
    all[2].ours = entry{"crc64-ecma-182", with_engine<ecma_182>, 0};
    all[3].ours = entry{"crc16-t10-dif", with_engine<t10_dif>, 0};
    all[4].ours = entry{"crc32-bzip2", with_engine<bzip2>, 0};
    // A made model against tarvo::crc32 (a ratio above 0.9: within 90% of
    // its speed).
    all[5].ours = entry{"made-reflected", with_engine<made_reflected>, 0};
    all[6].ours = entry{"made-normal", with_engine<made_normal>, 0};
    all[5].peers.push_back(entry{"tarvo-crc32", crc32, 0});
    all[6].peers.push_back(entry{"tarvo-crc32", crc32, 0});
    all[7].ours = entry{"crc32", crc32, 0};
    all[8].ours = entry{"adler32", adler32, 1};
    all[9].ours = entry{"crc16", crc16, 0x1D0F};
#ifdef BENCH_HAVE_ZLIB
    all[7].peers.push_back(entry{"zlib", zlib_crc32, 0});
    all[8].peers.push_back(entry{"zlib", zlib_adler32, 1});
#endif
#ifdef BENCH_HAVE_LIBDEFLATE
    all[7].peers.push_back(entry{"libdeflate", libdeflate_crc32_of, 0});
    all[8].peers.push_back(entry{"libdeflate", libdeflate_adler32_of, 1});
#endif
#ifdef BENCH_HAVE_ISAL
    all[0].peers.push_back(entry{"isal-crc32_iscsi", isal_crc32_iscsi, 0xFFFFFFFF});
    all[1].peers.push_back(entry{"isal-crc64_ecma_refl", isal_crc64_ecma_refl, 0});
    all[2].peers.push_back(entry{"isal-crc64_ecma_norm", isal_crc64_ecma_norm, 0});
    all[3].peers.push_back(entry{"isal-crc16_t10dif", isal_crc16_t10dif, 0});
    all[4].peers.push_back(entry{"isal-crc32_ieee", isal_crc32_ieee, 0xFFFFFFFF});
    all[7].peers.push_back(entry{"isal-crc32_gzip_refl", isal_crc32_gzip_refl, 0});
    all[9].peers.push_back(entry{"isal-crc16_t10dif", isal_crc16_t10dif, 0});
#endif
#ifdef BENCH_HAVE_LZMA
    all[1].peers.push_back(entry{"lzma_crc64", liblzma_crc64, 0});
#endif
    return all;
}

std::string benchmark_name(std::string subject, std::size_t size, bool chained)
{
    subject += '/';
    subject += std::to_string(size);
    subject += chained ? "/chained" : "/independent";
    return subject;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    static const std::vector<contest> all = contests();
    for (const contest &c : all)
        for (const entry &peer : c.peers)
            for (std::size_t size : sizes)
                for (bool chained : {true, false}) {
                    std::string name = c.ours.name;
                    name += "/tarvo-vs-";
                    name += peer.name;
                    benchmark::RegisterBenchmark(benchmark_name(std::move(name), size, chained).c_str(),
                                                 [&c, &peer, size, chained](benchmark::State &state) {
                                                     paired_turns::pair(state, c.ours, peer, size, chained);
                                                 });
                }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
