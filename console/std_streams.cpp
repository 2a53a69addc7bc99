/*
 * Binds five global text records to the three standard handles and empties the output ones on
 * request. SysInitStdIO stores the handles before it opens a stream, because OpenStdIO asks
 * do_isdevice to compare against them when it decides whether a write statement flushes at its
 * end. Later transfers go through the function pointers set here.
 */
#include "console/std_streams.h"

#include "console/io_result.h"
#include "console/read.h"
#include "console/write.h"

namespace sys {

constinit TextRec Input{};
constinit TextRec Output{};
constinit TextRec ErrOutput{};
constinit TextRec StdOut{};
constinit TextRec StdErr{};

Handle StdInputHandle;
Handle StdOutputHandle;
Handle StdErrorHandle;

TextRec& get_input() { return Input; }
TextRec& get_output() { return Output; }

void SysInitStdIO() {
    // Whatever comes back, an invalid handle included, is kept: it shows
    // only when a transfer on it fails.
    StdInputHandle = platform::get_std_handle(platform::StdHandle::Input);
    StdOutputHandle = platform::get_std_handle(platform::StdHandle::Output);
    StdErrorHandle = platform::get_std_handle(platform::StdHandle::Error);
    OpenStdIO(Input, ModeInput, StdInputHandle);
    OpenStdIO(Output, ModeOutput, StdOutputHandle);
    OpenStdIO(ErrOutput, ModeOutput, StdErrorHandle);
    // Shares a handle with Output but not a buffer: bytes reach the handle in the order of the
    // flushes, not of the writes.
    OpenStdIO(StdOut, ModeOutput, StdOutputHandle);
    OpenStdIO(StdErr, ModeOutput, StdErrorHandle);
}

void OpenStdIO(TextRec& t, std::int32_t mode, Handle h) {
    t = TextRec{};
    t.StreamMode = ModeClosed;
    t.BufferSize = TextBufferSize;
    t.BufferData = t.Buffer;
    t.LineEnding = "\r\n";
    t.OsHandle = h;
    t.StreamMode = mode;
    if (mode == ModeInput) {
        t.TransferOp = FileReadFunc;
    } else {
        t.TransferOp = FileWriteFunc;
        if (do_isdevice(h)) t.FlushOp = FileWriteFunc;
    }
}

bool do_isdevice(Handle h) {
    const auto low = [](Handle x) { return static_cast<std::uint32_t>(x); };
    return low(h) == low(StdInputHandle) || low(h) == low(StdOutputHandle) ||
           low(h) == low(StdErrorHandle);
}

void Flush(TextRec& t) {
    if (InOutRes != 0) return;
    t.TransferOp(t);
}

void SysFlushStdIO() {
    // A stream not yet opened has mode 0 and a null TransferOp, so the mode test keeps Flush from
    // calling through it.
    for (TextRec* t : {&Output, &ErrOutput, &StdOut, &StdErr})
        if (t->StreamMode == ModeOutput) Flush(*t);
}

}  // namespace sys
