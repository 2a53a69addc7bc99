# Windows x86-64; its programs run here under wine64: Debian's wine64, or
# the one wine loader of wine 11 on, which runs 64-bit programs too.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/mingw-w64.cmake)
find_program(SOMMA_WINE64 NAMES wine64 wine PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SOMMA_WINE64})
