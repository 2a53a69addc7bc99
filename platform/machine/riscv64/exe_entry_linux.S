// Exe_Entry for riscv64 Linux (LP64D).
    .text
    .globl  Exe_Entry
    .type   Exe_Entry, @function
Exe_Entry:
    addi    sp, sp, -16             // keeps the stack 16-byte aligned
    sd      ra, 8(sp)
    sd      s0, 0(sp)
    li      s0, 0                   // the program's frame links to null
    jalr    a0
    unimp                           // the program never returns
    .size   Exe_Entry, .-Exe_Entry
    .section .note.GNU-stack,"",@progbits
