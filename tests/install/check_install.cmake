# Installs the build into a fresh prefix, plain and stripped, and checks that
# the installed program still names its lines and that the manual page is
# there. EMULATOR runs a program this machine cannot. With SOURCE_DIR, the
# same again for packagers: a staging directory (DESTDIR), and a build whose
# program directory is absolute (configured here, with the prebuilt
# line-table tool STABWRITER).

include(${CMAKE_CURRENT_LIST_DIR}/../shared/named_line.cmake)

# Checks what `cmake --install BUILD ARGS...` put at `program` and `manual`.
function(check_installed what build program manual)
  file(REMOVE_RECURSE ${PREFIX}${what})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} ${ARGN} RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "install ${what}: cmake --install failed")
  endif()
  foreach(file ${program} ${manual})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "install ${what}: ${file} is missing")
    endif()
  endforeach()
  require_named_line(${program} ${PREFIX}-input "installed ${what}")
endfunction()

# Windows: a program folder with the manual as text.
if(PROGRAM MATCHES "\\.exe$")
  set(bin "")
  set(manual somma.txt)
else()
  set(bin bin/)
  set(manual share/man/man1/somma.1.gz)
endif()
foreach(strip "" "--strip")
  check_installed("${strip}" ${BUILD_DIR} ${PREFIX}${strip}/${bin}${PROGRAM} ${PREFIX}${strip}/${manual}
                  --prefix ${PREFIX}${strip} ${strip})
endforeach()
if(NOT SOURCE_DIR)
  return()
endif()

set(ENV{DESTDIR} ${PREFIX}-staged)
check_installed(-staged ${BUILD_DIR} ${PREFIX}-staged/usr/bin/${PROGRAM} ${PREFIX}-staged/usr/${manual}
                --prefix /usr)

set(build ${PREFIX}-absolute-build)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -DCMAKE_INSTALL_BINDIR=/opt/somma/bin
                        -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DSOMMA_STABWRITER=${STABWRITER}
                        -DSOMMA_TESTS=OFF -DSOMMA_BENCHMARKS=OFF
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(NOT failed)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE failed OUTPUT_QUIET)
endif()
if(failed)
  message(FATAL_ERROR "the build with an absolute program directory failed")
endif()
set(ENV{DESTDIR} ${PREFIX}-absolute)
check_installed(-absolute ${build} ${PREFIX}-absolute/opt/somma/bin/${PROGRAM}
                ${PREFIX}-absolute/usr/${manual} --prefix /usr)
