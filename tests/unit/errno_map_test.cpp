/*
 * Checks the translation of Linux errno values to Windows error numbers, which takes the direction
 * of the transfer as well as the errno.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/linux/errno_map.h"

namespace {

using platform::linux_kernel::Direction;
using platform::linux_kernel::windows_error_of;

TEST(ErrnoMap, TranslatesToWindowsErrorNumbers) {
    struct Case {
        int error;
        Direction direction;
        std::uint32_t windows;
    };
    // EIO is why the direction matters: it gives 30 on a read and 29 on a write. Different errnos
    // may share a number, as ENOSPC, EDQUOT and EFBIG do with 112.
    const Case table[] = {
        {EBADF, Direction::read, 6},    {EBADF, Direction::write, 6},   {EACCES, Direction::read, 5},
        {EPERM, Direction::write, 5},   {ENOENT, Direction::read, 2},   {ENOSPC, Direction::write, 112},
        {EDQUOT, Direction::write, 112}, {EFBIG, Direction::write, 112}, {EPIPE, Direction::write, 232}, {EIO, Direction::read, 30},
        {EIO, Direction::write, 29},    {EINVAL, Direction::read, 87},  {EISDIR, Direction::read, 31},
        {EAGAIN, Direction::read, 31},  {ENXIO, Direction::write, 31}};
    for (const Case& c : table) EXPECT_EQ(windows_error_of(c.error, c.direction), c.windows) << c.error;
}

}  // namespace
