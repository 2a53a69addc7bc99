# Windows i686, the 32-bit target. Its programs run here under wine32 on
# qemu-i386 user-mode emulation, once tools/wine32/setup-machine.sh has
# prepared the machine; the tests refuse to run without it.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/mingw-w64.cmake)
# wine32's own loader: the wine of the 32-bit package, not the wrapper that
# picks one.
find_program(SOMMA_WINE32 wine PATHS /usr/lib/wine /usr/lib/i386-linux-gnu/wine NO_DEFAULT_PATH)
set(SOMMA_WINE_SETUP "run tools/wine32/setup-machine.sh as root")
if(SOMMA_WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_WINE32})
endif()
set(SOMMA_WINE32_FIXES ON)
