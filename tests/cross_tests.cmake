# In a cross build the end-to-end tests are built for the build machine and
# run the program under the emulator. Without one (a target this machine
# cannot run) only the image is inspected.
include(ExternalProject)

set(_e2e_dir ${CMAKE_BINARY_DIR}/e2e-host)
ExternalProject_Add(e2e_host
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/e2e
  BINARY_DIR ${_e2e_dir}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_BUILD_TYPE=Release
             -DSOMMA_EXE=$<TARGET_FILE:somma> -DSOMMA_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
             -DSOMMA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
             -DSOMMA_OBJCOPY=${CMAKE_OBJCOPY} -DSOMMA_OBJDUMP=${CMAKE_OBJDUMP} -DSOMMA_STRIP=${CMAKE_STRIP}
             -DSOMMA_ADDR2LINE=${CMAKE_ADDR2LINE} -DSOMMA_NM=${CMAKE_NM}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${_e2e_dir}/e2e_tests)

# The installed program, plain and stripped, keeps its line table.
add_test(NAME install.names_lines
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/installed
          -DPROGRAM=$<TARGET_FILE_NAME:somma> -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
          -DINSPECT_ONLY=$<NOT:$<BOOL:${CMAKE_CROSSCOMPILING_EMULATOR}>> -DOBJDUMP=${CMAKE_OBJDUMP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/check_install.cmake)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME e2e.image COMMAND ${_e2e_dir}/e2e_tests --gtest_filter=Image.*)
  return()
endif()

# One persistent wineserver, in a prefix of this build, for the whole run.
find_program(SOMMA_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
set(_wine_env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all)
# Their output goes nowhere: what they leave running must not hold the
# test's pipes open.
add_test(NAME wine.start
  COMMAND sh -c "mkdir -p ${CMAKE_BINARY_DIR}/wineprefix && ${SOMMA_WINESERVER} -p </dev/null >/dev/null 2>&1 && ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init </dev/null >/dev/null 2>&1")
add_test(NAME wine.stop COMMAND sh -c "${SOMMA_WINESERVER} -k || true")
# The terminal tests first: once other wine programs have run, wine's console
# on a fresh terminal drops the first keys typed.
add_test(NAME e2e.terminal COMMAND ${_e2e_dir}/e2e_tests --gtest_filter=Terminal.*)
add_test(NAME e2e COMMAND ${_e2e_dir}/e2e_tests --gtest_filter=-Terminal.*)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${_wine_env}" TIMEOUT 300)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${_wine_env}")
set_tests_properties(e2e.terminal e2e PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${_wine_env}" TIMEOUT 900)
set_tests_properties(e2e PROPERTIES DEPENDS e2e.terminal)
set_tests_properties(install.names_lines PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${_wine_env}" DEPENDS e2e.terminal)
