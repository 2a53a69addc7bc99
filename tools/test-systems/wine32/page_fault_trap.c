/* Gives a guest page fault its trap number in a 32-bit process run by
   qemu-i386 user-mode emulation. Preloaded into the tests' wine32 only.

   qemu 7.2 (Debian 12) delivers every SIGSEGV with trap number -1 in the
   signal context. wine handles many page faults itself (a stack growing
   onto its guard page, a probe of memory that its own code expects to
   fail) and tells a page fault (trap 14) from other faults by that number.
   With -1 it reports "unexpected trap" and raises an illegal instruction
   instead: the thread dies, and with it, now and then, one of wine's
   helper processes, in the middle of making a prefix or of a test. Here
   SIGSEGV handlers are installed through a wrapper that sets trap 14 when
   the signal says "no mapping" or "no access", the two ways a page fault is
   reported; other faults pass unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>

enum { page_fault = 14 };

typedef int (*sigaction_fn)(int, const struct sigaction*, struct sigaction*);

/* The handler the process asked for; ours calls it. */
static void (*volatile wanted)(int, siginfo_t*, void*);

static void with_trap_number(int sig, siginfo_t* info, void* context) {
    ucontext_t* const uc = context;
    if (uc->uc_mcontext.gregs[REG_TRAPNO] == -1 && (info->si_code == SEGV_MAPERR || info->si_code == SEGV_ACCERR))
        uc->uc_mcontext.gregs[REG_TRAPNO] = page_fault;
    wanted(sig, info, context);
}

int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
    static sigaction_fn next;
    if (!next) next = (sigaction_fn)dlsym(RTLD_NEXT, "sigaction");
    if (sig != SIGSEGV) return next(sig, act, old);

    struct sigaction ours;
    const struct sigaction* install = act;
    void (*const before)(int, siginfo_t*, void*) = wanted;
    if (act && (act->sa_flags & SA_SIGINFO) && act->sa_handler != SIG_DFL && act->sa_handler != SIG_IGN) {
        wanted = act->sa_sigaction;
        ours = *act;
        ours.sa_sigaction = with_trap_number;
        install = &ours;
    }
    const int result = next(sig, install, old);
    if (result != 0) {
        wanted = before;
        return result;
    }
    /* The caller sees its own handler, never the wrapper. */
    if (old && old->sa_sigaction == with_trap_number) old->sa_sigaction = before;
    return 0;
}
