#pragma once
// The kernel lists of the processor this build is for, one list per engine,
// best first and ending with the engine's portable kernel: `crc32`,
// `crc16c` and `adler32` in namespace `architecture`, plain arrays of
// `kernel` (dispatch.h); the engines name no instruction set.
//
// Each architecture folder has one page, <folder>/cpu.h, with its probes,
// its kernels' entry points and these lists. checksum/CMakeLists.txt picks
// the folder by processor and names its page in TARVO_CPU_PAGE: this
// include is the one place where the shared code reaches into a folder.
#include TARVO_CPU_PAGE
