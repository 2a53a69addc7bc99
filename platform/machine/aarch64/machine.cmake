# aarch64: the frame register (x29) points at the pair {caller's frame,
# return address}, the default.
set(SOMMA_DEBIAN_ARCHITECTURE arm64)
if(WIN32)
  # Windows on ARM64 is built by clang and lld, without libgcc: the stack
  # probe that the compiler calls stands in exe_entry_windows.S, and the
  # import library of KERNEL32 is made here from the backend's calls.
  set(SOMMA_COMPILER_RUNTIME "")
  # Windows names the machine ARM64: somma-VERSION-windows-arm64.zip.
  set(SOMMA_PACKAGE_MACHINE arm64)
  # Its unwind tables stay, as Windows expects of every ARM64 function:
  # without them clang may save x30 below x29, and the frame register would
  # not point at the pair {caller's frame, return address}.
  list(REMOVE_ITEM SOMMA_PROGRAM_FLAGS -fno-asynchronous-unwind-tables -fno-unwind-tables)
  set(_imports ${CMAKE_CURRENT_BINARY_DIR}/imports/libkernel32.a)
  add_custom_command(OUTPUT ${_imports}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/imports
    COMMAND ${CMAKE_DLLTOOL} -m arm64 -d ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/kernel32.def -l ${_imports}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/kernel32.def VERBATIM)
  add_custom_target(kernel32_import_library DEPENDS ${_imports})
  add_library(kernel32 STATIC IMPORTED)
  set_target_properties(kernel32 PROPERTIES IMPORTED_LOCATION ${_imports})
  add_dependencies(kernel32 kernel32_import_library)
endif()
