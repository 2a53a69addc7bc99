// The process entry on 32-bit ARM Linux (EABI, ARM state, as all of the
// program). The kernel starts here with the stack pointer at the argument
// count and no caller: the frame and link registers are cleared so that no
// frame walk goes past this one, and somma_start is called from an 8-byte
// aligned stack.
    .syntax unified
    .arm
    .text
    .globl  _start
    .type   _start, %function
_start:
    mov     fp, #0
    mov     lr, #0
    bic     sp, sp, #7
    bl      somma_start
    udf     #0                  // somma_start never returns
    .size   _start, .-_start

// Without a hardware divide in the baseline, division is libgcc's, whose
// helpers call these on a division by zero (the C library's raise SIGFPE).
// The program never divides by zero; a quotient of 0 is given back.
    .globl  __aeabi_idiv0
    .type   __aeabi_idiv0, %function
    .globl  __aeabi_ldiv0
    .type   __aeabi_ldiv0, %function
__aeabi_idiv0:
__aeabi_ldiv0:
    mov     r0, #0
    mov     r1, #0
    bx      lr
    .size   __aeabi_idiv0, .-__aeabi_idiv0
    .size   __aeabi_ldiv0, .-__aeabi_ldiv0
    .section .note.GNU-stack,"",%progbits
