#include "console/io_result.h"

namespace sys {

std::uint16_t InOutRes = 0;
std::int32_t Errno = 0;

void Errno2InOutRes() {
    const std::int32_t e = Errno;
    std::uint16_t code;
    if (e >= 19 && e <= 31)  // write protect .. general failure
        code = static_cast<std::uint16_t>(e + 131);
    else if (e == 32 || e == 145 || e == 183)  // sharing violation, dir not empty, already exists
        code = 5;
    else if (e == 112)  // disk full
        code = WriteFailed;
    else
        code = static_cast<std::uint16_t>(e);
    InOutRes = code;
    Errno = 0;
}

}  // namespace sys
