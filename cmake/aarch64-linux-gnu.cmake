# Cross build for 64-bit ARM (ARMv8-A and later).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(target_triple aarch64-linux-gnu)
set(target_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
