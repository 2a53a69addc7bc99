# SOMMA_MACHINE: the name of the machine's folder here, from the processor
# as CMake reports it (the kernel's: a 32-bit userland on a 64-bit kernel,
# armhf on an arm64 Raspberry Pi or i686 on x86-64, is told by the pointer
# size).
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" SOMMA_MACHINE)
if(SOMMA_MACHINE MATCHES "^(i[3-6]86|x86)$")
  set(SOMMA_MACHINE i686)
elseif(SOMMA_MACHINE STREQUAL "amd64")
  set(SOMMA_MACHINE x86_64)
elseif(SOMMA_MACHINE STREQUAL "arm64")
  set(SOMMA_MACHINE aarch64)
elseif(SOMMA_MACHINE MATCHES "^armv[0-9]")
  set(SOMMA_MACHINE arm)
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  if(SOMMA_MACHINE STREQUAL "aarch64")
    set(SOMMA_MACHINE arm)
  elseif(SOMMA_MACHINE STREQUAL "x86_64")
    set(SOMMA_MACHINE i686)
  endif()
endif()
