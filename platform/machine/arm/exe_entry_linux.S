// Exe_Entry for 32-bit ARM Linux (AAPCS, ARM state).
    .syntax unified
    .arm
    .text
    .globl  Exe_Entry
    .type   Exe_Entry, %function
Exe_Entry:
    push    {fp, lr}            // keeps the stack 8-byte aligned
    mov     fp, #0              // the program's frame links to null
    blx     r0
    udf     #0                  // the program never returns
    .size   Exe_Entry, .-Exe_Entry
    .section .note.GNU-stack,"",%progbits
