// The process entry on aarch64 Linux. The kernel starts here with the stack
// pointer at the argument count, 16-byte aligned, and no caller: the frame
// and link registers are cleared so that no frame walk goes past this one.
    .text
    .globl  _start
    .type   _start, %function
_start:
    mov     x29, #0
    mov     x30, #0
    bl      somma_start
    brk     #0                  // somma_start never returns
    .size   _start, .-_start
    .section .note.GNU-stack,"",%progbits
