#include "runtime/error_stop.h"

#include "console/io_result.h"
#include "console/std_streams.h"
#include "console/write.h"
#include "runtime/startup.h"

namespace sys {
namespace {

// The report's closing empty line.
void end_report() {
    write_text_shortstr(0, StdOut, "");
    writeln_end(StdOut);
}

void write_report() {
    TextRec& t = StdOut;
    // No checks in here: a failed write leaves its code and the later writes
    // do nothing, but the exit goes on.
    write_text_shortstr(0, t, "Runtime error ");
    write_text_uint(0, t, ErrorCode);
    write_text_shortstr(0, t, " at $");
    write_text_shortstr(0, t, HexStr(ErrorAddr));
    writeln_end(t);
    write_text_shortstr(0, t, BackTraceStrFunc(ErrorAddr));
    writeln_end(t);
    Dump_Stack(t, ErrorBase);
    end_report();
}

}  // namespace

// The steps of the exit, below: Halt sets the status and exits,
// InternalExit finalises, reports and flushes, System_Exit ends the process.
[[noreturn]] void Halt(std::int32_t status);
void InternalExit();
[[noreturn]] void System_Exit();

std::uint16_t ErrorCode = 0;
CodeAddr ErrorAddr = 0;
FrameAddr ErrorBase = 0;
std::int32_t operatingsystem_result = 0;

// Never inlined: its return point names the failing statement, and its
// frame links to the caller's, where the walk starts. The return point comes
// from the compiler, which knows where the machine keeps it: on POWER that
// is in the caller's frame, which a frame reaches only through its back
// chain, so a damaged chain would leave the stop without a place and the
// report unwritten.
__attribute__((noinline)) void IOCheck() {
    if (InOutRes == 0) [[likely]] return;
    const std::uint16_t code = InOutRes;
    InOutRes = 0;  // so that the report can be written
    const auto frame = reinterpret_cast<FrameAddr>(__builtin_frame_address(0));
    HandleErrorAddrFrame(code, reinterpret_cast<CodeAddr>(__builtin_return_address(0)), get_caller_frame(frame));
}

__attribute__((noinline)) void HandleErrorAddrFrame(std::int32_t code, CodeAddr address,
                                                    FrameAddr frame) {
    ErrorCode = static_cast<std::uint16_t>(code);
    ErrorAddr = address;
    ErrorBase = frame;
    if (frame_walk_running()) {
        // The walk ends here, its lines written stay, and the exit goes on
        // from this point as it would after the walk (a jump back into it
        // needs a setjmp that not every compiler has on every machine). The
        // exit status stays the first stop's: Halt does not run again.
        end_frame_walk();
        end_report();
        SysFlushStdIO();
        System_Exit();
    }
    Halt(ErrorCode);
}

void Halt(std::int32_t status) {
    operatingsystem_result = status;
    Do_Exit();
}

void Do_Exit() {
    InternalExit();
    System_Exit();
}

void InternalExit() {
    FinalizeUnits();
    if (ErrorAddr != 0) write_report();
    SysFlushStdIO();
}

void System_Exit() { platform::exit_process(static_cast<std::uint32_t>(operatingsystem_result)); }

}  // namespace sys
