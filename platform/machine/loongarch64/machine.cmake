# LoongArch (LP64D): the frame register (fp) points just above the saved
# pair, as on riscv64 (frame_record.h). ld places a static image at 0x120000000 by default;
# at 0x10000, as riscv64's, every address has 8 hexadecimal digits and fits
# the line table's 32 bits.
set(SOMMA_DEBIAN_ARCHITECTURE loong64)
add_link_options(-Wl,-Ttext-segment=0x10000)
