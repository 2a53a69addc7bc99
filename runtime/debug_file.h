// Separate debug files of an image: found by its GNU build ID or named by its
// .gnu_debuglink section.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/image.h"

namespace sys {

// The standard CRC-32 (reflected, polynomial 0xEDB88320) of `count` bytes,
// continuing from `crc` (0 to start).
std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* bytes, std::uint32_t count);

// The places of a debug file named by a debug link, in the order tried:
// beside the executable (or as named, when the name is absolute), in a
// .debug directory beside it, and under the system's debug directory at the
// executable's own directory ("/usr/lib/debug/usr/bin/NAME"). Never
// relative to the current directory.
enum class DebugPlace { beside, dot_debug, debug_directory };

// The path of the debug file named `name` at `place`; false where there is
// none or the path does not fit.
bool debug_file_path(const char* executable, const char* name, DebugPlace place, char* path, std::size_t capacity);

// Where the system keeps the debug file of the build ID `id`:
// "/usr/lib/debug/.build-id/XX/REST.debug".
bool build_id_path(const std::uint8_t* id, std::uint32_t length, char* path, std::size_t capacity);

// Where the open image `h` has no line table of its own: replaces `h`
// (closed) and `info` by its separate debug file, if one is found that
// belongs to it, by the build ID (the debug file's own build ID the same)
// and then by the debug link (the file's CRC-32 the link's).
void find_debug_file(const char* executable, platform::Handle& h, ImageInfo& info);

}  // namespace sys
