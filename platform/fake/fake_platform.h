// A scripted platform backend for unit tests: reads come from a script, one
// entry per call; writes are recorded per call and may be cut short or fail;
// the process exit jumps back into the test.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

// The jump that ends a process in a test back to where the test started it.
// On Windows mingw's longjmp unwinds every frame it leaves, and the
// program's code has no unwind tables: there GCC's builtin pair, which
// restores registers and unwinds nothing. Elsewhere the C library's (clang
// has the builtin pair on few machines).
#if defined(_WIN32)
using ExitJump = void* [5];
#define FAKE_EXIT_SETJMP(jump) __builtin_setjmp(jump)
#define FAKE_EXIT_LONGJMP(jump) __builtin_longjmp(jump, 1)
#else
#include <csetjmp>
using ExitJump = std::jmp_buf;
#define FAKE_EXIT_SETJMP(jump) setjmp(jump)
#define FAKE_EXIT_LONGJMP(jump) std::longjmp(jump, 1)
#endif

namespace platform::fake {

struct Read {
    std::string bytes;        // what the call delivers
    std::uint32_t error = 0;  // non-zero: the call fails with this Windows error
};

struct WriteReply {
    std::uint32_t accept = UINT32_MAX;  // how many bytes the handle takes, at most
    std::uint32_t error = 0;            // non-zero: the call fails with this Windows error
};

struct Write {
    Handle handle;
    std::string offered;  // the bytes passed to the call
    std::string taken;    // the bytes the handle took
};

struct Module {
    std::uintptr_t start, end;  // the code addresses it holds
    std::uintptr_t base;
    std::string path;
};

struct OpenFile {
    std::string path;
    std::uint64_t position = 0;
};

struct State {
    Handle std_handles[3] = {0, 1, 2};  // input, output, error
    std::deque<Read> reads;             // once empty, every read is end of input
    std::vector<Handle> read_calls;     // the handle of every read call
    std::deque<WriteReply> write_replies;  // once empty, every write takes all
    std::vector<Write> writes;
    std::set<Handle> consoles;
    std::uint32_t code_page = 65001;
    std::uint32_t last_error = 0;
    // Where exit_process jumps to (FAKE_EXIT_SETJMP's buffer).
    ExitJump* on_exit = nullptr;
    std::vector<Module> modules;
    std::string executable;                   // the program's own file
    std::map<std::string, std::string> files;  // path -> contents
    std::map<Handle, OpenFile> open_files;     // handles from 100 up
    Handle next_file = 100;
    std::vector<std::string> opened;  // every path opened, in order
    // Fault injection: every read, write, open and seek is numbered from 1
    // and logged ('r', 'w', 'o', 's'). Call number `fault_at` fails with
    // `fault_error`; with `fault_error` 0, a read or write of it moves only
    // half its bytes instead, and an open or seek fails with a general failure.
    std::uint64_t fault_at = 0;
    std::uint32_t fault_error = 0;
    std::string io_log;
    std::uint32_t exit_status = 0;
};

State& state();
void reset();

// Every byte that reached the handle, in order.
std::string taken_by(Handle h);

}  // namespace platform::fake
