/* Shows that the fixes work in this 32-bit process. MAP_FIXED_NOREPLACE
   keeps its meaning: a free range is mapped where asked, an occupied one
   fails with EEXIST, and a range another thread takes meanwhile is never
   replaced. A page fault reaches a SIGSEGV handler with trap number 14. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <ucontext.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

enum { size = 1 << 20, race_size = 1 << 16, race_rounds = 20000 };

static void* map_at(void* addr, size_t len) {
    return mmap(addr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
}

static volatile int racing = 1;
static long clobbered;

/* Maps where the system chooses, fills, and checks the fill survived. */
static void* other_thread(void* unused) {
    (void)unused;
    while (racing) {
        unsigned char* q = mmap(NULL, race_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (q == MAP_FAILED) continue;
        memset(q, 0xab, race_size);
        for (int i = 0; i < race_size; i += 4096)
            if (q[i] != 0xab) { ++clobbered; break; }
        munmap(q, race_size);
    }
    return NULL;
}

static char* volatile guarded;
static volatile long trap_number;

static void on_fault(int sig, siginfo_t* info, void* context) {
    (void)sig;
    (void)info;
    trap_number = ((ucontext_t*)context)->uc_mcontext.gregs[REG_TRAPNO];
    mprotect(guarded, 4096, PROT_READ | PROT_WRITE);
}

/* The trap number a write to a page without access gives the handler. */
static long page_fault_trap(void) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = on_fault;
    sa.sa_flags = SA_SIGINFO;
    guarded = mmap(NULL, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (guarded == MAP_FAILED || sigaction(SIGSEGV, &sa, NULL) != 0) return -2;
    guarded[0] = 1;
    munmap(guarded, 4096);
    return trap_number;
}

int main(void) {
    /* A range known to be free: mapped by the system, then given back. */
    char* free_range = mmap(NULL, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (free_range == MAP_FAILED || munmap(free_range, 2 * size) != 0) return 2;
    void* got = map_at(free_range, size);
    if (got != free_range) {
        printf("free range at %p: mapped at %p\n", (void*)free_range, got);
        return 1;
    }
    errno = 0;
    got = map_at(free_range + size / 2, size);  /* half of it is the mapping just made */
    if (got != MAP_FAILED || errno != EEXIST) {
        printf("occupied range at %p: got %p, errno %d\n", (void*)(free_range + size / 2), got, errno);
        return 1;
    }

    /* The other thread's next mapping lands where this one asks for its own. */
    pthread_t other;
    if (pthread_create(&other, NULL, other_thread, NULL) != 0) return 2;
    for (int round = 0; round < race_rounds; ++round) {
        char* next = mmap(NULL, race_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (next == MAP_FAILED || munmap(next, race_size) != 0) return 2;
        got = map_at(next, race_size);
        if (got != MAP_FAILED) munmap(got, race_size);
    }
    racing = 0;
    pthread_join(other, NULL);
    if (clobbered != 0) {
        printf("another thread's fresh mapping was replaced %ld times\n", clobbered);
        return 1;
    }
    const long trap = page_fault_trap();
    if (trap != 14) {
        printf("a page fault reached the SIGSEGV handler with trap number %ld\n", trap);
        return 1;
    }
    printf("MAP_FIXED_NOREPLACE: free range mapped where asked, occupied range EEXIST, no mapping replaced; "
           "a page fault has trap number 14\n");
    return 0;
}
