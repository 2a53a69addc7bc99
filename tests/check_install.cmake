# Installs the build into a fresh prefix, plain and stripped, and checks that
# the installed program still names its lines and that the manual page is
# there. EMULATOR runs a program this machine cannot; with INSPECT_ONLY (a
# program nothing here can run) the installed image is only checked for its
# table, with OBJDUMP.
foreach(strip "" "--strip")
  set(prefix ${PREFIX}${strip})
  file(REMOVE_RECURSE ${prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${strip}
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "cmake --install ${strip} failed")
  endif()
  foreach(file bin/${PROGRAM} share/man/man1/somma.1)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "install ${strip}: ${file} is missing")
    endif()
  endforeach()
  if(INSPECT_ONLY)
    execute_process(COMMAND ${OBJDUMP} -h ${prefix}/bin/${PROGRAM} OUTPUT_VARIABLE sections)
    if(NOT sections MATCHES " \\.stab " OR NOT sections MATCHES " \\.stabstr ")
      message(FATAL_ERROR "installed ${strip}: no line table in\n${sections}")
    endif()
    continue()
  endif()
  file(WRITE ${prefix}/input "abc\r\n")
  execute_process(COMMAND ${EMULATOR} ${prefix}/bin/${PROGRAM} INPUT_FILE ${prefix}/input
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 106 OR NOT out MATCHES "  \\$[0-9A-F]+  main,  line 38 of somma\\.cpp")
    message(FATAL_ERROR "installed ${strip}: status ${status}, report:\n${out}")
  endif()
endforeach()
