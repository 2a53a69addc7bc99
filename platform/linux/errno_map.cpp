#include "platform/linux/errno_map.h"

#include <linux/errno.h>

#include "platform/platform.h"

namespace platform::linux_kernel {

// errno -> Windows error number; the runtime maps that number to its code.
//   EBADF            6    invalid handle
//   EACCES, EPERM    5    access denied
//   ENOENT           2    file not found
//   ENOSPC, EDQUOT,  112  disk full (a write past a file-size limit meets a
//   EFBIG                 full disk, as one past a quota does)
//   EPIPE            232  the pipe is being closed
//   EIO              30 on a read, 29 on a write (read fault, write fault)
//   EINVAL           87   invalid parameter
//   anything else    31   general failure
std::uint32_t windows_error_of(int error, Direction direction) {
    switch (error) {
    case EBADF: return win_error::invalid_handle;
    case EACCES:
    case EPERM: return win_error::access_denied;
    case ENOENT: return win_error::file_not_found;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return win_error::disk_full;
    case EPIPE: return win_error::no_data;
    case EIO: return direction == Direction::read ? win_error::read_fault : win_error::write_fault;
    case EINVAL: return win_error::invalid_parameter;
    default: return win_error::gen_failure;
    }
}

}  // namespace platform::linux_kernel
