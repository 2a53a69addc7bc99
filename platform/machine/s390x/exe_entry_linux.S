// Exe_Entry for s390x Linux.
    .text
    .globl  Exe_Entry
    .type   Exe_Entry, @function
Exe_Entry:
    stmg    %r6, %r15, 48(%r15) // as every function: into the caller's save area
    aghi    %r15, -160
    xc      0(8,%r15), 0(%r15)  // back chain: null, so the program's frame is the last
    lghi    %r11, 0
    basr    %r14, %r2
    .word   0                   // the program never returns
    .size   Exe_Entry, .-Exe_Entry
    .section .note.GNU-stack,"",@progbits
