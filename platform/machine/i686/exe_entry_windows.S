// Exe_Entry for i686 Windows (cdecl, with the leading underscore of i686 Windows).
    .text
    .globl  _Exe_Entry
    .def    _Exe_Entry; .scl 2; .type 32; .endef
_Exe_Entry:
    mov     4(%esp), %eax   // the program
    push    %ebp
    xor     %ebp, %ebp      // the program's frame links to null
    call    *%eax
    ud2                     // the program never returns
