// The process entry on ppc64le Linux (ELFv2). The kernel starts here with r1
// at the argument count and no caller. The TOC pointer (r2) is set for the
// program's code; a minimal frame whose back chain is null, and a cleared
// link register, end every frame walk here.
    .abiversion 2
    .text
    .globl  _start
    .type   _start, @function
_start:
    lis     2, .TOC.@ha
    addi    2, 2, .TOC.@l
    clrrdi  1, 1, 4             // 16-byte aligned
    li      0, 0
    mtlr    0
    stdu    1, -32(1)
    std     0, 0(1)             // back chain: null
    bl      somma_start
    nop
    trap                        // somma_start never returns
    .size   _start, .-_start
    .section .note.GNU-stack,"",@progbits
