# Windows i686, the 32-bit target. Its programs run here under wine32, once
# tools/wine32/setup-machine.sh has prepared the machine: natively where the
# kernel runs 32-bit x86 code, on qemu-i386 elsewhere, where wine32 needs
# the preloaded fixes of tools/wine32 (cmake/i386_route.cmake). Only the
# tests need wine; they refuse to run without it.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/mingw-w64.cmake)
# wine32's own loader: the wine of the 32-bit package, not the wrapper that
# picks one.
find_program(SOMMA_WINE32 wine PATHS /usr/lib/wine /usr/lib/i386-linux-gnu/wine NO_DEFAULT_PATH)
set(SOMMA_WINE_SETUP "run tools/wine32/setup-machine.sh as root")
if(SOMMA_WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_WINE32})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/i386_route.cmake)
if(SOMMA_I386_RUNS STREQUAL "qemu")
  set(SOMMA_WINE32_FIXES ON)
endif()
