# The host's own x86-64 build, with every test executable and every program
# the tests start run under qemu-x86_64 (package qemu-user). qemu-user reads
# the processor model from QEMU_CPU, so one build is tested on older CPUs
# than this one: each level must choose a kernel its CPU has and give the
# same results. The emulator reaches the program tests' children through
# tests/CMakeLists.txt (TARVO_TEST_EMULATOR).
find_program(TARVO_QEMU qemu-x86_64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVO_QEMU})
