# Windows i686, the 32-bit target. Its programs run here under wine, once
# tools/test-systems/wine32/setup-machine.sh has prepared the machine, the first
# way of these that the machine has (cmake/i386_route.cmake): wine32 natively
# where the kernel runs 32-bit x86 code; the 64-bit wine in its WoW64 mode where
# the distribution's wine has it (unstable's), with no 32-bit ELF program at
# all; wine32 on qemu-i386, with the preloaded fixes of
# tools/test-systems/wine32. Only the tests need wine; they refuse to run
# without it.
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/mingw-w64.cmake)
set(SOMMA_WINE_SETUP "run tools/test-systems/wine32/setup-machine.sh as root")
# wine32's own loader: the wine of the 32-bit package, not the wrapper that
# picks one.
find_program(SOMMA_WINE32 wine PATHS /usr/lib/wine /usr/lib/i386-linux-gnu/wine NO_DEFAULT_PATH)
# The 64-bit loader, where the 32-bit half of Windows stands beside its own.
find_program(SOMMA_WINE_WOW64 wine PATHS /usr/lib/x86_64-linux-gnu/wine NO_DEFAULT_PATH)
set(SOMMA_WINE_HAS_WOW64 OFF)
if(SOMMA_WINE_WOW64 AND EXISTS /usr/lib/x86_64-linux-gnu/wine/i386-windows/ntdll.dll)
  set(SOMMA_WINE_HAS_WOW64 ON)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/i386_route.cmake)
if(SOMMA_I386_ROUTE STREQUAL "wow64" OR
   (SOMMA_I386_ROUTE STREQUAL "auto" AND SOMMA_WINE_HAS_WOW64 AND NOT (SOMMA_WINE32 AND SOMMA_I386_RUNS STREQUAL "native")))
  set(SOMMA_I386_RUNS wow64)
  if(SOMMA_WINE_WOW64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_WINE_WOW64})
  endif()
elseif(SOMMA_WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_WINE32})
  if(SOMMA_I386_RUNS STREQUAL "qemu")
    set(SOMMA_WINE32_FIXES ON)
  endif()
endif()
