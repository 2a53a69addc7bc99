# A release: the program and its packages are the same bytes from any build
# of one commit (built twice here, natively in Release too), and each
# package holds what a user installs. Sanitizer builds are no release.
if(SOMMA_SANITIZE)
  return()
endif()

set(_release_emulator "")
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 _release_emulator)
endif()
# The copies build with this build's compilers.
set(_build_args -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_ASM_COMPILER=${CMAKE_ASM_COMPILER})
if(CMAKE_TOOLCHAIN_FILE)
  set(_build_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
  if(SOMMA_CLANG)
    list(APPEND _build_args -DSOMMA_CLANG=${SOMMA_CLANG})
  endif()
endif()
# The build's own type, and natively Release too: a Release build differs
# only in its flags, the same on every machine, and a cross build would
# build the program twice more for nothing new.
set(_build_types ${CMAKE_BUILD_TYPE})
if(NOT CMAKE_CROSSCOMPILING)
  list(APPEND _build_types Release)
endif()
list(REMOVE_DUPLICATES _build_types)
add_test(NAME release.reproducible
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_reproducible.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/reproducible ${SOMMA_STABWRITER_TOOL}
          "${_build_types}" ${_build_args})
set_tests_properties(release.reproducible PROPERTIES TIMEOUT 900)

if(WIN32)
  set(_system windows)
else()
  set(_system linux)
endif()
add_test(NAME release.packages
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/packages
          -DPROGRAM=$<TARGET_FILE_NAME:somma> -DVERSION=${PROJECT_VERSION} -DSYSTEM=${_system}
          -DMACHINE=${SOMMA_PACKAGE_MACHINE} -DARCHITECTURE=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
          -DEMULATOR=${_release_emulator} -P ${CMAKE_CURRENT_LIST_DIR}/check_packages.cmake)
set_tests_properties(release.packages PROPERTIES TIMEOUT 300)
