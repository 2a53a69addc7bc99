// The process entry on riscv64 Linux. The kernel starts here with the stack
// pointer at the argument count, 16-byte aligned, and no caller: the frame
// register (s0) and the return address are cleared so that no frame walk
// goes past this one. The global pointer is set first, for the linker's
// gp-relative accesses.
    .text
    .globl  _start
    .type   _start, @function
_start:
    .option push
    .option norelax
    lla     gp, __global_pointer$
    .option pop
    li      s0, 0
    li      ra, 0
    call    somma_start
    unimp                       // somma_start never returns
    .size   _start, .-_start
    .section .note.GNU-stack,"",@progbits
