#include "console/read.h"

#include <bit>
#include <cstring>

#include "console/val.h"

namespace sys {
namespace {

constexpr std::uint8_t LF = 10;
constexpr std::uint8_t CR = 13;
constexpr std::uint8_t CtrlZ = 26;

bool used_up(const TextRec& t) { return t.BufferPos >= t.BufferEnd; }
std::uint8_t current(const TextRec& t) { return t.BufferData[t.BufferPos]; }
// Only meaningful while the buffer is not used up.
bool at_end_mark(const TextRec& t) { return CtrlZMarksEOF && current(t) == CtrlZ; }
bool is_blank(std::uint8_t c) { return c <= 32 && c != CtrlZ; }

// Sixteen bytes at a time where the machine has 16-byte vector registers
// (SSE2, NEON); elsewhere (i686 without SSE2, riscv64 without V) a vector of
// bytes would be split into far more instructions than one machine word
// takes, so there it is a word at a time.
#if defined(__SSE2__) || defined(__ARM_NEON)
constexpr bool byte_vectors = true;
#else
constexpr bool byte_vectors = false;
#endif

// Where a group of bytes stops the skip, lowest byte first (byte 0 is the
// lowest of a word on every target here): the number of bytes before the
// first stop, or the group's size.
template <class Group>
int first_stop(Group stops) { return std::countr_zero(stops) / 8; }

// The index of the first byte from `pos` that is not blank, or `end`.
std::int32_t skip_blanks(const std::uint8_t* data, std::int32_t pos, std::int32_t end) {
    if constexpr (byte_vectors) {
        // Each lane all ones where its byte stops the skip.
        using Bytes = std::uint8_t __attribute__((vector_size(16)));
        for (; end - pos >= 16; pos += 16) {
            Bytes bytes;
            std::memcpy(&bytes, data + pos, 16);
            const auto stops = (bytes > 32) | (bytes == CtrlZ);
            std::uint64_t half[2];
            std::memcpy(half, &stops, 16);
            if (half[0] != 0) return pos + first_stop(half[0]);
            if (half[1] != 0) return pos + 8 + first_stop(half[1]);
        }
    } else {
        // The top bit of each byte set where the byte stops the skip. No
        // carry crosses from one byte into the next in either test.
        using Word = std::uintptr_t;
        constexpr Word ones = ~Word{0} / 0xFF, top = ones * 0x80, low7 = ones * 0x7F;
        for (const std::int32_t last = end - static_cast<std::int32_t>(sizeof(Word)); pos <= last;
             pos += sizeof(Word)) {
            Word w;
            std::memcpy(&w, data + pos, sizeof w);
            // Above 32: bytes from 128 have the top bit; adding 95 to the low
            // seven bits carries into it from 33 up.
            const Word above = (((w & low7) + ones * (0x80 - 33)) | w) & top;
            // Equal to Ctrl+Z: the top bit of a byte that is zero after the xor.
            const Word x = w ^ (ones * CtrlZ);
            const Word ctrl_z = ~(((x & low7) + low7) | x) & top;
            if ((above | ctrl_z) != 0) return pos + first_stop(above | ctrl_z);
        }
    }
    while (pos < end && is_blank(data[pos])) ++pos;
    return pos;
}

}  // namespace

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

bool IgnoreSpaces(TextRec& t) {
    if (used_up(t) || at_end_mark(t)) return false;
    // A whole run of blanks in the buffer at a time, the same bytes that
    // NextChar would consume one by one; a run that reaches the buffer's end
    // refills it at once, as NextChar does.
    for (;;) {
        t.BufferPos = skip_blanks(t.BufferData, t.BufferPos, t.BufferEnd);
        if (!used_up(t)) return true;  // a non-blank byte or the end mark is next
        t.TransferOp(t);
        if (used_up(t) || at_end_mark(t)) return true;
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

std::int32_t do_read(Handle h, std::uint8_t* buffer, std::int32_t count) {
    std::uint32_t done = 0;
    if (platform::read_file(h, buffer, static_cast<std::uint32_t>(count), done))
        return static_cast<std::int32_t>(done);
    Errno = static_cast<std::int32_t>(platform::last_error());
    // A closed pipe is the end of input, not a failure.
    if (Errno != platform::win_error::broken_pipe) Errno2InOutRes();
    return 0;
}

}  // namespace sys
