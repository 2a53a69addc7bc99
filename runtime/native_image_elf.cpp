// This system's executables are ELF files.
#include "runtime/image.h"

namespace sys {

bool read_native_image(platform::Handle h, std::uint64_t size, ImageInfo& info) {
    return read_elf_image(h, size, info);
}

}  // namespace sys
