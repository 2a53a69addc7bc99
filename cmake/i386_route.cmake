# How 32-bit x86 Linux programs run on this machine, for the builds whose
# tests run them (linux-i686's programs, wine32's loader): natively, where
# the kernel runs them itself (most x86-64 kernels do), or under qemu-i386
# (a kernel without 32-bit support, another processor). A tiny program built
# with the build machine's binutils asks (cmake/i386_probe.S). An emulator
# registered for such programs is what runs them, and the probe says so.
#
# SOMMA_I386_ROUTE chooses: auto (the probe's answer), native, qemu, which
# keeps the emulated route tested on a machine that does not need it, or, for
# the win32 build alone, wow64 (its toolchain file decides that route).
# Sets SOMMA_I386_RUNS to native or qemu, and SOMMA_I386_PROBE to the probe.
set(SOMMA_I386_ROUTE auto CACHE STRING "How the tests run 32-bit x86 programs: auto, native, wow64 (win32) or qemu")
set_property(CACHE SOMMA_I386_ROUTE PROPERTY STRINGS auto native wow64 qemu)
if(NOT SOMMA_I386_ROUTE MATCHES "^(auto|native|wow64|qemu)$")
  message(FATAL_ERROR "SOMMA_I386_ROUTE is auto, native, wow64 or qemu, not '${SOMMA_I386_ROUTE}'")
endif()

set(SOMMA_I386_PROBE "")
if(NOT CMAKE_IN_TRY_COMPILE AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  find_program(SOMMA_HOST_AS as)
  find_program(SOMMA_HOST_LD ld)
  if(SOMMA_HOST_AS AND SOMMA_HOST_LD)
    set(_probe_dir ${CMAKE_BINARY_DIR}/i386-probe)
    file(MAKE_DIRECTORY ${_probe_dir})
    execute_process(COMMAND ${SOMMA_HOST_AS} --32 -o ${_probe_dir}/probe.o ${CMAKE_CURRENT_LIST_DIR}/i386_probe.S
                    RESULT_VARIABLE _assembled OUTPUT_QUIET ERROR_QUIET)
    if(_assembled EQUAL 0)
      execute_process(COMMAND ${SOMMA_HOST_LD} -m elf_i386 -o ${_probe_dir}/probe ${_probe_dir}/probe.o
                      RESULT_VARIABLE _linked OUTPUT_QUIET ERROR_QUIET)
      if(_linked EQUAL 0)
        set(SOMMA_I386_PROBE ${_probe_dir}/probe)
      endif()
    endif()
  endif()
endif()

set(SOMMA_I386_RUNS qemu)
if(SOMMA_I386_ROUTE STREQUAL "native")
  set(SOMMA_I386_RUNS native)
elseif(SOMMA_I386_ROUTE STREQUAL "auto" AND SOMMA_I386_PROBE)
  execute_process(COMMAND ${SOMMA_I386_PROBE} RESULT_VARIABLE _answer OUTPUT_QUIET ERROR_QUIET)
  if(_answer STREQUAL "64")
    set(SOMMA_I386_RUNS native)
  endif()
endif()
