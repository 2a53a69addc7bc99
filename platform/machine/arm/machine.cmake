# 32-bit ARM (armhf). Everything in ARM state, whose frames link through fp
# (r11); Thumb-2 frames (GCC's default) keep no chain a walk can follow, and
# a chain that mixes the two cannot be followed either.
add_compile_options(-marm)
set(SOMMA_DEBIAN_ARCHITECTURE armhf)
