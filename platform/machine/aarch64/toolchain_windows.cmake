# Windows on ARM64. Debian has no mingw-w64 compiler for it: clang builds it for
# aarch64-w64-mingw32 and lld links it, with no C runtime and no libgcc (the
# program needs neither). Windows' headers are the same for every machine, and
# the C++ library's headers the program includes are templates only: both come
# from Debian's x86-64 mingw-w64 (g++-mingw-w64-x86-64-posix). Its programs run
# here under arm64 wine, in an arm64 Debian system that the tests refuse to run
# without (tools/test-systems/wine-arm64/setup.sh makes it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-w64-mingw32)

# SOMMA_CLANG (clang, clang-19, ...): the clang to build with, and the LLVM
# tools of its own version where they are installed.
set(SOMMA_CLANG clang CACHE STRING "clang to build with")
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/clang-target.cmake)
somma_clang_for(${SOMMA_CLANG} ${triple})
get_filename_component(_clang_name ${SOMMA_CLANG} NAME)
string(REGEX REPLACE "^clang" "" _version_suffix ${_clang_name})
foreach(tool ar ranlib dlltool strip)
  string(TOUPPER ${tool} TOOL)
  find_program(CMAKE_${TOOL} NAMES llvm-${tool}${_version_suffix} llvm-${tool} REQUIRED)
endforeach()
# The tests read and change the image with GNU binutils, the line table's
# other reader: those of binutils-multiarch, which know ARM64 PE. (Their
# strip dates the image it writes: a package's is llvm-strip's, which
# leaves the line table in, and the tests' GNU strip's, which takes it out
# with the debug information.)
foreach(tool objdump addr2line nm objcopy)
  string(TOUPPER ${tool} TOOL)
  find_program(CMAKE_${TOOL} ${tool})
endforeach()
find_program(SOMMA_STRIP strip)
execute_process(COMMAND ${CMAKE_OBJDUMP} -i OUTPUT_VARIABLE _formats ERROR_QUIET)
if(NOT _formats MATCHES "pei-aarch64-little")
  set(SOMMA_TEST_TOOLS_MISSING "GNU binutils that read ARM64 PE: install binutils-multiarch")
endif()
find_program(SOMMA_LLD NAMES ld.lld${_version_suffix} ld.lld REQUIRED)
add_link_options(-fuse-ld=${SOMMA_LLD})

file(GLOB _mingw_cxx LIST_DIRECTORIES true /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++)
list(SORT _mingw_cxx COMPARE NATURAL ORDER DESCENDING)
list(GET _mingw_cxx 0 _mingw_cxx)
if(NOT EXISTS /usr/x86_64-w64-mingw32/include/windows.h OR NOT EXISTS ${_mingw_cxx}/array)
  message(FATAL_ERROR "The ARM64 Windows build takes Windows' and the C++ library's headers from Debian's "
                      "x86-64 mingw-w64, which this machine lacks: install g++-mingw-w64-x86-64-posix")
endif()
set(CMAKE_CXX_FLAGS_INIT "-nostdlibinc -isystem ${_mingw_cxx} -isystem ${_mingw_cxx}/x86_64-w64-mingw32 -isystem /usr/x86_64-w64-mingw32/include")
# Nothing links a C runtime: CMake's own trial links would fail.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")
# No C++ library for the machine: the tests that need GoogleTest are not
# built for it.
set(SOMMA_TARGET_HAS_CXX_LIBRARY OFF)

# The tests run its programs under arm64 wine, in the arm64 Debian system that
# tools/test-systems/wine-arm64/setup.sh makes once (its directory as this
# configure found it). Without it they refuse to run.
set(SOMMA_WINE_ARM64_DIR "$ENV{SOMMA_WINE_ARM64_DIR}" CACHE PATH
    "The arm64 system with wine of tools/test-systems/wine-arm64 (empty: wine-arm64 in the tools' cache, SOMMA_CACHE_DIR or the user's somma)")
set(_system ${SOMMA_WINE_ARM64_DIR})
if(NOT _system)
  if(DEFINED ENV{SOMMA_CACHE_DIR} AND NOT "$ENV{SOMMA_CACHE_DIR}" STREQUAL "")
    set(_system $ENV{SOMMA_CACHE_DIR}/wine-arm64)
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(_system $ENV{XDG_CACHE_HOME}/somma/wine-arm64)
  else()
    set(_system $ENV{HOME}/.cache/somma/wine-arm64)
  endif()
endif()
set(SOMMA_WINE_SETUP "run tools/test-systems/binfmt.sh aarch64 tools/test-systems/wine-arm64/setup.sh (as root, or tools/test-systems/wine-arm64/setup.sh where qemu-aarch64 is registered), which makes an arm64 Debian system with wine in ${_system}")
# The system is there once its wine is: setup.sh puts it in place whole.
if(EXISTS ${_system}/root/usr/lib/wine/wine64)
  get_filename_component(_tools ${CMAKE_CURRENT_LIST_DIR}/../../../tools/test-systems/wine-arm64 ABSOLUTE)
  foreach(tool wine wineserver)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-arm64/${tool}
      CONTENT "#!/bin/sh\nSOMMA_WINE_ARM64_DIR='${_system}' SOMMA_WINE_ARM64_SHARE='${CMAKE_BINARY_DIR}' exec '${_tools}/${tool}' \"$@\"\n" @ONLY)
    file(CHMOD ${CMAKE_BINARY_DIR}/wine-arm64/${tool} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-arm64/wine)
  set(SOMMA_WINESERVER ${CMAKE_BINARY_DIR}/wine-arm64/wineserver)
endif()
