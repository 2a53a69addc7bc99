/* The 64-bit stand-in of the qemu-i386 fixes: "$LIB" in LD_PRELOAD picks the
   library of the process's width, so 64-bit processes load this empty one. */
typedef int empty_translation_unit;
