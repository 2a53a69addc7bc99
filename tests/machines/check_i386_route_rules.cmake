# The rules of check_i386_route.cmake, with stand-in probes: a kernel that
# runs 32-bit programs itself (64), one whose programs an emulator runs (32),
# and one that runs none (126, as when the image cannot be executed); and
# stand-in loaders of wine, a 64-bit and a 32-bit ELF file.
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
string(ASCII 127 69 76 70 2 elf64)
string(ASCII 127 69 76 70 1 elf32)
file(WRITE ${SCRATCH}/wine64 "${elf64}")
file(WRITE ${SCRATCH}/wine32 "${elf32}")

# probe | the build's route | chosen | qemu | WoW64 | loader | passes
set(rows
  "kernel|native|auto||OFF||yes"
  "emulator|native|auto||OFF||no"
  "none|native|native||OFF||no"
  "kernel|qemu|auto|qemu|OFF||no"
  "kernel|qemu|qemu|qemu|OFF||yes"
  "none|qemu|auto|qemu|OFF||yes"
  "emulator|qemu|auto||OFF||yes"
  "kernel|qemu|qemu||OFF||no"
  "none|qemu|auto||OFF||no"
  "emulator|qemu|auto||ON||no"
  "emulator|qemu|qemu||ON||yes"
  "none|wow64|auto||ON|wine64|yes"
  "none|wow64|wow64||OFF|wine64|no"
  "kernel|wow64|auto||ON|wine32|no"
  "kernel|native|auto||ON||yes")
set(failures 0)
foreach(row ${rows})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 probe)
  list(GET fields 1 runs)
  list(GET fields 2 chosen)
  list(GET fields 3 qemu)
  list(GET fields 4 wow64)
  list(GET fields 5 loader)
  list(GET fields 6 passes)
  if(qemu)
    set(qemu ${SCRATCH}/qemu)
  endif()
  if(loader)
    set(loader ${SCRATCH}/${loader})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DPROBE=${SCRATCH}/${probe} -DRUNS=${runs} -DCHOSEN=${chosen}
                          -DQEMU=${qemu} -DWOW64=${wow64} -DLOADER=${loader}
                          -P ${CMAKE_CURRENT_LIST_DIR}/check_i386_route.cmake
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if((status EQUAL 0) AND NOT passes STREQUAL "yes" OR NOT (status EQUAL 0) AND passes STREQUAL "yes")
    message(SEND_ERROR "${row}: status ${status}, expected to pass: ${passes}\n${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of the route rules do not hold")
endif()
