// The process entry on LoongArch Linux. The kernel starts here with the
// stack pointer at the argument count, 16-byte aligned, and no caller: the
// frame register (fp) and the return address are cleared so that no frame
// walk goes past this one.
    .text
    .globl  _start
    .type   _start, @function
_start:
    move    $fp, $zero
    move    $ra, $zero
    bl      somma_start
    break   0                   // somma_start never returns
    .size   _start, .-_start
    .section .note.GNU-stack,"",@progbits
