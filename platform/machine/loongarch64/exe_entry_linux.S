// Exe_Entry for LoongArch Linux (LP64D).
    .text
    .globl  Exe_Entry
    .type   Exe_Entry, @function
Exe_Entry:
    addi.d  $sp, $sp, -16           // keeps the stack 16-byte aligned
    st.d    $ra, $sp, 8
    st.d    $fp, $sp, 0
    move    $fp, $zero              // the program's frame links to null
    jirl    $ra, $a0, 0
    break   0                       // the program never returns
    .size   Exe_Entry, .-Exe_Entry
    .section .note.GNU-stack,"",@progbits
