# Linux on IBM Z (s390x, big-endian), with Debian's s390x-linux-gnu cross
# compilers; run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(SOMMA_DEBIAN_TRIPLE s390x-linux-gnu)
set(SOMMA_QEMU_MACHINE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linux-cross.cmake)
