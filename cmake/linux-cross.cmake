# Cross build for Linux on another machine with Debian's cross compilers and
# binutils, for the processor that the including toolchain file sets. Its
# programs run here under qemu-user; the program and the tests are static.
set(CMAKE_SYSTEM_NAME Linux)
set(triple ${SOMMA_DEBIAN_TRIPLE})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_ASM_COMPILER ${triple}-gcc)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(SOMMA_QEMU qemu-${SOMMA_QEMU_MACHINE}-static)
if(SOMMA_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_QEMU})
endif()
