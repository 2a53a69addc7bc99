# Fails when the program's own code calls anything that allocates from the
# heap or writes through C stdio or iostreams, or when the program is not
# linked statically. The static C library brings its own start-up code, which
# allocates for itself, so the calls are checked in our own objects: OBJECTS
# holds them, separated by "|".
string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} -u -C ${objects} OUTPUT_VARIABLE imports RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${objects}")
endif()
set(forbidden malloc calloc realloc "operator new" printf puts fputs fwrite fopen fprintf
    putchar "std::cout" "std::ostream" "std::basic_ostream" __cxa_allocate_exception)
foreach(name IN LISTS forbidden)
  string(FIND "${imports}" "${name}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "our code calls ${name}:\n${imports}")
  endif()
endforeach()
# The calls it must make, so that an empty listing cannot pass.
foreach(name read write _exit)
  if(NOT imports MATCHES "U ${name}(@|\n)")
    message(FATAL_ERROR "our code does not call ${name}:\n${imports}")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed OR headers MATCHES "INTERP|NEEDED|DYNAMIC")
  message(FATAL_ERROR "${BINARY} is not linked statically:\n${headers}")
endif()
