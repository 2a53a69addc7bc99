# Says how this build's 32-bit x86 programs run, and fails where that is not
# how this machine runs them:
# - natively (RUNS native): the kernel itself must run them;
# - in wine's WoW64 mode (RUNS wow64): the wine that runs the program must be
#   a 64-bit program, with the 32-bit half of Windows beside it (WOW64);
# - under qemu-i386 (RUNS qemu): the emulator must run them, and unless that
#   was chosen (CHOSEN qemu), neither the kernel nor WoW64 can, or the build
#   fell back to the emulator for nothing.
# PROBE exits with 64 where the kernel runs it, 32 under an emulator; QEMU
# runs it as the tests run a Linux program, or is empty where the machine's
# binfmt_misc entry does; LOADER is what runs the tests' programs.
#
#   cmake -DPROBE=... -DRUNS=native|wow64|qemu -DCHOSEN=auto|native|wow64|qemu
#         [-DQEMU=...] [-DWOW64=ON|OFF] [-DLOADER=...] -P check_i386_route.cmake
function(answer_of out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status STREQUAL "64")
    set(${out} "the kernel runs it" PARENT_SCOPE)
  elseif(status STREQUAL "32")
    set(${out} "an emulator runs it" PARENT_SCOPE)
  else()
    set(${out} "it does not run (${status})" PARENT_SCOPE)
  endif()
endfunction()

if(RUNS STREQUAL "wow64")
  set(elf64 "")
  if(LOADER AND EXISTS "${LOADER}")
    file(READ "${LOADER}" elf64 LIMIT 5 HEX)
  endif()
  if(NOT WOW64 OR NOT elf64 STREQUAL "7f454c4602")
    message(FATAL_ERROR "32-bit Windows programs are to run in wine's WoW64 mode, but '${LOADER}' is no "
                        "64-bit wine with the 32-bit half of Windows beside it")
  endif()
  message("i386 route: wine's WoW64 mode (a 64-bit wine runs the 32-bit program; no 32-bit x86 program runs)")
  return()
endif()

if(NOT PROBE)
  # Built only on an x86 machine: elsewhere only an emulator runs such code.
  if(NOT RUNS STREQUAL "qemu")
    message(FATAL_ERROR "32-bit x86 programs are to run natively on a machine that is not x86")
  endif()
  message("i386 route: qemu-i386 (this machine is not x86)")
  return()
endif()

answer_of(direct ${PROBE})
if(RUNS STREQUAL "native")
  if(NOT direct STREQUAL "the kernel runs it")
    message(FATAL_ERROR "32-bit x86 programs are to run natively, but a 32-bit program started here: ${direct}")
  endif()
  message("i386 route: native (the kernel runs 32-bit x86 programs itself)")
  return()
endif()

if(NOT CHOSEN STREQUAL "qemu")
  if(direct STREQUAL "the kernel runs it")
    message(FATAL_ERROR "this kernel runs 32-bit x86 programs itself, but the build runs them under qemu-i386: "
                        "configure again (SOMMA_I386_ROUTE=auto finds the native route)")
  endif()
  if(WOW64)
    message(FATAL_ERROR "this machine's wine runs 32-bit Windows programs in its WoW64 mode, but the build runs "
                        "wine32 under qemu-i386: configure again (SOMMA_I386_ROUTE=auto finds WoW64)")
  endif()
endif()
if(QEMU)
  answer_of(emulated ${QEMU} ${PROBE})
  set(where "under ${QEMU}")
else()
  set(emulated ${direct})
  set(where "here")
endif()
if(NOT emulated STREQUAL "an emulator runs it")
  message(FATAL_ERROR "32-bit x86 programs are to run under qemu-i386, but a 32-bit program started ${where}: "
                      "${emulated}")
endif()
if(CHOSEN STREQUAL "qemu")
  message("i386 route: qemu-i386 (chosen: SOMMA_I386_ROUTE=qemu)")
else()
  message("i386 route: qemu-i386 (this kernel runs no 32-bit x86 programs itself)")
endif()
