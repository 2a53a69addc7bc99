# Run by cpack on the packages it made (CPACK_POST_BUILD_SCRIPTS): the members
# of a .deb (an ar archive) carry the permissions the umask gave cpack's own
# files; they are set to 0644, so the package does not depend on the umask.
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${package} size)
  set(at 8)  # after "!<arch>\n": 60-byte member headers, each before its data
  while(at LESS size)
    math(EXPR mode_at "${at} + 40")
    math(EXPR size_at "${at} + 48")
    file(READ ${package} member_size OFFSET ${size_at} LIMIT 10)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at ${at}")
    endif()
    execute_process(COMMAND sh -c "printf '%-8s' 100644 | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
                            sh ${package} ${mode_at}
                    COMMAND_ERROR_IS_FATAL ANY)
    # Members start at even offsets.
    math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
