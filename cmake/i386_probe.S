# Tells how this machine runs a 32-bit x86 Linux program: to a program the
# kernel runs itself, uname names the kernel's own machine (x86_64); an
# emulator names the one it emulates (i686). Exits with 64 or 32.
        .globl  _start
        .text
_start:
        movl    $122, %eax              # uname (new_utsname)
        movl    $name, %ebx
        int     $0x80
        movl    $32, %ebx
        cmpl    $0x5f363878, name+260   # "x86_" at the machine's name
        jne     1f
        movl    $64, %ebx
1:      movl    $1, %eax                # exit
        int     $0x80
        .bss
name:   .space  390
