/*
 * Finalises the started units first, then overwrites the shared state, so InitializeUnits can run
 * again in the same process.
 */
#include "console/io_result.h"
#include "console/std_streams.h"
#include "runtime/backtrace.h"
#include "runtime/error_stop.h"
#include "runtime/line_table.h"
#include "runtime/startup.h"

namespace sys {

void ResetUnits() {
    FinalizeUnits();  // the units that started, which closes the line table
    // With no unit started, a direct GetLineInfo call may still have left the table open.
    CloseStabs();
    StabErr = false;
    InOutRes = 0;
    Errno = 0;
    ErrorCode = 0;
    ErrorAddr = 0;
    ErrorBase = 0;
    operatingsystem_result = 0;
    BackTraceStrFunc = SysBackTraceStr;
    end_frame_walk();
    for (TextRec* t : {&Input, &Output, &ErrOutput, &StdOut, &StdErr}) *t = TextRec{};
    StdInputHandle = StdOutputHandle = StdErrorHandle = 0;
}

}  // namespace sys
