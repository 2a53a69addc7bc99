// The process entry on i686 Linux. The kernel starts here with the stack
// pointer at the argument count and no caller: the frame register is cleared
// so that no frame walk goes past this one, and somma_start is called from a
// 16-byte aligned stack.
    .text
    .globl  _start
    .type   _start, @function
_start:
    xor     %ebp, %ebp
    and     $-16, %esp
    call    somma_start
    ud2                         // somma_start never returns
    .size   _start, .-_start
    .section .note.GNU-stack,"",@progbits
