# Cross build for s390x, a big-endian 64-bit target, with Debian's
# g++-s390x-linux-gnu. Test programs run under qemu-user (package qemu-user):
# CTest starts every test executable through CMAKE_CROSSCOMPILING_EMULATOR,
# and the program tests start their children through it as well, since
# binfmt_misc may not be registered (as in most containers).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(target_triple s390x-linux-gnu)
set(CMAKE_C_COMPILER ${target_triple}-gcc)
set(CMAKE_CXX_COMPILER ${target_triple}-g++)

# Libraries and headers of the target live under /usr/s390x-linux-gnu; the
# emulator takes its dynamic loader and libraries from there too.
set(target_root /usr/${target_triple})
set(CMAKE_FIND_ROOT_PATH ${target_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TARVO_QEMU_S390X qemu-s390x REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVO_QEMU_S390X} -L ${target_root})
