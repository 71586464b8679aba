# Cross build for 32-bit ARM, little-endian with hard float (Debian's armhf:
# ARMv7-A, Thumb-2 and VFPv3-D16, no NEON assumed).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(target_triple arm-linux-gnueabihf)
set(target_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
