# 32-bit ARM (armhf). Everything in ARM state, whose frames link through fp
# (r11); Thumb-2 frames (GCC's default) keep no chain a walk can follow, and
# a chain that mixes the two cannot be followed either.
add_compile_options(-marm)
# g++ points fp at the saved return address (push {fp, lr}; add fp, sp, #4),
# clang at the saved fp (push {r11, lr}; mov r11, sp): the default pair.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(SOMMA_FRAME_LAYOUT ${SOMMA_MACHINE_DIR}/frame_record.h)
endif()
set(SOMMA_DEBIAN_ARCHITECTURE armhf)
