/* The 64-bit stand-in of mmap_noreplace.c: "$LIB" in LD_PRELOAD picks the
   library of the process's width, so 64-bit processes load this empty one. */
typedef int empty_translation_unit;
