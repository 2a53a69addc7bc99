#include "console/read.h"

#include "console/io_result.h"
#include "console/skip_blanks.h"
#include "console/val.h"

namespace sys {
namespace {

constexpr std::uint8_t LF = 10;
constexpr std::uint8_t CR = 13;

bool used_up(const TextRec& t) { return t.BufferPos >= t.BufferEnd; }
std::uint8_t current(const TextRec& t) { return t.BufferData[t.BufferPos]; }
// Only meaningful while the buffer is not used up.
bool at_end_mark(const TextRec& t) { return CtrlZMarksEOF && current(t) == CtrlZ; }

}  // namespace

// The refill's one ReadFile call, below.
std::int32_t do_read(Handle h, std::uint8_t* buffer, std::int32_t count);

bool CheckRead(TextRec& t) {
    if (InOutRes != 0) return false;
    if (used_up(t)) t.TransferOp(t);
    return true;
}

bool NextChar(TextRec& t, ShortString& s) {
    if (used_up(t) || at_end_mark(t)) return false;
    s.push_back(static_cast<char>(current(t)));  // past the capacity the byte is dropped
    ++t.BufferPos;
    if (used_up(t)) t.TransferOp(t);  // at a console this waits for the next line
    return true;
}

// The one loop that refills over and over, across a long run of blanks. A
// refill by the file's own operation (every stream the program opens) is
// made here, inlined: on processors whose kernel entry leaves the return
// predictor stale, each return between the read and the next skip costs a
// misprediction, and only the read's own is left.
[[gnu::flatten]] bool IgnoreSpaces(TextRec& t) {
    if (used_up(t) || at_end_mark(t)) return false;
    // A whole run of blanks in the buffer at a time, the same bytes that
    // NextChar would consume one by one; a run that reaches the buffer's end
    // refills it at once, as NextChar does. The skip stops at the end mark
    // too, so a refill that brings it needs no test of its own here.
    for (;;) {
        t.BufferPos = skip_blanks(t.BufferData, t.BufferPos, t.BufferEnd);
        if (!used_up(t)) return true;  // a non-blank byte or the end mark is next
        if (t.TransferOp == FileReadFunc)
            FileReadFunc(t);
        else
            t.TransferOp(t);
        if (used_up(t)) return true;
    }
}

void ReadNumeric(TextRec& t, ShortString& s) {
    while (NextChar(t, s)) {
        if (s.full()) return;  // the rest of an overlong token stays unread
        if (!used_up(t) && is_blank(current(t))) return;
    }
}

void read_text_sint(TextRec& t, std::int32_t& v) {
    v = 0;
    if (!CheckRead(t)) return;
    ShortString token;
    if (IgnoreSpaces(t)) {
        if (used_up(t) || at_end_mark(t)) return;
        ReadNumeric(t, token);
    }
    if (token.length == 0) return;
    const ValResult r = val_sint_shortstr(token.view());
    v = r.value;
    // Even when a refill during this read left a code of its own.
    if (r.position != 0) InOutRes = InvalidNumber;
}

void readln_end(TextRec& t) {
    if (!CheckRead(t)) return;
    if (used_up(t)) {
        if (t.FlushOp) t.FlushOp(t);
        return;
    }
    if (at_end_mark(t)) return;
    for (;;) {
        const std::uint8_t c = current(t);
        ++t.BufferPos;
        if (c == LF) return;
        if (used_up(t)) {
            // A CR last in the buffer waits here for a possible LF.
            t.TransferOp(t);
            if (used_up(t)) {
                if (t.FlushOp) t.FlushOp(t);
                return;
            }
        }
        if (at_end_mark(t)) return;
        if (c == CR) {
            if (current(t) == LF) ++t.BufferPos;
            return;
        }
    }
}

void FileReadFunc(TextRec& t) {
    t.BufferEnd = do_read(t.OsHandle, t.BufferData, t.BufferSize);
    t.BufferPos = 0;
}

namespace {

// Out of the refill's way: the error taken into Errno and, unless the pipe
// was closed (the end of input, not a failure), mapped to a code.
[[gnu::noinline]] std::int32_t read_failed() {
    Errno = static_cast<std::int32_t>(platform::last_error());
    if (Errno != platform::win_error::broken_pipe) Errno2InOutRes();
    return 0;
}

}  // namespace

std::int32_t do_read(Handle h, std::uint8_t* buffer, std::int32_t count) {
    std::uint32_t done = 0;
    if (platform::read_file(h, buffer, static_cast<std::uint32_t>(count), done))
        return static_cast<std::int32_t>(done);
    return read_failed();
}

}  // namespace sys
