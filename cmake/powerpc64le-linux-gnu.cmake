# Cross build for little-endian 64-bit POWER (ppc64el, POWER8 and later).
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(target_triple powerpc64le-linux-gnu)
set(target_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
