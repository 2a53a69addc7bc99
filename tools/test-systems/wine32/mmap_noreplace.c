/* Gives MAP_FIXED_NOREPLACE its kernel meaning in a 32-bit process run by
   qemu-i386 user-mode emulation. Preloaded into the tests' wine32 only.

   qemu 7.2 (Debian 12) never maps with MAP_FIXED_NOREPLACE where asked.
   Debian's wine has no preloader, so its loader reserves the 32-bit address
   space itself with that flag, halving every range that "fails": some
   130,000 emulated calls, a minute per process.

   qemu does take a plain address as a hint, and places the mapping exactly
   there when the whole range is free, deciding under its own lock. So the
   flag is done as one hinted call: where asked is success, anywhere else is
   undone and fails with EEXIST, as the kernel fails an occupied range. No
   look at /proc/self/maps first: a range that looked free there could be
   taken by another thread before a MAP_FIXED call, which would then replace
   that thread's fresh mapping (a thread stack, say). */
#define _GNU_SOURCE
#include <errno.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

static void* map(void* addr, size_t len, int prot, int flags, int fd, unsigned long long offset) {
    if (offset & 4095) { errno = EINVAL; return MAP_FAILED; }
    return (void*)syscall(SYS_mmap2, addr, len, prot, flags, fd, (unsigned long)(offset >> 12));
}

void* mmap64(void* addr, size_t len, int prot, int flags, int fd, off64_t offset) {
    if (!(flags & MAP_FIXED_NOREPLACE) || (flags & MAP_FIXED))
        return map(addr, len, prot, flags, fd, (unsigned long long)offset);
    void* const got = map(addr, len, prot, flags & ~MAP_FIXED_NOREPLACE, fd, (unsigned long long)offset);
    if (got == MAP_FAILED || got == addr) return got;
    syscall(SYS_munmap, got, len);
    errno = EEXIST;
    return MAP_FAILED;
}

void* mmap(void* addr, size_t len, int prot, int flags, int fd, off_t offset) {
    return mmap64(addr, len, prot, flags, fd, (off64_t)offset);
}
