#include "console/text_rec.h"
#include "runtime/error_stop.h"
#include "runtime/image.h"

namespace sys {

void read_at(platform::Handle h, std::uint32_t offset, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    if (!platform::seek_file(h, offset)) {
        Errno = static_cast<std::int32_t>(platform::last_error());
        Errno2InOutRes();
    } else if (!platform::read_file(h, buffer, count, done)) {
        Errno = static_cast<std::int32_t>(platform::last_error());
        Errno2InOutRes();
    } else if (done != count) {
        InOutRes = ShortRead;
    }
    IOCheck();
}

}  // namespace sys
