// Windows builds only: GoogleTest hands skip and failure messages to
// OutputDebugString, whose debug-output exception wine32 on qemu-i386 does not
// survive (the process dies in wine's own handling). Nothing here is a
// debugger, so the exception is ended where it starts; the messages still
// reach standard output.
#include <windows.h>

namespace {

LONG CALLBACK drop_debug_output(EXCEPTION_POINTERS* e) {
    return e->ExceptionRecord->ExceptionCode == DBG_PRINTEXCEPTION_C ? EXCEPTION_CONTINUE_EXECUTION
                                                                     : EXCEPTION_CONTINUE_SEARCH;
}

const PVOID installed = AddVectoredExceptionHandler(1, drop_debug_output);

}  // namespace
