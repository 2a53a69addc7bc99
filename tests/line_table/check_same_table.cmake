# The line-table tool TOOL, built against another LLVM, writes for PROGRAM the
# same table as the build's own tool wrote into TABLE (its stab and stabstr).
#
#   cmake -DTOOL=... -DPROGRAM=... -DSOURCE=... -DROUTINES=a;b -DTABLE=... -DWORK=... -P check_same_table.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TOOL} ${PROGRAM} ${SOURCE} ${WORK}/stab ${WORK}/stabstr ${ROUTINES}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${TOOL} failed on ${PROGRAM}")
endif()
foreach(section stab stabstr)
  file(SHA256 ${TABLE}/${section} ours)
  file(SHA256 ${WORK}/${section} theirs)
  if(NOT ours STREQUAL theirs)
    message(FATAL_ERROR "the .${section} written by ${TOOL} differs from the build's own (${TABLE}/${section})")
  endif()
  file(SIZE ${WORK}/${section} size)
  message(STATUS ".${section}: the same ${size} bytes")
endforeach()
