# Says how this build's 32-bit x86 programs run, and fails where that is not
# how this machine runs them: natively (RUNS native) the kernel itself must
# run them; under qemu-i386 (RUNS qemu) the emulator must, and unless that
# was chosen (CHOSEN qemu), the kernel must not run them itself, or the
# build fell back to the emulator for nothing. PROBE exits with 64 where the
# kernel runs it, 32 under an emulator; QEMU runs it as the tests run a
# Linux program, or is empty where the machine's binfmt_misc entry does.
#
#   cmake -DPROBE=... -DRUNS=native|qemu -DCHOSEN=auto|native|qemu [-DQEMU=...] -P check_i386_route.cmake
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

if(NOT CHOSEN STREQUAL "qemu" AND direct STREQUAL "the kernel runs it")
  message(FATAL_ERROR "this kernel runs 32-bit x86 programs itself, but the build runs them under qemu-i386: "
                      "configure again (SOMMA_I386_ROUTE=auto finds the native route)")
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
