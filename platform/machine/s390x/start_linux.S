// The process entry on s390x Linux. The kernel starts here with r15 at the
// argument count and no caller: the frame and return registers are cleared,
// and the 160-byte save area that a called function may use is made with a
// null back chain, so that no frame walk goes past it.
    .text
    .globl  _start
    .type   _start, @function
_start:
    lghi    %r11, 0
    lghi    %r14, 0
    nill    %r15, 0xfff8        // 8-byte aligned
    aghi    %r15, -160
    xc      0(8,%r15), 0(%r15)  // back chain: null
    brasl   %r14, somma_start
    .word   0                   // somma_start never returns
    .size   _start, .-_start
    .section .note.GNU-stack,"",@progbits
