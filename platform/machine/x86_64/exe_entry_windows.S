// Exe_Entry for x86-64 Windows (Microsoft calling convention).
    .text
    .globl  Exe_Entry
    .def    Exe_Entry; .scl 2; .type 32; .endef
Exe_Entry:
    push    %rbp            // keeps the stack 16-byte aligned at the call
    xor     %ebp, %ebp      // the program's frame links to null
    sub     $32, %rsp       // the callee's home area for its register arguments
    call    *%rcx
    ud2                     // the program never returns
