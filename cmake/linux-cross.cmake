# Cross build for Linux on another machine with Debian's cross compilers and
# binutils, for the processor that the including toolchain file sets. Its
# programs run here under qemu-user; the program and the tests are static.
set(CMAKE_SYSTEM_NAME Linux)
set(triple ${SOMMA_DEBIAN_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/clang-target.cmake)
# SOMMA_CLANG (clang, clang-19, ...) builds with clang for the machine
# instead, with the cross compilers' libraries and the machine's binutils.
set(SOMMA_CLANG "" CACHE STRING "clang to build with for the target machine, instead of its GNU cross compilers")
if(SOMMA_CLANG)
  somma_clang_for(${SOMMA_CLANG} ${triple})
  foreach(tool ar ranlib objcopy objdump strip addr2line nm)
    string(TOUPPER ${tool} TOOL)
    find_program(CMAKE_${TOOL} ${triple}-${tool} REQUIRED)
  endforeach()
else()
  set(CMAKE_C_COMPILER ${triple}-gcc)
  set(CMAKE_CXX_COMPILER ${triple}-g++)
  set(CMAKE_ASM_COMPILER ${triple}-gcc)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# qemu-user-static (Debian 12) or qemu-user (13 on) installs it, with or
# without the suffix.
find_program(SOMMA_QEMU NAMES qemu-${SOMMA_QEMU_MACHINE}-static qemu-${SOMMA_QEMU_MACHINE})
if(SOMMA_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_QEMU})
endif()
