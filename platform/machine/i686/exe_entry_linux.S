// Exe_Entry for i686 Linux (cdecl).
    .text
    .globl  Exe_Entry
    .type   Exe_Entry, @function
Exe_Entry:
    mov     4(%esp), %eax   // the program
    push    %ebp
    xor     %ebp, %ebp      // the program's frame links to null
    sub     $8, %esp        // keeps the stack 16-byte aligned at the call
    call    *%eax
    ud2                     // the program never returns
    .size   Exe_Entry, .-Exe_Entry
    .section .note.GNU-stack,"",@progbits
