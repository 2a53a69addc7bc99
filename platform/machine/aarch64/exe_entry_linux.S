// Exe_Entry for aarch64 Linux (AAPCS64).
    .text
    .globl  Exe_Entry
    .type   Exe_Entry, %function
Exe_Entry:
    stp     x29, x30, [sp, #-16]!   // keeps the stack 16-byte aligned
    mov     x29, #0                 // the program's frame links to null
    blr     x0
    brk     #0                      // the program never returns
    .size   Exe_Entry, .-Exe_Entry
    .section .note.GNU-stack,"",%progbits
