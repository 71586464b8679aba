# Shared part of the cross toolchains (cmake/<triple>.cmake), for Debian's
# g++-<triple> packages. Each of those files sets CMAKE_SYSTEM_PROCESSOR,
# target_triple and target_qemu, then includes this one.
#
# Test programs run under qemu-user (package qemu-user): CTest starts every
# test executable through CMAKE_CROSSCOMPILING_EMULATOR, and the program
# tests start their children through it as well, since binfmt_misc may not be
# registered (as in most containers). qemu-user reads QEMU_CPU from the
# environment, so one build can be tested on several CPU models.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${target_triple}-gcc)
set(CMAKE_CXX_COMPILER ${target_triple}-g++)

# Libraries and headers of the target live under /usr/<triple>; the emulator
# takes its dynamic loader and libraries from there too.
set(target_root /usr/${target_triple})
set(CMAKE_FIND_ROOT_PATH ${target_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's loader would otherwise search the host's ld.so.cache, which
# can list libraries of the same architecture from another glibc build
# (Debian's libc6-i386 in /lib32 for i686): a loader and a libc of two builds
# do not fit together, and fork() then never returns in the child.
find_program(TARVO_QEMU ${target_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVO_QEMU} -L ${target_root} -E LD_LIBRARY_PATH=${target_root}/lib)
