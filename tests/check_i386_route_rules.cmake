# The rules of check_i386_route.cmake, with stand-in probes: a kernel that
# runs 32-bit programs itself (64), one whose programs an emulator runs (32),
# and one that runs none (126, as when the image cannot be executed).
#
#   cmake -DSCRATCH=DIR -P check_i386_route_rules.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${SCRATCH})
file(WRITE ${SCRATCH}/kernel "#!/bin/sh\nexit 64\n")
file(WRITE ${SCRATCH}/emulator "#!/bin/sh\nexit 32\n")
file(WRITE ${SCRATCH}/none "#!/bin/sh\nexit 126\n")
# Runs its argument as the probe, as qemu-i386 does.
file(WRITE ${SCRATCH}/qemu "#!/bin/sh\nexit 32\n")
file(CHMOD ${SCRATCH}/kernel ${SCRATCH}/emulator ${SCRATCH}/none ${SCRATCH}/qemu
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# probe | the build's route | chosen | qemu | passes
set(rows
  "kernel|native|auto||yes"
  "emulator|native|auto||no"
  "none|native|native||no"
  "kernel|qemu|auto|qemu|no"
  "kernel|qemu|qemu|qemu|yes"
  "none|qemu|auto|qemu|yes"
  "emulator|qemu|auto||yes"
  "kernel|qemu|qemu||no"
  "none|qemu|auto||no")
set(failures 0)
foreach(row ${rows})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 probe)
  list(GET fields 1 runs)
  list(GET fields 2 chosen)
  list(GET fields 3 qemu)
  list(GET fields 4 passes)
  if(qemu)
    set(qemu ${SCRATCH}/qemu)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DPROBE=${SCRATCH}/${probe} -DRUNS=${runs} -DCHOSEN=${chosen}
                          -DQEMU=${qemu} -P ${CMAKE_CURRENT_LIST_DIR}/check_i386_route.cmake
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if((status EQUAL 0) AND NOT passes STREQUAL "yes" OR NOT (status EQUAL 0) AND passes STREQUAL "yes")
    message(SEND_ERROR "${row}: status ${status}, expected to pass: ${passes}\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the route rules do not hold")
endif()
