#pragma once
// The kernel lists of the processor this build is for, one list per engine,
// best first, without the portable kernels, which the engines append:
// `crc32`, `crc16c` and `adler32` in namespace `architecture`, plain arrays
// of `kernel` (dispatch.h), beside the CRC families' lists; and the
// description of this processor, `cpu`, with its probe `this_cpu()`, which
// the kernels' checks read. The engines name no instruction set.
//
// Each architecture folder has one page, <folder>/cpu.h, with its probes,
// its kernels' entry points and these lists. checksum/CMakeLists.txt picks
// the folder by processor and names its page in TARVO_CPU_PAGE: this
// include is the one place where the shared code reaches into a folder.
#include TARVO_CPU_PAGE
