// Separate debug files named by an image's .gnu_debuglink section.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/image.h"

namespace sys {

// The standard CRC-32 (reflected, polynomial 0xEDB88320) of `count` bytes,
// continuing from `crc` (0 to start).
std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* bytes, std::uint32_t count);

// Where the debug file named `name` is looked for: as named when the name is
// absolute, otherwise in the directory of `executable` only (never relative to
// the current directory). False when the path does not fit.
bool debug_file_path(const char* executable, const char* name, char* path, std::size_t capacity);

// If the debug link of the open image `h` names a file whose CRC-32 matches
// and which is an image itself, replaces `h` (closed) and `info` by it.
void follow_debug_link(const char* executable, platform::Handle& h, ImageInfo& info);

}  // namespace sys
