// This system's executables are ELF files.
#include "runtime/image.h"

namespace sys {

bool read_native_image(platform::Handle h, std::uint64_t size, ImageInfo& info) {
    return read_elf_image(h, size, info);
}

// Room for the line table's copy, in a section the program loads: strip
// tools keep what is loaded, so a stripped program still names its lines.
// The build writes the table in after the link; until then it holds none.
// The program's table takes about 330 bytes, more with a long build path.
#if defined(__has_attribute) && __has_attribute(retain)
#define SOMMA_RETAIN __attribute__((retain))
#else
#define SOMMA_RETAIN
#endif
__attribute__((section(".lines"), used, aligned(4))) SOMMA_RETAIN const std::uint8_t table_copy[512] = {};

}  // namespace sys
