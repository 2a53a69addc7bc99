// The five standard text streams, opened once at start-up and never closed.
#pragma once

#include "console/text_rec.h"

namespace sys {

extern TextRec Input;
extern TextRec Output;
extern TextRec ErrOutput;
extern TextRec StdOut;
extern TextRec StdErr;

extern Handle StdInputHandle;
extern Handle StdOutputHandle;
extern Handle StdErrorHandle;

TextRec& get_input();
TextRec& get_output();

// Reads the three standard handles and binds the five streams to them.
void SysInitStdIO();
void OpenStdIO(TextRec& t, std::int32_t mode, Handle h);

// True when the handle is one of the three standard handles.
bool do_isdevice(Handle h);

// Empties an output stream unless a code is pending.
void Flush(TextRec& t);
// Flushes Output, ErrOutput, StdOut and StdErr, in this order.
void SysFlushStdIO();

}  // namespace sys
