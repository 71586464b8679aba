# Cross build for s390x, a big-endian 64-bit target.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(target_triple s390x-linux-gnu)
set(target_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
