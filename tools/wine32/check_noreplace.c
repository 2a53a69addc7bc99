/* Shows that MAP_FIXED_NOREPLACE keeps its meaning in this 32-bit process: a
   free range is mapped where asked, an occupied one fails with EEXIST. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <sys/mman.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

enum { size = 1 << 20 };

static void* map_at(void* addr) {
    return mmap(addr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
}

int main(void) {
    /* A range known to be free: mapped by the system, then given back. */
    char* free_range = mmap(NULL, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (free_range == MAP_FAILED || munmap(free_range, 2 * size) != 0) return 2;
    void* got = map_at(free_range);
    if (got != free_range) {
        printf("free range at %p: mapped at %p\n", (void*)free_range, got);
        return 1;
    }
    errno = 0;
    got = map_at(free_range + size / 2);  /* half of it is the mapping just made */
    if (got != MAP_FAILED || errno != EEXIST) {
        printf("occupied range at %p: got %p, errno %d\n", (void*)(free_range + size / 2), got, errno);
        return 1;
    }
    printf("MAP_FIXED_NOREPLACE: free range mapped where asked, occupied range EEXIST\n");
    return 0;
}
