# riscv64: the frame register (s0) points just above the saved pair
# (frame_record.h).
set(SOMMA_DEBIAN_ARCHITECTURE riscv64)
