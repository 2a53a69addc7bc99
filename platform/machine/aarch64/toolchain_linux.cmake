# Linux on aarch64, with Debian's aarch64-linux-gnu cross compilers; run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SOMMA_DEBIAN_TRIPLE aarch64-linux-gnu)
set(SOMMA_QEMU_MACHINE aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linux-cross.cmake)
