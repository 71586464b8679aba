# Cross build for 64-bit RISC-V (RV64GC, the baseline of the distributions).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(target_triple riscv64-linux-gnu)
set(target_qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
