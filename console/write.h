// Writing strings and whole numbers to an output text stream.
//
// A write statement is any number of item writes on one stream, then
// write_end or writeln_end, which hand the waiting bytes to the handle.
#pragma once

#include <cstdint>

#include "console/text_rec.h"

namespace sys {

void write_text_shortstr(std::int32_t width, TextRec& t, const ShortString& s);
void write_text_sint(std::int32_t width, TextRec& t, std::int32_t v);
void write_text_uint(std::int32_t width, TextRec& t, std::uint32_t v);
void write_end(TextRec& t);
void writeln_end(TextRec& t);

void WriteBuffer(TextRec& t, const std::uint8_t* bytes, std::int32_t count);
void WriteBlanks(TextRec& t, std::int32_t count);

// TransferOp and FlushOp of an output stream: writes the waiting bytes out.
void FileWriteFunc(TextRec& t);
std::int32_t do_write(Handle h, const std::uint8_t* bytes, std::int32_t count);

// Decimal text, a minus sign for a negative value and nothing else.
ShortString Int_Str(std::int32_t v);
ShortString Int_Str(std::uint32_t v);

}  // namespace sys
