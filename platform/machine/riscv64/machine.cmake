# riscv64: the frame register (s0) points just above the saved pair.
set(SOMMA_FRAME_LAYOUT ${SOMMA_MACHINE_DIR}/frame_record.h)
set(SOMMA_DEBIAN_ARCHITECTURE riscv64)
