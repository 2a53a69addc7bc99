/*
 * Turns strings, blanks and 32-bit integers into bytes in a stream's buffer and passes full or
 * finished buffers to the handle. The item writers end in place, which calls TransferOp when the
 * buffer overflows; for an output stream that is FileWriteFunc, which writes through do_write.
 * Failures are not returned but left in InOutRes, and while it is non-zero further items are
 * skipped.
 */
#include "console/write.h"

#include <cstring>

#include "console/io_result.h"

namespace sys {
namespace {

// Places `count` bytes, emptying the buffer whenever they do not fit; a
// null source places blanks. No test of InOutRes: after a failed transfer the
// rest is still placed.
void place(TextRec& t, const std::uint8_t* bytes, std::int32_t count) {
    std::int32_t free = t.BufferSize - t.BufferPos;
    // An exact fit stays in the buffer. With BufferPos 250 of 256 and count 10, 6 bytes go in, the
    // buffer is written out, and the last 4 start the empty buffer.
    while (count > free) {
        if (bytes) {
            std::memcpy(t.BufferData + t.BufferPos, bytes, static_cast<std::size_t>(free));
            bytes += free;
        } else {
            std::memset(t.BufferData + t.BufferPos, ' ', static_cast<std::size_t>(free));
        }
        t.BufferPos += free;
        // The loop ends only because the transfer resets BufferPos, which FileWriteFunc does even
        // when the write fails.
        t.TransferOp(t);
        count -= free;
        free = t.BufferSize - t.BufferPos;
    }
    if (bytes)
        std::memcpy(t.BufferData + t.BufferPos, bytes, static_cast<std::size_t>(count));
    else
        std::memset(t.BufferData + t.BufferPos, ' ', static_cast<std::size_t>(count));
    t.BufferPos += count;
}

ShortString digits_of(std::uint32_t magnitude, bool negative) {
    // Ten digits hold the largest value, 4294967295. They are produced last digit first and copied
    // out in reverse.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    ShortString s;
    if (negative) s.push_back('-');
    while (n > 0) s.push_back(digits[--n]);
    return s;
}

// Code pages in which a console may report fewer bytes than it shows.
bool is_multibyte_console_cp(std::uint32_t cp) {
    switch (cp) {
    case 1200: case 1201: case 12000: case 12001: case 65000: case 65001: return true;
    default: return false;
    }
}

}  // namespace

void WriteBuffer(TextRec& t, const std::uint8_t* bytes, std::int32_t count) {
    place(t, bytes, count);
}

void WriteBlanks(TextRec& t, std::int32_t count) { place(t, nullptr, count); }

void write_text_shortstr(std::int32_t width, TextRec& t, const ShortString& s) {
    if (InOutRes != 0) return;
    // Width is a minimum: "42" in width 5 gets three blanks in front, and longer text is never
    // cut.
    if (s.length < width) WriteBlanks(t, width - s.length);
    WriteBuffer(t, reinterpret_cast<const std::uint8_t*>(s.bytes), s.length);
}

void write_text_sint(std::int32_t width, TextRec& t, std::int32_t v) {
    if (InOutRes != 0) return;
    write_text_shortstr(width, t, Int_Str(v));
}

void write_text_uint(std::int32_t width, TextRec& t, std::uint32_t v) {
    if (InOutRes != 0) return;
    write_text_shortstr(width, t, Int_Str(v));
}

void write_end(TextRec& t) {
    // Runs even with a code pending, unlike writeln_end, so bytes already waiting still go out.
    if (t.FlushOp) t.FlushOp(t);
}

void writeln_end(TextRec& t) {
    if (InOutRes != 0) return;
    WriteBuffer(t, reinterpret_cast<const std::uint8_t*>(t.LineEnding.bytes), t.LineEnding.length);
    if (t.FlushOp) t.FlushOp(t);
}

void FileWriteFunc(TextRec& t) {
    if (t.BufferPos == 0) return;
    // A short count ends as WriteFailed, replacing any code that do_write left in InOutRes.
    if (do_write(t.OsHandle, t.BufferData, t.BufferPos) != t.BufferPos) InOutRes = WriteFailed;
    t.BufferPos = 0;  // what was not written is dropped
}

std::int32_t do_write(Handle h, const std::uint8_t* bytes, std::int32_t count) {
    std::uint32_t done = 0;
    if (!platform::write_file(h, bytes, static_cast<std::uint32_t>(count), done)) {
        Errno = static_cast<std::int32_t>(platform::last_error());
        Errno2InOutRes();
        return static_cast<std::int32_t>(done);
    }
    // A console in a multi-byte code page may count characters, not bytes.
    if (done < static_cast<std::uint32_t>(count) && platform::is_console(h) &&
        is_multibyte_console_cp(platform::console_output_code_page()))
        return count;
    return static_cast<std::int32_t>(done);
}

ShortString Int_Str(std::int32_t v) {
    const bool negative = v < 0;
    // Negating in unsigned arithmetic keeps -2147483648 defined: its magnitude, 2147483648, does
    // not fit the signed type.
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    return digits_of(magnitude, negative);
}

ShortString Int_Str(std::uint32_t v) { return digits_of(v, false); }

}  // namespace sys
