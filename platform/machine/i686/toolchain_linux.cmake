# Linux on i686, with Debian's i686-linux-gnu cross compilers; run under qemu-i386.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SOMMA_DEBIAN_TRIPLE i686-linux-gnu)
set(SOMMA_QEMU_MACHINE i386)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linux-cross.cmake)
