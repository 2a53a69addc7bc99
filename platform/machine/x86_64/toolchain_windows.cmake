# Windows x86-64; its programs run here under wine64: Debian's wine64, or
# the one wine loader of wine 11 on, which runs 64-bit programs too. Only
# the tests need wine; they refuse to run without it.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/mingw-w64.cmake)
find_program(SOMMA_WINE64 NAMES wine64 wine PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine)
set(SOMMA_WINE_SETUP "install wine64")
if(SOMMA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_WINE64})
endif()
# Where wine32 is installed too, wine64 gives a new prefix a 32-bit half. On a
# kernel without 32-bit x86 code it is set up under qemu-i386: in seconds with
# tools/test-systems/wine32's fixes preloaded, in minutes without. They are
# built with the i686 cross compiler, which the set-up that installs wine32
# there brings.
find_program(SOMMA_WINE32 wine PATHS /usr/lib/wine /usr/lib/i386-linux-gnu/wine NO_DEFAULT_PATH)
if(SOMMA_WINE32 AND NOT SOMMA_WINE32 STREQUAL SOMMA_WINE64)
  include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/i386_route.cmake)
  find_program(SOMMA_I686_CC i686-linux-gnu-gcc)
  if(SOMMA_I386_RUNS STREQUAL "qemu" AND SOMMA_I686_CC)
    set(SOMMA_WINE32_FIXES ON)
  endif()
endif()
