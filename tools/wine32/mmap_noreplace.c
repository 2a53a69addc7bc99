/* Gives MAP_FIXED_NOREPLACE its kernel meaning in a 32-bit process run by
   qemu-i386 user-mode emulation. Preloaded into the tests' wine32 only.

   qemu 7.2 (Debian 12) takes MAP_FIXED_NOREPLACE for a mere hint and places
   the mapping elsewhere. Debian's wine has no preloader, so its loader
   reserves the 32-bit address space itself with that flag, halving every
   range that "fails": some 130,000 emulated calls, a minute per process.
   Here the flag is done as the kernel does it: the range free in
   /proc/self/maps (which qemu shows as the guest sees it) is mapped with
   MAP_FIXED; a range that overlaps a mapping fails with EEXIST. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

static unsigned long hex(const char** p) {
    unsigned long v = 0;
    for (;; ++*p) {
        const char c = **p;
        if (c >= '0' && c <= '9') v = v * 16 + (unsigned long)(c - '0');
        else if (c >= 'a' && c <= 'f') v = v * 16 + (unsigned long)(c - 'a' + 10);
        else return v;
    }
}

/* 1: [start, end) overlaps no mapping; 0: it does; -1: the maps are
   unreadable. No heap and no stdio: this runs inside the allocator's mmap. */
static int range_is_free(uintptr_t start, uintptr_t end) {
    const int fd = (int)syscall(SYS_open, "/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    static char buf[8192];
    size_t have = 0;
    int result = 1;
    for (;;) {
        const long n = syscall(SYS_read, fd, buf + have, sizeof buf - 1 - have);
        if (n < 0) { result = -1; break; }
        have += (size_t)n;
        buf[have] = '\0';
        /* Every whole line: "start-end ...". */
        char* line = buf;
        for (char* nl; (nl = (char*)memchr(line, '\n', have - (size_t)(line - buf))) != NULL; line = nl + 1) {
            const char* p = line;
            const unsigned long lo = hex(&p);
            ++p;
            const unsigned long hi = hex(&p);
            if (lo < end && start < hi) { result = 0; break; }
        }
        if (result == 0 || n == 0) break;
        const size_t rest = have - (size_t)(line - buf);
        memmove(buf, line, rest);
        have = rest;
    }
    syscall(SYS_close, fd);
    return result;
}

static void* map(void* addr, size_t len, int prot, int flags, int fd, unsigned long long offset) {
    if (offset & 4095) { errno = EINVAL; return MAP_FAILED; }
    return (void*)syscall(SYS_mmap2, addr, len, prot, flags, fd, (unsigned long)(offset >> 12));
}

void* mmap64(void* addr, size_t len, int prot, int flags, int fd, off64_t offset) {
    if (flags & MAP_FIXED_NOREPLACE) {
        const uintptr_t start = (uintptr_t)addr, end = start + len;
        const int free_range = end > start ? range_is_free(start, end) : 0;
        if (free_range == 0) { errno = EEXIST; return MAP_FAILED; }
        if (free_range == 1) flags = (flags & ~MAP_FIXED_NOREPLACE) | MAP_FIXED;
    }
    return map(addr, len, prot, flags, fd, (unsigned long long)offset);
}

void* mmap(void* addr, size_t len, int prot, int flags, int fd, off_t offset) {
    return mmap64(addr, len, prot, flags, fd, (off64_t)offset);
}
