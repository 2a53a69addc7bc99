/*
 * Swaps an open image for the separate debug file that its debug link names. follow_debug_link
 * takes the name and the wanted checksum out of the section, debug_file_path turns the name into a
 * path, and the candidate is summed before its headers are parsed. The caller's handle and info
 * change together, and only once every test has passed; on any earlier return both stay as they
 * were.
 */
#include "runtime/debug_link.h"

#include <array>
#include <cstring>

namespace sys {
namespace {

constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Eight steps, one for each bit of the index. Entry 128 shifts down to 1 in seven steps,
        // and the eighth turns it into 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

constexpr std::size_t max_path = 4096;

bool file_crc32(platform::Handle h, std::uint64_t size, std::uint32_t& crc) {
    // The reads take 32-bit offsets, so a larger file is refused, not summed in part.
    if (size > UINT32_MAX) return false;
    crc = 0;
    std::uint8_t block[512];
    for (std::uint64_t at = 0; at < size;) {
        const auto n = static_cast<std::uint32_t>(size - at < sizeof block ? size - at : sizeof block);
        read_at(h, static_cast<std::uint32_t>(at), block, n);
        crc = crc32_update(crc, block, n);
        at += n;
    }
    return true;
}

}  // namespace

std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* bytes, std::uint32_t count) {
    // Undoes the inversion at the end of the previous call, so that summing block by block gives
    // the same value as one pass.
    crc = ~crc;
    for (std::uint32_t i = 0; i < count; ++i) crc = crc_table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool debug_file_path(const char* executable, const char* name, char* path, std::size_t capacity) {
    const std::size_t name_length = std::strlen(name);
    std::size_t dir_length = 0;
    if (!platform::is_absolute_path(name)) {
        dir_length = platform::directory_length(executable);
        if (dir_length == 0) return false;  // no directory known: nowhere safe to look
    }
    if (name_length == 0 || dir_length + name_length + 1 > capacity) return false;
    std::memcpy(path, executable, dir_length);
    std::memcpy(path + dir_length, name, name_length + 1);
    return true;
}

void follow_debug_link(const char* executable, platform::Handle& h, ImageInfo& info) {
    // The section: a NUL-terminated name, padding to 4 bytes, the CRC-32 in
    // the image's byte order.
    std::uint8_t link[256];
    const std::uint32_t size = info.debuglink.size;
    if (size < 8 || size > sizeof link) return;
    read_at(h, info.debuglink.offset, link, size);
    const void* nul = std::memchr(link, 0, size);
    if (!nul) return;
    const std::uint32_t name_end = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(nul) - link);
    // Rounds up past the NUL: with the NUL at 8, 9 or 11 the CRC-32 starts at 12.
    const std::uint32_t crc_at = (name_end + 4) & ~3u;
    if (crc_at + 4 > size) return;
    const std::uint32_t wanted = u32(link + crc_at, info.big_endian);

    char path[max_path];
    if (!debug_file_path(executable, reinterpret_cast<const char*>(link), path, sizeof path)) return;
    platform::Handle debug;
    if (!platform::open_file(path, debug)) return;
    std::uint64_t debug_size = 0;
    std::uint32_t crc = 0;
    ImageInfo debug_info;
    if (platform::file_size(debug, debug_size) && file_crc32(debug, debug_size, crc) && crc == wanted &&
        read_native_image(debug, debug_size, debug_info)) {
        // The old handle is given up only here; the caller now owns the new one.
        platform::close_file(h);
        h = debug;
        info = debug_info;
        return;
    }
    platform::close_file(debug);
}

}  // namespace sys
