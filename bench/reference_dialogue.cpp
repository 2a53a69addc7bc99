// The reference for a whole dialogue as a process: a program without any C
// library, started by the same entry as the program, that makes the system
// calls a dialogue makes on empty input (the SIGPIPE setting, four writes and
// five reads) and exits. With READ_ALL, the reads go on to the end of the
// input instead: the reference for reading a long input. With SKIP_BLANKS,
// each buffer read is also looked at, byte by byte, with the program's own
// blank skipping and nothing else: the least that any reader must do on top
// of the reads. With READ_CALLED, each read is made one call down, and its
// return is taken right after the system call, as where a program's refill
// is a function of its own: what such a return costs on this machine.
#include "platform/linux/kernel_abi.h"  // first: it reads the kernel's headers before any other

#include <cstdint>

#include "syscall_linux.h"

#ifdef SKIP_BLANKS
#include "console/skip_blanks.h"
#endif

namespace {

using namespace platform::linux_kernel;

void put(const char* s, long n) { call(nr::write, 1, reinterpret_cast<long>(s), n); }

#ifdef READ_CALLED
[[gnu::noinline]]
#endif
long read_into(std::uint8_t* buffer, long count) {
    return call(nr::read, 0, reinterpret_cast<long>(buffer), count);
}

long get() {
    alignas(64) std::uint8_t buffer[256];
    const long n = read_into(buffer, sizeof buffer);
#ifdef SKIP_BLANKS
    if (n > 0) {
        // Kept, so that the skip is not dropped as unused.
        volatile std::int32_t stop = sys::skip_blanks(buffer, 0, static_cast<std::int32_t>(n));
        (void)stop;
    }
#endif
    return n;
}

}  // namespace

extern "C" [[noreturn]] void somma_start() {
    const unsigned long ignore[4] = {reinterpret_cast<unsigned long>(SIG_IGN), 0, 0, 0};
    call(nr::rt_sigaction, SIGPIPE, reinterpret_cast<long>(ignore), 0, sigset_size);
    put("\r\n", 2);
    put("Inserisci il primo numero intero positivo: ", 43);
#ifdef READ_ALL
    while (get() > 0) {
    }
#else
    get();
    get();
#endif
    put("Inserisci il secondo numero intero positivo: ", 45);
    get();
    get();
    put("3 + 4 = 7", 9);
    get();
    for (;;) call(nr::exit_group, 0);
}
