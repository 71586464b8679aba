#pragma once
// Every CRC of the public catalogue of parametrised CRC algorithms (the CRC
// RevEng catalogue) of width 3 to 64, and an engine for any CRC, C++17 and
// later.
//
// A CRC is named by its parameters (crc_parameters): its width in bits, its
// polynomial without the x^width term, the register's initial value, whether
// each input byte is taken least significant bit first (refin), whether the
// register is reflected before output (refout), and the value XORed into
// the output. `tarvo::catalogue::crc_32_iscsi` and its like hold those of
// each catalogue entry, named as the catalogue names it, in lower case with
// `-` and `/` written `_`; `catalogue::entries` lists them all, each with its
// name, its check value (the CRC of the nine bytes "123456789") and its
// residue (the register after a message followed by its own CRC, before
// the final XOR).
//
//   tarvo::crc_engine engine(tarvo::catalogue::crc_24_openpgp);
//   std::uint64_t crc = engine.checksum(data, size);
//   crc = engine.checksum(more, more_size, crc); // continues over more
//
// A CRC value of width w is held in the low w bits of a std::uint64_t, the
// bits above zero.

#include <cstddef>
#include <cstdint>
#include <string_view>
#if __cplusplus >= 202002L
#include <span>
#endif

#include "tarvo/checksum.h"
#include "tarvo/export.h"

namespace tarvo {

// The parameter model of the catalogue, in its field order. `poly`, `init`
// and `xorout` have `width` bits, as the catalogue writes them (`poly` in
// its normal form, most significant term first, x^width implied).
struct crc_parameters {
    unsigned width;
    std::uint64_t poly, init;
    bool refin, refout;
    std::uint64_t xorout;
};

// The catalogue, one CRC a line: X(identifier, name, width, poly, init,
// refin, refout, xorout, check, residue).
// clang-format off
#define TARVO_CRC_CATALOGUE(X) \
    X(crc_3_gsm, "CRC-3/GSM", 3, 0x3, 0x0, false, false, 0x7, 0x4, 0x2) \
    X(crc_3_rohc, "CRC-3/ROHC", 3, 0x3, 0x7, true, true, 0x0, 0x6, 0x0) \
    X(crc_4_g_704, "CRC-4/G-704", 4, 0x3, 0x0, true, true, 0x0, 0x7, 0x0) \
    X(crc_4_interlaken, "CRC-4/INTERLAKEN", 4, 0x3, 0xf, false, false, 0xf, 0xb, 0x2) \
    X(crc_5_epc_c1g2, "CRC-5/EPC-C1G2", 5, 0x09, 0x09, false, false, 0x00, 0x00, 0x00) \
    X(crc_5_g_704, "CRC-5/G-704", 5, 0x15, 0x00, true, true, 0x00, 0x07, 0x00) \
    X(crc_5_usb, "CRC-5/USB", 5, 0x05, 0x1f, true, true, 0x1f, 0x19, 0x06) \
    X(crc_6_cdma2000_a, "CRC-6/CDMA2000-A", 6, 0x27, 0x3f, false, false, 0x00, 0x0d, 0x00) \
    X(crc_6_cdma2000_b, "CRC-6/CDMA2000-B", 6, 0x07, 0x3f, false, false, 0x00, 0x3b, 0x00) \
    X(crc_6_darc, "CRC-6/DARC", 6, 0x19, 0x00, true, true, 0x00, 0x26, 0x00) \
    X(crc_6_g_704, "CRC-6/G-704", 6, 0x03, 0x00, true, true, 0x00, 0x06, 0x00) \
    X(crc_6_gsm, "CRC-6/GSM", 6, 0x2f, 0x00, false, false, 0x3f, 0x13, 0x3a) \
    X(crc_7_mmc, "CRC-7/MMC", 7, 0x09, 0x00, false, false, 0x00, 0x75, 0x00) \
    X(crc_7_rohc, "CRC-7/ROHC", 7, 0x4f, 0x7f, true, true, 0x00, 0x53, 0x00) \
    X(crc_7_umts, "CRC-7/UMTS", 7, 0x45, 0x00, false, false, 0x00, 0x61, 0x00) \
    X(crc_8_autosar, "CRC-8/AUTOSAR", 8, 0x2f, 0xff, false, false, 0xff, 0xdf, 0x42) \
    X(crc_8_bluetooth, "CRC-8/BLUETOOTH", 8, 0xa7, 0x00, true, true, 0x00, 0x26, 0x00) \
    X(crc_8_cdma2000, "CRC-8/CDMA2000", 8, 0x9b, 0xff, false, false, 0x00, 0xda, 0x00) \
    X(crc_8_darc, "CRC-8/DARC", 8, 0x39, 0x00, true, true, 0x00, 0x15, 0x00) \
    X(crc_8_dvb_s2, "CRC-8/DVB-S2", 8, 0xd5, 0x00, false, false, 0x00, 0xbc, 0x00) \
    X(crc_8_gsm_a, "CRC-8/GSM-A", 8, 0x1d, 0x00, false, false, 0x00, 0x37, 0x00) \
    X(crc_8_gsm_b, "CRC-8/GSM-B", 8, 0x49, 0x00, false, false, 0xff, 0x94, 0x53) \
    X(crc_8_hitag, "CRC-8/HITAG", 8, 0x1d, 0xff, false, false, 0x00, 0xb4, 0x00) \
    X(crc_8_i_432_1, "CRC-8/I-432-1", 8, 0x07, 0x00, false, false, 0x55, 0xa1, 0xac) \
    X(crc_8_i_code, "CRC-8/I-CODE", 8, 0x1d, 0xfd, false, false, 0x00, 0x7e, 0x00) \
    X(crc_8_lte, "CRC-8/LTE", 8, 0x9b, 0x00, false, false, 0x00, 0xea, 0x00) \
    X(crc_8_maxim_dow, "CRC-8/MAXIM-DOW", 8, 0x31, 0x00, true, true, 0x00, 0xa1, 0x00) \
    X(crc_8_mifare_mad, "CRC-8/MIFARE-MAD", 8, 0x1d, 0xc7, false, false, 0x00, 0x99, 0x00) \
    X(crc_8_nrsc_5, "CRC-8/NRSC-5", 8, 0x31, 0xff, false, false, 0x00, 0xf7, 0x00) \
    X(crc_8_opensafety, "CRC-8/OPENSAFETY", 8, 0x2f, 0x00, false, false, 0x00, 0x3e, 0x00) \
    X(crc_8_rohc, "CRC-8/ROHC", 8, 0x07, 0xff, true, true, 0x00, 0xd0, 0x00) \
    X(crc_8_sae_j1850, "CRC-8/SAE-J1850", 8, 0x1d, 0xff, false, false, 0xff, 0x4b, 0xc4) \
    X(crc_8_smbus, "CRC-8/SMBUS", 8, 0x07, 0x00, false, false, 0x00, 0xf4, 0x00) \
    X(crc_8_tech_3250, "CRC-8/TECH-3250", 8, 0x1d, 0xff, true, true, 0x00, 0x97, 0x00) \
    X(crc_8_wcdma, "CRC-8/WCDMA", 8, 0x9b, 0x00, true, true, 0x00, 0x25, 0x00) \
    X(crc_10_atm, "CRC-10/ATM", 10, 0x233, 0x000, false, false, 0x000, 0x199, 0x000) \
    X(crc_10_cdma2000, "CRC-10/CDMA2000", 10, 0x3d9, 0x3ff, false, false, 0x000, 0x233, 0x000) \
    X(crc_10_gsm, "CRC-10/GSM", 10, 0x175, 0x000, false, false, 0x3ff, 0x12a, 0x0c6) \
    X(crc_11_flexray, "CRC-11/FLEXRAY", 11, 0x385, 0x01a, false, false, 0x000, 0x5a3, 0x000) \
    X(crc_11_umts, "CRC-11/UMTS", 11, 0x307, 0x000, false, false, 0x000, 0x061, 0x000) \
    X(crc_12_cdma2000, "CRC-12/CDMA2000", 12, 0xf13, 0xfff, false, false, 0x000, 0xd4d, 0x000) \
    X(crc_12_dect, "CRC-12/DECT", 12, 0x80f, 0x000, false, false, 0x000, 0xf5b, 0x000) \
    X(crc_12_gsm, "CRC-12/GSM", 12, 0xd31, 0x000, false, false, 0xfff, 0xb34, 0x178) \
    X(crc_12_umts, "CRC-12/UMTS", 12, 0x80f, 0x000, false, true, 0x000, 0xdaf, 0x000) \
    X(crc_13_bbc, "CRC-13/BBC", 13, 0x1cf5, 0x0000, false, false, 0x0000, 0x04fa, 0x0000) \
    X(crc_14_darc, "CRC-14/DARC", 14, 0x0805, 0x0000, true, true, 0x0000, 0x082d, 0x0000) \
    X(crc_14_gsm, "CRC-14/GSM", 14, 0x202d, 0x0000, false, false, 0x3fff, 0x30ae, 0x031e) \
    X(crc_15_can, "CRC-15/CAN", 15, 0x4599, 0x0000, false, false, 0x0000, 0x059e, 0x0000) \
    X(crc_15_mpt1327, "CRC-15/MPT1327", 15, 0x6815, 0x0000, false, false, 0x0001, 0x2566, 0x6815) \
    X(crc_16_arc, "CRC-16/ARC", 16, 0x8005, 0x0000, true, true, 0x0000, 0xbb3d, 0x0000) \
    X(crc_16_cdma2000, "CRC-16/CDMA2000", 16, 0xc867, 0xffff, false, false, 0x0000, 0x4c06, 0x0000) \
    X(crc_16_cms, "CRC-16/CMS", 16, 0x8005, 0xffff, false, false, 0x0000, 0xaee7, 0x0000) \
    X(crc_16_dds_110, "CRC-16/DDS-110", 16, 0x8005, 0x800d, false, false, 0x0000, 0x9ecf, 0x0000) \
    X(crc_16_dect_r, "CRC-16/DECT-R", 16, 0x0589, 0x0000, false, false, 0x0001, 0x007e, 0x0589) \
    X(crc_16_dect_x, "CRC-16/DECT-X", 16, 0x0589, 0x0000, false, false, 0x0000, 0x007f, 0x0000) \
    X(crc_16_dnp, "CRC-16/DNP", 16, 0x3d65, 0x0000, true, true, 0xffff, 0xea82, 0x66c5) \
    X(crc_16_en_13757, "CRC-16/EN-13757", 16, 0x3d65, 0x0000, false, false, 0xffff, 0xc2b7, 0xa366) \
    X(crc_16_genibus, "CRC-16/GENIBUS", 16, 0x1021, 0xffff, false, false, 0xffff, 0xd64e, 0x1d0f) \
    X(crc_16_gsm, "CRC-16/GSM", 16, 0x1021, 0x0000, false, false, 0xffff, 0xce3c, 0x1d0f) \
    X(crc_16_ibm_3740, "CRC-16/IBM-3740", 16, 0x1021, 0xffff, false, false, 0x0000, 0x29b1, 0x0000) \
    X(crc_16_ibm_sdlc, "CRC-16/IBM-SDLC", 16, 0x1021, 0xffff, true, true, 0xffff, 0x906e, 0xf0b8) \
    X(crc_16_iso_iec_14443_3_a, "CRC-16/ISO-IEC-14443-3-A", 16, 0x1021, 0xc6c6, true, true, 0x0000, 0xbf05, 0x0000) \
    X(crc_16_kermit, "CRC-16/KERMIT", 16, 0x1021, 0x0000, true, true, 0x0000, 0x2189, 0x0000) \
    X(crc_16_lj1200, "CRC-16/LJ1200", 16, 0x6f63, 0x0000, false, false, 0x0000, 0xbdf4, 0x0000) \
    X(crc_16_m17, "CRC-16/M17", 16, 0x5935, 0xffff, false, false, 0x0000, 0x772b, 0x0000) \
    X(crc_16_maxim_dow, "CRC-16/MAXIM-DOW", 16, 0x8005, 0x0000, true, true, 0xffff, 0x44c2, 0xb001) \
    X(crc_16_mcrf4xx, "CRC-16/MCRF4XX", 16, 0x1021, 0xffff, true, true, 0x0000, 0x6f91, 0x0000) \
    X(crc_16_modbus, "CRC-16/MODBUS", 16, 0x8005, 0xffff, true, true, 0x0000, 0x4b37, 0x0000) \
    X(crc_16_nrsc_5, "CRC-16/NRSC-5", 16, 0x080b, 0xffff, true, true, 0x0000, 0xa066, 0x0000) \
    X(crc_16_opensafety_a, "CRC-16/OPENSAFETY-A", 16, 0x5935, 0x0000, false, false, 0x0000, 0x5d38, 0x0000) \
    X(crc_16_opensafety_b, "CRC-16/OPENSAFETY-B", 16, 0x755b, 0x0000, false, false, 0x0000, 0x20fe, 0x0000) \
    X(crc_16_profibus, "CRC-16/PROFIBUS", 16, 0x1dcf, 0xffff, false, false, 0xffff, 0xa819, 0xe394) \
    X(crc_16_riello, "CRC-16/RIELLO", 16, 0x1021, 0xb2aa, true, true, 0x0000, 0x63d0, 0x0000) \
    X(crc_16_spi_fujitsu, "CRC-16/SPI-FUJITSU", 16, 0x1021, 0x1d0f, false, false, 0x0000, 0xe5cc, 0x0000) \
    X(crc_16_t10_dif, "CRC-16/T10-DIF", 16, 0x8bb7, 0x0000, false, false, 0x0000, 0xd0db, 0x0000) \
    X(crc_16_teledisk, "CRC-16/TELEDISK", 16, 0xa097, 0x0000, false, false, 0x0000, 0x0fb3, 0x0000) \
    X(crc_16_tms37157, "CRC-16/TMS37157", 16, 0x1021, 0x89ec, true, true, 0x0000, 0x26b1, 0x0000) \
    X(crc_16_umts, "CRC-16/UMTS", 16, 0x8005, 0x0000, false, false, 0x0000, 0xfee8, 0x0000) \
    X(crc_16_usb, "CRC-16/USB", 16, 0x8005, 0xffff, true, true, 0xffff, 0xb4c8, 0xb001) \
    X(crc_16_xmodem, "CRC-16/XMODEM", 16, 0x1021, 0x0000, false, false, 0x0000, 0x31c3, 0x0000) \
    X(crc_17_can_fd, "CRC-17/CAN-FD", 17, 0x1685b, 0x00000, false, false, 0x00000, 0x04f03, 0x00000) \
    X(crc_21_can_fd, "CRC-21/CAN-FD", 21, 0x102899, 0x000000, false, false, 0x000000, 0x0ed841, 0x000000) \
    X(crc_24_ble, "CRC-24/BLE", 24, 0x00065b, 0x555555, true, true, 0x000000, 0xc25a56, 0x000000) \
    X(crc_24_flexray_a, "CRC-24/FLEXRAY-A", 24, 0x5d6dcb, 0xfedcba, false, false, 0x000000, 0x7979bd, 0x000000) \
    X(crc_24_flexray_b, "CRC-24/FLEXRAY-B", 24, 0x5d6dcb, 0xabcdef, false, false, 0x000000, 0x1f23b8, 0x000000) \
    X(crc_24_interlaken, "CRC-24/INTERLAKEN", 24, 0x328b63, 0xffffff, false, false, 0xffffff, 0xb4f3e6, 0x144e63) \
    X(crc_24_lte_a, "CRC-24/LTE-A", 24, 0x864cfb, 0x000000, false, false, 0x000000, 0xcde703, 0x000000) \
    X(crc_24_lte_b, "CRC-24/LTE-B", 24, 0x800063, 0x000000, false, false, 0x000000, 0x23ef52, 0x000000) \
    X(crc_24_openpgp, "CRC-24/OPENPGP", 24, 0x864cfb, 0xb704ce, false, false, 0x000000, 0x21cf02, 0x000000) \
    X(crc_24_os_9, "CRC-24/OS-9", 24, 0x800063, 0xffffff, false, false, 0xffffff, 0x200fa5, 0x800fe3) \
    X(crc_30_cdma, "CRC-30/CDMA", 30, 0x2030b9c7, 0x3fffffff, false, false, 0x3fffffff, 0x04c34abf, 0x34efa55a) \
    X(crc_31_philips, "CRC-31/PHILIPS", 31, 0x04c11db7, 0x7fffffff, false, false, 0x7fffffff, 0x0ce9e46c, 0x4eaf26f1) \
    X(crc_32_aixm, "CRC-32/AIXM", 32, 0x814141ab, 0x00000000, false, false, 0x00000000, 0x3010bf7f, 0x00000000) \
    X(crc_32_autosar, "CRC-32/AUTOSAR", 32, 0xf4acfb13, 0xffffffff, true, true, 0xffffffff, 0x1697d06a, 0x904cddbf) \
    X(crc_32_base91_d, "CRC-32/BASE91-D", 32, 0xa833982b, 0xffffffff, true, true, 0xffffffff, 0x87315576, 0x45270551) \
    X(crc_32_bzip2, "CRC-32/BZIP2", 32, 0x04c11db7, 0xffffffff, false, false, 0xffffffff, 0xfc891918, 0xc704dd7b) \
    X(crc_32_cd_rom_edc, "CRC-32/CD-ROM-EDC", 32, 0x8001801b, 0x00000000, true, true, 0x00000000, 0x6ec2edc4, 0x00000000) \
    X(crc_32_cksum, "CRC-32/CKSUM", 32, 0x04c11db7, 0x00000000, false, false, 0xffffffff, 0x765e7680, 0xc704dd7b) \
    X(crc_32_iscsi, "CRC-32/ISCSI", 32, 0x1edc6f41, 0xffffffff, true, true, 0xffffffff, 0xe3069283, 0xb798b438) \
    X(crc_32_iso_hdlc, "CRC-32/ISO-HDLC", 32, 0x04c11db7, 0xffffffff, true, true, 0xffffffff, 0xcbf43926, 0xdebb20e3) \
    X(crc_32_jamcrc, "CRC-32/JAMCRC", 32, 0x04c11db7, 0xffffffff, true, true, 0x00000000, 0x340bc6d9, 0x00000000) \
    X(crc_32_mef, "CRC-32/MEF", 32, 0x741b8cd7, 0xffffffff, true, true, 0x00000000, 0xd2c22f51, 0x00000000) \
    X(crc_32_mpeg_2, "CRC-32/MPEG-2", 32, 0x04c11db7, 0xffffffff, false, false, 0x00000000, 0x0376e6e7, 0x00000000) \
    X(crc_32_xfer, "CRC-32/XFER", 32, 0x000000af, 0x00000000, false, false, 0x00000000, 0xbd0be338, 0x00000000) \
    X(crc_40_gsm, "CRC-40/GSM", 40, 0x0004820009, 0x0000000000, false, false, 0xffffffffff, 0xd4164fc646, 0xc4ff8071ff) \
    X(crc_64_ecma_182, "CRC-64/ECMA-182", 64, 0x42f0e1eba9ea3693, 0x0000000000000000, false, false, 0x0000000000000000, 0x6c40df5f0b497347, 0x0000000000000000) \
    X(crc_64_go_iso, "CRC-64/GO-ISO", 64, 0x000000000000001b, 0xffffffffffffffff, true, true, 0xffffffffffffffff, 0xb90956c775a41001, 0x5300000000000000) \
    X(crc_64_ms, "CRC-64/MS", 64, 0x259c84cba6426349, 0xffffffffffffffff, true, true, 0x0000000000000000, 0x75d4b74f024eceea, 0x0000000000000000) \
    X(crc_64_nvme, "CRC-64/NVME", 64, 0xad93d23594c93659, 0xffffffffffffffff, true, true, 0xffffffffffffffff, 0xae8b14860a799888, 0xf310303b2b6f6e42) \
    X(crc_64_redis, "CRC-64/REDIS", 64, 0xad93d23594c935a9, 0x0000000000000000, true, true, 0x0000000000000000, 0xe9c6d914c4b8d9ca, 0x0000000000000000) \
    X(crc_64_we, "CRC-64/WE", 64, 0x42f0e1eba9ea3693, 0xffffffffffffffff, false, false, 0xffffffffffffffff, 0x62ec59e3f1a4f00a, 0xfcacbebd5931a992) \
    X(crc_64_xz, "CRC-64/XZ", 64, 0x42f0e1eba9ea3693, 0xffffffffffffffff, true, true, 0xffffffffffffffff, 0x995dc9bbdf1939fa, 0x49958c9abd7d353f)
// clang-format on

namespace catalogue {

#define TARVO_CRC_PARAMETERS(identifier, name, width, poly, init, refin, refout, xorout, check, residue) \
    inline constexpr crc_parameters identifier{width, poly, init, refin, refout, xorout};
TARVO_CRC_CATALOGUE(TARVO_CRC_PARAMETERS)
#undef TARVO_CRC_PARAMETERS

// One entry of the catalogue as a program can list it.
struct entry {
    const char *name; // as the catalogue writes it: "CRC-32/ISCSI"
    crc_parameters parameters;
    std::uint64_t check, residue;
};

#define TARVO_CRC_ENTRY(identifier, name, width, poly, init, refin, refout, xorout, check, residue) \
    entry{name, identifier, check, residue},
inline constexpr entry entries[] = {TARVO_CRC_CATALOGUE(TARVO_CRC_ENTRY)};
#undef TARVO_CRC_ENTRY

} // namespace catalogue

namespace detail {

constexpr std::uint64_t crc_mask(unsigned width) noexcept
{
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

constexpr std::uint64_t crc_reflect(std::uint64_t value, unsigned bits) noexcept
{
    std::uint64_t reflected = 0;
    for (unsigned bit = 0; bit < bits; ++bit, value >>= 1)
        reflected = (reflected << 1) | (value & 1);
    return reflected;
}

// The compile-time form, a bit at a time from the definition: `reg` is the
// register in its normal orientation (bit w-1 the highest power of x), each
// input bit entering at the top; reflected input takes each byte's bits
// least significant first.
constexpr std::uint64_t crc_bits(const crc_parameters &p, std::string_view bytes, std::uint64_t reg) noexcept
{
    const std::uint64_t mask = crc_mask(p.width);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        for (unsigned i = 0; i < 8; ++i) {
            const unsigned bit = p.refin ? (byte >> i) & 1 : (byte >> (7 - i)) & 1;
            const bool feedback = ((reg >> (p.width - 1)) & 1) != bit;
            reg = (reg << 1) & mask;
            if (feedback)
                reg ^= p.poly;
        }
    }
    return ((p.refout ? crc_reflect(reg, p.width) : reg) ^ p.xorout) & mask;
}

// The register of a finished CRC, for continuing after it.
constexpr std::uint64_t crc_register(const crc_parameters &p, std::uint64_t crc) noexcept
{
    const std::uint64_t value = (crc ^ p.xorout) & crc_mask(p.width);
    return p.refout ? crc_reflect(value, p.width) : value;
}

} // namespace detail

namespace engines {
struct crc_model;
}

// An engine for one CRC: its tables and folding constants, derived from the
// parameters when it is made (some 15 microseconds), and the fastest kernels
// of this CPU for its bit order. It does not change after construction, so
// one engine may serve any number of threads at once. A copy has tables of
// its own (about 17 KiB); a moved-from engine may only be assigned to or
// destroyed.
class TARVO_EXPORT crc_engine {
public:
    // Any parameters of width 1 to 64 (another width ends the program: the
    // library is built without exceptions). Bits of poly, init and xorout
    // above the width are ignored.
    explicit crc_engine(const crc_parameters &parameters);
    crc_engine(const crc_engine &other);
    crc_engine(crc_engine &&other) noexcept;
    crc_engine &operator=(const crc_engine &other);
    crc_engine &operator=(crc_engine &&other) noexcept;
    ~crc_engine();

    const crc_parameters &parameters() const noexcept { return parameters_; }

    // The name of the kernel that runs inputs of 16 bytes or more: the
    // instruction set of a folding kernel, or "portable".
    const char *kernel_name() const noexcept;

    // The CRC of the `size` bytes at `data`. `data` must cover `size`
    // readable bytes; with a size of 0 it is not read and may be null.
    std::uint64_t checksum(const void *data, std::size_t size) const noexcept;

    // The same continuing from `previous`, the finished CRC of the bytes
    // before them: checksum(b, nb, checksum(a, na)) is the CRC of a
    // followed by b. A size of 0 returns `previous` (its low `width` bits).
    std::uint64_t checksum(const void *data, std::size_t size, std::uint64_t previous) const noexcept;

    // The same over a string, and continuing from `previous`: the previous
    // CRC comes first, so that a call checksum(s, s.size()) cannot take the
    // size for it, and fails to compile instead.
    std::uint64_t checksum(std::string_view bytes) const noexcept { return checksum(bytes.data(), bytes.size()); }
    std::uint64_t checksum(std::uint64_t previous, std::string_view bytes) const noexcept
    {
        return checksum(bytes.data(), bytes.size(), previous);
    }
#if __cplusplus >= 202002L
    std::uint64_t checksum(std::span<const std::byte> bytes) const noexcept { return checksum(bytes.data(), bytes.size()); }
    std::uint64_t checksum(std::uint64_t previous, std::span<const std::byte> bytes) const noexcept
    {
        return checksum(bytes.data(), bytes.size(), previous);
    }
#endif

    // The CRC of a piece A followed by a piece B of `length_b` bytes, from
    // crc_a and crc_b, the CRCs of each alone. The time grows with the
    // logarithm of `length_b`.
    std::uint64_t combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) const noexcept;

private:
    crc_parameters parameters_;
    std::uint64_t initial_register_;
    const engines::crc_model *model_;
};

// The CRC of `bytes` with any parameters; in a constant expression it is
// computed a bit at a time:
//   static_assert(tarvo::crc(tarvo::catalogue::crc_16_arc, "123456789") == 0xBB3D);
// At run time each call makes an engine: keep a crc_engine to checksum
// more than once.
constexpr std::uint64_t crc(const crc_parameters &parameters, std::string_view bytes)
{
    if (detail::constant_evaluation())
        return detail::crc_bits(parameters, bytes, parameters.init & detail::crc_mask(parameters.width));
    return crc_engine(parameters).checksum(bytes);
}

// CRC-32C (CRC-32/ISCSI), CRC-64/NVME and CRC-64/XZ, each of the `size`
// bytes at `data`, continuing from `crc`, the CRC of the bytes before them
// (0 for none), as tarvo::crc32 (tarvo/checksum.h). Each returns `crc`
// unchanged for a size of 0. Their _combine forms give the CRC of A
// followed by B from the CRCs of each, in time logarithmic in `length_b`.
TARVO_EXPORT std::uint32_t crc32c(const void *data, std::size_t size, std::uint32_t crc = 0) noexcept;
TARVO_EXPORT std::uint64_t crc64_nvme(const void *data, std::size_t size, std::uint64_t crc = 0) noexcept;
TARVO_EXPORT std::uint64_t crc64_xz(const void *data, std::size_t size, std::uint64_t crc = 0) noexcept;
TARVO_EXPORT std::uint32_t crc32c_combine(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t length_b) noexcept;
TARVO_EXPORT std::uint64_t crc64_nvme_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) noexcept;
TARVO_EXPORT std::uint64_t crc64_xz_combine(std::uint64_t crc_a, std::uint64_t crc_b, std::uint64_t length_b) noexcept;

namespace detail {
// A named CRC over a string, continuing from the finished CRC `crc`: a bit
// at a time from its parameters in a constant expression, else by `run`.
template <typename Value>
constexpr Value named_crc(const crc_parameters &p, Value (*run)(const void *, std::size_t, Value) noexcept, Value crc,
                          std::string_view bytes) noexcept
{
    if (constant_evaluation())
        return static_cast<Value>(crc_bits(p, bytes, crc_register(p, crc)));
    return run(bytes.data(), bytes.size(), crc);
}
} // namespace detail

// The same over a string, usable in constant expressions, and continuing
// from `crc` with the CRC first (see crc_engine::checksum): a call
// crc32c(s, s.size()) does not compile.
constexpr std::uint32_t crc32c(std::uint32_t crc, std::string_view bytes) noexcept
{
    return detail::named_crc<std::uint32_t>(catalogue::crc_32_iscsi, crc32c, crc, bytes);
}
constexpr std::uint64_t crc64_nvme(std::uint64_t crc, std::string_view bytes) noexcept
{
    return detail::named_crc<std::uint64_t>(catalogue::crc_64_nvme, crc64_nvme, crc, bytes);
}
constexpr std::uint64_t crc64_xz(std::uint64_t crc, std::string_view bytes) noexcept
{
    return detail::named_crc<std::uint64_t>(catalogue::crc_64_xz, crc64_xz, crc, bytes);
}
// 0, the CRC of no bytes, as the default of the forms above.
constexpr std::uint32_t crc32c(std::string_view bytes) noexcept { return crc32c(0, bytes); }
constexpr std::uint64_t crc64_nvme(std::string_view bytes) noexcept { return crc64_nvme(0, bytes); }
constexpr std::uint64_t crc64_xz(std::string_view bytes) noexcept { return crc64_xz(0, bytes); }

#if __cplusplus >= 202002L
inline std::uint32_t crc32c(std::span<const std::byte> bytes) noexcept { return crc32c(bytes.data(), bytes.size()); }
inline std::uint32_t crc32c(std::uint32_t crc, std::span<const std::byte> bytes) noexcept
{
    return crc32c(bytes.data(), bytes.size(), crc);
}
inline std::uint64_t crc64_nvme(std::span<const std::byte> bytes) noexcept { return crc64_nvme(bytes.data(), bytes.size()); }
inline std::uint64_t crc64_nvme(std::uint64_t crc, std::span<const std::byte> bytes) noexcept
{
    return crc64_nvme(bytes.data(), bytes.size(), crc);
}
inline std::uint64_t crc64_xz(std::span<const std::byte> bytes) noexcept { return crc64_xz(bytes.data(), bytes.size()); }
inline std::uint64_t crc64_xz(std::uint64_t crc, std::span<const std::byte> bytes) noexcept
{
    return crc64_xz(bytes.data(), bytes.size(), crc);
}
#endif

} // namespace tarvo
