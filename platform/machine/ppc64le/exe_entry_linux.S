// Exe_Entry for ppc64le Linux (ELFv2).
    .abiversion 2
    .text
    .globl  Exe_Entry
    .type   Exe_Entry, @function
Exe_Entry:
    mflr    0
    std     0, 16(1)            // our return address, in the caller's frame
    stdu    1, -32(1)
    li      0, 0
    std     0, 0(1)             // back chain: null, so the program's frame is the last
    mtctr   3
    mr      12, 3               // a global entry point computes its TOC from its address
    bctrl
    trap                        // the program never returns
    .size   Exe_Entry, .-Exe_Entry
    .section .note.GNU-stack,"",@progbits
