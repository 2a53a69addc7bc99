# Linux on i686, with Debian's i686-linux-gnu cross compilers. Its programs
# run natively where the kernel runs 32-bit x86 code, under qemu-i386
# elsewhere (cmake/i386_route.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SOMMA_DEBIAN_TRIPLE i686-linux-gnu)
set(SOMMA_QEMU_MACHINE i386)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/linux-cross.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/i386_route.cmake)
if(SOMMA_I386_ROUTE STREQUAL "wow64")
  message(FATAL_ERROR "SOMMA_I386_ROUTE=wow64 is a route of wine's, for the win32 build: Linux's are native and qemu")
endif()
if(SOMMA_I386_RUNS STREQUAL "native")
  unset(CMAKE_CROSSCOMPILING_EMULATOR)
endif()
