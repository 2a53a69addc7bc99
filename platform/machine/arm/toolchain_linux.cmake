# Linux on 32-bit ARM (Debian's armhf: ARMv7, hard float), with Debian's
# arm-linux-gnueabihf cross compilers; run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(SOMMA_DEBIAN_TRIPLE arm-linux-gnueabihf)
set(SOMMA_QEMU_MACHINE arm)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linux-cross.cmake)
