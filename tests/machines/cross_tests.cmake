# In a cross build the end-to-end tests are built for the build machine and
# run the program under an emulator: the Windows program under wine (wine64
# for x86-64, wine32 on qemu-i386 user-mode emulation for i686), a Linux
# program of another machine under qemu-user. Without the emulator they
# refuse to run, rather than pass by skipping.
include(ExternalProject)

# Linux i686 where the kernel runs 32-bit x86 code needs none.
set(_runs_natively OFF)
if(NOT WIN32 AND SOMMA_I386_RUNS STREQUAL "native")
  set(_runs_natively ON)
endif()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND NOT _runs_natively)
  if(WIN32)
    message(FATAL_ERROR "The ${CMAKE_SYSTEM_PROCESSOR} build's tests run the program under wine, which this "
                        "machine lacks: ${SOMMA_WINE_SETUP}; or configure with -DSOMMA_TESTS=OFF")
  endif()
  message(FATAL_ERROR "The ${CMAKE_SYSTEM_PROCESSOR} build's tests run under qemu-user, which this machine lacks: "
                      "install qemu-user; or configure with -DSOMMA_TESTS=OFF")
endif()
if(SOMMA_TEST_TOOLS_MISSING)
  message(FATAL_ERROR "The ${CMAKE_SYSTEM_PROCESSOR} build's tests read its images with tools this machine "
                      "lacks: ${SOMMA_TEST_TOOLS_MISSING}; or configure with -DSOMMA_TESTS=OFF")
endif()
# The program is static everywhere: the emulator's program alone runs it,
# without any options the emulator setting may carry.
set(_program_emulator "")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 _program_emulator)
endif()

if(SOMMA_I386_RUNS)
  # How 32-bit x86 programs ran, said by a test that fails where the build
  # leaves a route of this machine unused.
  if(SOMMA_I386_RUNS STREQUAL "native")
    message(STATUS "32-bit x86 programs run natively: the kernel runs them itself")
  elseif(SOMMA_I386_RUNS STREQUAL "wow64")
    message(STATUS "32-bit Windows programs run in wine's WoW64 mode: no 32-bit x86 program runs")
  else()
    message(STATUS "32-bit x86 programs run under qemu-i386 (SOMMA_I386_ROUTE ${SOMMA_I386_ROUTE})")
  endif()
  set(_qemu_i386 "")
  if(NOT WIN32)
    set(_qemu_i386 ${_program_emulator})
  endif()
  add_test(NAME route.i386
    COMMAND ${CMAKE_COMMAND} -DPROBE=${SOMMA_I386_PROBE} -DRUNS=${SOMMA_I386_RUNS} -DCHOSEN=${SOMMA_I386_ROUTE}
            -DQEMU=${_qemu_i386} -DWOW64=${SOMMA_WINE_HAS_WOW64} -DLOADER=${_program_emulator}
            -P ${CMAKE_CURRENT_LIST_DIR}/check_i386_route.cmake)
endif()

set(_e2e_dir ${CMAKE_BINARY_DIR}/e2e-host)
ExternalProject_Add(e2e_host
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../e2e
  BINARY_DIR ${_e2e_dir}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_BUILD_TYPE=Release
             -DSOMMA_EXE=$<TARGET_FILE:somma> -DSOMMA_EMULATOR=${_program_emulator}
             -DSOMMA_PROGRAM_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DSOMMA_SOURCE_NAME_PREFIX=${SOMMA_SOURCE_NAME_PREFIX}
             -DSOMMA_OBJCOPY=${SOMMA_OBJCOPY} -DSOMMA_OBJDUMP=${SOMMA_OBJDUMP} -DSOMMA_STRIP=${SOMMA_STRIP}
             -DSOMMA_ADDR2LINE=${SOMMA_ADDR2LINE} -DSOMMA_NM=${SOMMA_NM}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${_e2e_dir}/e2e_tests)

# The installed program, plain and stripped, keeps its line table.
add_test(NAME install.names_lines
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/installed
          -DPROGRAM=$<TARGET_FILE_NAME:somma> -DEMULATOR=${_program_emulator}
          -P ${CMAKE_CURRENT_LIST_DIR}/../install/check_install.cmake)

if(NOT WIN32)
  # Linux on another machine under qemu-user: the unit suite, the backend
  # and the word-at-a-time blank skipping on the machine, the whole
  # end-to-end suite.
  add_test(NAME unit COMMAND unit_tests)
  add_test(NAME unit.linux_backend COMMAND linux_backend_tests)
  add_test(NAME e2e COMMAND ${_e2e_dir}/e2e_tests)
  set_tests_properties(unit unit.linux_backend PROPERTIES TIMEOUT 600)
  set_tests_properties(e2e PROPERTIES TIMEOUT 900)
  return()
endif()

# One persistent wineserver, in a prefix of this build, for the whole run:
# wine64's native server, which serves wine32 too, or else wine32's own,
# which runs under qemu-i386 (Debian 12 names it wineserver32, later
# releases keep it in the i386 directory).
find_program(SOMMA_WINESERVER NAMES wineserver64 wineserver wineserver32
  PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib/i386-linux-gnu/wine REQUIRED)
# No debugger is started for a program that crashes: the test fails at once
# instead of waiting for one.
set(_wine_disabled winedbg.exe)
set(_wine32_on_qemu OFF)
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND SOMMA_I386_RUNS STREQUAL "qemu")
  set(_wine32_on_qemu ON)
endif()
if(_wine32_on_qemu)
  # Under qemu-i386 wine's many-threaded helpers (the desktop, the device
  # drivers' hosts, plug and play, the network service host) crash now and
  # then; one started again by a test's program keeps that test's pipes
  # open, and the test hangs. A console program needs none of them: only
  # the service manager is left running.
  list(APPEND _wine_disabled explorer.exe winemenubuilder.exe winedevice.exe plugplay.exe svchost.exe)
endif()
list(JOIN _wine_disabled "," _wine_disabled)
set(_wine_env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=${_wine_disabled}=d)
set(_wine_needs "")
# A prefix of its own kind for wine32; WoW64 runs in a 64-bit one.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT SOMMA_I386_RUNS STREQUAL "wow64")
  list(APPEND _wine_env WINEARCH=win32)
endif()
if(SOMMA_WINE32_FIXES)
  # wine32 under qemu-i386 starts in a fraction of a second, and its threads
  # survive their page faults, only with the preloaded fixes of
  # tools/test-systems/wine32 ("$LIB": the empty 64-bit library of the same name
  # reaches the 64-bit processes). They are shown to work first.
  set(_wine32_dir ${CMAKE_BINARY_DIR}/wine32-setup)
  ExternalProject_Add(wine32_setup
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/test-systems/wine32
    BINARY_DIR ${_wine32_dir}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=i686-linux-gnu-gcc -DHOST_CC=cc
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${_wine32_dir}/check_fixes)
  list(APPEND _wine_env "LD_PRELOAD=${_wine32_dir}/$LIB/libqemu_i386_fixes.so")
  add_test(NAME wine32.qemu_fixes COMMAND ${_wine32_dir}/check_fixes)
  set_tests_properties(wine32.qemu_fixes PROPERTIES FIXTURES_SETUP wine32_fix ENVIRONMENT "${_wine_env}")
  set(_wine_needs wine32_fix)
endif()
# Their output goes nowhere: what they leave running must not hold the
# test's pipes open.
add_test(NAME wine.start
  COMMAND sh -c "mkdir -p ${CMAKE_BINARY_DIR}/wineprefix && ${SOMMA_WINESERVER} -p </dev/null >/dev/null 2>&1 && ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init </dev/null >/dev/null 2>&1")
add_test(NAME wine.stop COMMAND sh -c "${SOMMA_WINESERVER} -k || true")
# The unit tests, under wine: the fake backend's suite, and the Win32 backend
# on real handles.
set(_after_terminal e2e install.names_lines release.packages)
if(SOMMA_TARGET_HAS_CXX_LIBRARY)
  add_executable(win32_backend_tests unit/win32_backend_test.cpp ${PROJECT_SOURCE_DIR}/platform/win32/platform_win32.cpp)
  target_include_directories(win32_backend_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(win32_backend_tests PRIVATE GTest::gtest_main)
  add_test(NAME unit COMMAND unit_tests)
  add_test(NAME unit.win32_backend COMMAND win32_backend_tests)
  set_tests_properties(unit unit.win32_backend PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${_wine_env}" TIMEOUT 600)
  set_tests_properties(table.every_address PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${_wine_env}")
  list(APPEND _after_terminal unit unit.win32_backend table.every_address)
endif()

# The terminal tests first: once other wine programs have run, wine's console
# on a fresh terminal drops the first keys typed.
add_test(NAME e2e.terminal COMMAND ${_e2e_dir}/e2e_tests --gtest_filter=Terminal.*)
add_test(NAME e2e COMMAND ${_e2e_dir}/e2e_tests --gtest_filter=-Terminal.*)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine FIXTURES_REQUIRED "${_wine_needs}"
                                           ENVIRONMENT "${_wine_env}" TIMEOUT 300)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${_wine_env}")
set_tests_properties(e2e.terminal e2e PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${_wine_env}" TIMEOUT 900)
set_tests_properties(install.names_lines release.packages PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${_wine_env}" TIMEOUT 300)
set_tests_properties(${_after_terminal} PROPERTIES DEPENDS e2e.terminal)
if(_wine32_on_qemu)
  # One at a time: wine32's helpers under qemu-i386 are the least steady.
  set_tests_properties(${_after_terminal} e2e.terminal PROPERTIES RUN_SERIAL TRUE)
endif()
