// Exe_Entry for ARM64 Windows (the same AAPCS64 calling convention as Linux).
    .text
    .globl  Exe_Entry
    .def    Exe_Entry; .scl 2; .type 32; .endef
Exe_Entry:
    stp     x29, x30, [sp, #-16]!   // keeps the stack 16-byte aligned
    mov     x29, #0                 // the program's frame links to null
    blr     x0
    brk     #0xf000                 // the program never returns (Windows' breakpoint)

// The stack probe that the compiler calls before it lowers sp by more than a
// page: x15 holds the frame's size in 16-byte units. Touches each page from
// sp down in order, so that Windows' guard page moves down with it, and
// changes nothing but x16, x17 and the flags.
    .globl  __chkstk
    .def    __chkstk; .scl 2; .type 32; .endef
__chkstk:
    lsl     x16, x15, #4
    sub     x16, sp, x16            // the frame's lowest address
    mov     x17, sp
1:  sub     x17, x17, #4096
    cmp     x17, x16
    b.ls    2f
    ldr     xzr, [x17]
    b       1b
2:  ldr     xzr, [x16]
    ret
