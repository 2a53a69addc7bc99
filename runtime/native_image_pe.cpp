// This system's executables are PE/COFF files.
#include "runtime/image.h"

namespace sys {

bool read_native_image(platform::Handle h, std::uint64_t size, ImageInfo& info) {
    return read_pe_image(h, size, info);
}

}  // namespace sys
