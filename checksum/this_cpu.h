#pragma once
// The kernel lists of the processor this build is for, best first, without
// the portable kernels, which the engines append (kernels.cpp), in
// namespace `architecture`: `crc_reflected` and `crc_normal`, the CRC
// families' kernels (crc_family.h), which every CRC runs, the program's
// too; `adler32`, plain `kernel`s (dispatch.h); and, where a folder has
// units of CRC-32's own instructions, `crc32_beside_folding` (with the
// folding) and `crc32_instructions` (alone), and of CRC-32C's,
// `crc32c_beside_folding` and `crc32c_instructions`. Beside them the
// description of this processor, `cpu`, with its probe `this_cpu()`, which
// the kernels' checks read. The engines name no instruction set.
//
// Each architecture folder has one page, <folder>/cpu.h, with its probes,
// its kernels' entry points and these lists. checksum/CMakeLists.txt picks
// the folder by processor and names its page in TARVO_CPU_PAGE: this
// include is the one place where the shared code reaches into a folder.
#include TARVO_CPU_PAGE

#include <cerrno>

namespace tarvo::engines {

// This CPU described for a choice of kernels, which runs inside its
// caller's call (a read loop may look at errno after it): errno as it was,
// whatever the probes set (riscv_hwprobe failing with ENOSYS, getauxval
// asked for an entry the system does not give).
inline cpu this_cpu_keeping_errno()
{
    const int saved = errno;
    const cpu c = this_cpu();
    errno = saved;
    return c;
}

} // namespace tarvo::engines
