# IBM Z: frames linked by a back chain, a return address kept in the save
# area that the frame address points at (frame_record.h). The chain is kept
# only when asked for (and the frame cannot be packed then).
add_compile_options(-mbackchain)
set(SOMMA_DEBIAN_ARCHITECTURE s390x)
# clang unrolls loops on IBM Z where it does not elsewhere, which takes its
# image past 32 KiB.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fno-unroll-loops)
endif()
