cmake_minimum_required(VERSION 3.25)
# The program's image links no C library. Its own objects (OBJECTS, separated
# by "|") may call only each other and the compiler's support library,
# libgcc, whose helpers all have names that start with two underscores; and
# nothing that allocates from the heap or writes through C stdio or
# iostreams. The Linux image is static, without the dynamic loader, and
# holds none of the C library's start-up.
string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} -u ${objects} OUTPUT_VARIABLE imports RESULT_VARIABLE failed)
execute_process(COMMAND ${NM} --defined-only ${objects} OUTPUT_VARIABLE defined RESULT_VARIABLE failed_too)
if(failed OR failed_too)
  message(FATAL_ERROR "nm failed on ${objects}")
endif()
string(REGEX MATCHALL "U [^\n]+" imports "${imports}")
string(REGEX MATCHALL " [TtDdBbRrVvWw] [^\n]+" defined "${defined}")
list(TRANSFORM imports REPLACE "^U " "")
list(TRANSFORM defined REPLACE "^ . " "")
list(REMOVE_DUPLICATES imports)
list(REMOVE_ITEM imports ${defined})
foreach(name IN LISTS imports)
  if(NOT name MATCHES "^__")
    message(FATAL_ERROR "our code calls ${name}, which neither it nor libgcc defines")
  endif()
endforeach()
# A listing that found nothing cannot pass: our objects define these.
foreach(name memcpy memset _start somma_start Exe_Entry)
  if(NOT name IN_LIST defined)
    message(FATAL_ERROR "our objects do not define ${name}")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed OR headers MATCHES "INTERP|NEEDED|DYNAMIC")
  message(FATAL_ERROR "${BINARY} is not linked statically:\n${headers}")
endif()
execute_process(COMMAND ${NM} ${BINARY} OUTPUT_VARIABLE symbols)
foreach(name __libc_start_main malloc _IO_stdin_used __libc_setup_tls)
  if(symbols MATCHES " ${name}\n")
    message(FATAL_ERROR "${BINARY} holds the C library's ${name}")
  endif()
endforeach()
