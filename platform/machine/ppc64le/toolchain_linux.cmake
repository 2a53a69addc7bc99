# Linux on POWER, little-endian (ppc64le), with Debian's powerpc64le-linux-gnu
# cross compilers; run under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(SOMMA_DEBIAN_TRIPLE powerpc64le-linux-gnu)
set(SOMMA_QEMU_MACHINE ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linux-cross.cmake)
