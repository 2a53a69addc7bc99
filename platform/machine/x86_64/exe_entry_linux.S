// Exe_Entry for x86-64 Linux (System V calling convention).
    .text
    .globl  Exe_Entry
    .type   Exe_Entry, @function
Exe_Entry:
    push    %rbp            // keeps the stack 16-byte aligned at the call
    xor     %ebp, %ebp      // the program's frame links to null
    call    *%rdi
    ud2                     // the program never returns
    .size   Exe_Entry, .-Exe_Entry
    .section .note.GNU-stack,"",@progbits
