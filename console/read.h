// Reading whole numbers and ending lines on an input text stream.
#pragma once

#include <cstdint>

#include "console/text_rec.h"

namespace sys {

// Byte 26 at the read position ends input for good: nothing consumes it.
inline constexpr bool CtrlZMarksEOF = true;

// Skips blanks and line ends, then reads one whole number; 0 at end of
// input, 0 and code 106 for text that is no whole number.
void read_text_sint(TextRec& t, std::int32_t& v);
// Discards input up to and including the next line end.
void readln_end(TextRec& t);

// Two of the steps the two share, for their tests: the check before a read,
// and the skip of blanks and line ends.
bool CheckRead(TextRec& t);
bool IgnoreSpaces(TextRec& t);

// TransferOp of an input stream: one refill of up to BufferSize bytes.
void FileReadFunc(TextRec& t);

}  // namespace sys
