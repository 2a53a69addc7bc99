# riscv64: the frame register (s0) points just above the saved pair.
set(SOMMA_FRAME_LAYOUT platform/machine/generic/frame_record_above.h)
set(SOMMA_DEBIAN_ARCHITECTURE riscv64)
