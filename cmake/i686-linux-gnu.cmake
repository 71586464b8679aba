# Cross build for 32-bit x86 (i686).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(target_triple i686-linux-gnu)
set(target_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
