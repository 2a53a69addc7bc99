# Fails when the program links anything that allocates from the heap or
# writes through C stdio or iostreams.
execute_process(COMMAND ${NM} -u -C ${BINARY} OUTPUT_VARIABLE imports RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${BINARY}")
endif()
set(forbidden malloc calloc realloc "operator new" printf puts fputs fwrite fopen fprintf
    putchar "std::cout" "std::ostream" "std::basic_ostream" __cxa_allocate_exception)
foreach(name IN LISTS forbidden)
  string(FIND "${imports}" "${name}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${BINARY} imports ${name}:\n${imports}")
  endif()
endforeach()
# The calls it must make, so that an empty listing cannot pass.
foreach(name read write _exit)
  if(NOT imports MATCHES "U ${name}(@|\n)")
    message(FATAL_ERROR "${BINARY} does not import ${name}:\n${imports}")
  endif()
endforeach()
