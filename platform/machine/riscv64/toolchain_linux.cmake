# Linux on riscv64, with Debian's riscv64-linux-gnu cross compilers; run under qemu-riscv64.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(SOMMA_DEBIAN_TRIPLE riscv64-linux-gnu)
set(SOMMA_QEMU_MACHINE riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linux-cross.cmake)
