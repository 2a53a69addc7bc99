// The text stream record.
#pragma once

#include <cstdint>

#include "console/short_string.h"
#include "platform/platform.h"

namespace sys {

using platform::Handle;

inline constexpr std::int32_t ModeClosed = 0xD7B0;
inline constexpr std::int32_t ModeInput = 0xD7B1;
inline constexpr std::int32_t ModeOutput = 0xD7B2;

inline constexpr std::int32_t TextBufferSize = 256;

struct TextRec;
using TextOp = void (*)(TextRec&);

struct TextRec {
    Handle OsHandle;
    std::int32_t StreamMode;
    std::int32_t BufferSize;
    // Output: bytes waiting, and where the next one goes. Input: the next byte to read.
    std::int32_t BufferPos;
    // Input: valid bytes in the buffer. Always 0 on output.
    std::int32_t BufferEnd;
    std::uint8_t* BufferData;
    TextOp TransferOp;  // input: refill; output: write out and empty
    TextOp FlushOp;     // run at the end of a write statement; may be absent
    PString<3> LineEnding;
    // Aligned to a cache line: blank skipping that starts at a refilled
    // buffer's first byte loads whole aligned vectors.
    alignas(64) std::uint8_t Buffer[TextBufferSize];
};

}  // namespace sys
