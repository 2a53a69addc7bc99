# Linux on LoongArch, with Debian's loongarch64-linux-gnu cross compilers (Debian 13 on); run under qemu-loongarch64.
set(CMAKE_SYSTEM_PROCESSOR loongarch64)
set(SOMMA_DEBIAN_TRIPLE loongarch64-linux-gnu)
set(SOMMA_QEMU_MACHINE loongarch64)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linux-cross.cmake)
