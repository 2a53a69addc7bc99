#include "runtime/debug_file.h"

#include <array>
#include <cstring>

namespace sys {
namespace {

// A table for four bits at a time: 64 bytes in the image instead of 1 KiB,
// for a sum taken only when a report follows a debug link.
constexpr std::array<std::uint32_t, 16> crc_table = [] {
    std::array<std::uint32_t, 16> t{};
    for (std::uint32_t n = 0; n < 16; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 4; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

constexpr std::size_t max_path = 4096;

bool file_crc32(platform::Handle h, std::uint64_t size, std::uint32_t& crc) {
    if (size > UINT32_MAX) return false;
    crc = 0;
    std::uint8_t block[512];
    for (std::uint64_t at = 0; at < size;) {
        const auto n = static_cast<std::uint32_t>(size - at < sizeof block ? size - at : sizeof block);
        read_at_or_stop(h, static_cast<std::uint32_t>(at), block, n);
        crc = crc32_update(crc, block, n);
        at += n;
    }
    return true;
}

}  // namespace

std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* bytes, std::uint32_t count) {
    crc = ~crc;
    for (std::uint32_t i = 0; i < count; ++i) {
        crc = crc_table[(crc ^ bytes[i]) & 0xF] ^ (crc >> 4);
        crc = crc_table[(crc ^ (bytes[i] >> 4)) & 0xF] ^ (crc >> 4);
    }
    return ~crc;
}

namespace {

// Joins up to three pieces into `path`; false when they do not fit.
bool join(char* path, std::size_t capacity, const char* a, std::size_t a_length, const char* b, std::size_t b_length,
          const char* c) {
    const std::size_t c_length = std::strlen(c);
    if (a_length + b_length + c_length + 1 > capacity) return false;
    std::memcpy(path, a, a_length);
    std::memcpy(path + a_length, b, b_length);
    std::memcpy(path + a_length + b_length, c, c_length + 1);
    return true;
}

constexpr std::uint32_t nt_gnu_build_id = 3;
constexpr std::uint32_t max_build_id = 64;

// The GNU build ID of an open image: its note's descriptor.
bool read_build_id(platform::Handle h, const ImageInfo& info, std::uint8_t (&id)[max_build_id], std::uint32_t& length) {
    // The note: name size, descriptor size, type, "GNU" and its NUL, the descriptor.
    std::uint8_t note[16 + max_build_id];
    const std::uint32_t size = info.build_id.size;
    if (!info.build_id.present || size < 17 || size > sizeof note) return false;
    read_at_or_stop(h, info.build_id.offset, note, size);
    length = u32(note + 4, info.big_endian);
    if (u32(note, info.big_endian) != 4 || u32(note + 8, info.big_endian) != nt_gnu_build_id ||
        std::memcmp(note + 12, "GNU", 4) != 0 || length == 0 || length > size - 16)
        return false;
    std::memcpy(id, note + 16, length);
    return true;
}

// Replaces `h` (closed) and `info` by the image at `path` if it is the
// program's: with the build ID `id` where one is given, else with the CRC-32
// `crc` of the whole file.
bool use_debug_file(const char* path, platform::Handle& h, ImageInfo& info, const std::uint8_t* id,
                    std::uint32_t id_length, std::uint32_t crc) {
    platform::Handle debug;
    if (!platform::open_file(path, debug)) return false;
    std::uint64_t size = 0;
    ImageInfo debug_info;
    std::uint8_t other[max_build_id];
    std::uint32_t other_length = 0, other_crc = 0;
    if (platform::file_size(debug, size) && read_native_image(debug, size, debug_info) &&
        (id ? read_build_id(debug, debug_info, other, other_length) && other_length == id_length &&
                  std::memcmp(other, id, id_length) == 0
            : file_crc32(debug, size, other_crc) && other_crc == crc)) {
        platform::close_file(h);
        h = debug;
        info = debug_info;
        return true;
    }
    platform::close_file(debug);
    return false;
}

}  // namespace

bool debug_file_path(const char* executable, const char* name, DebugPlace place, char* path, std::size_t capacity) {
    if (name[0] == '\0') return false;
    if (platform::is_absolute_path(name)) return place == DebugPlace::beside && join(path, capacity, "", 0, "", 0, name);
    const std::size_t dir_length = platform::directory_length(executable);
    if (dir_length == 0) return false;  // no directory known: nowhere safe to look
    if (place != DebugPlace::debug_directory) {
        const char* sub = place == DebugPlace::dot_debug ? ".debug/" : "";
        return join(path, capacity, executable, dir_length, sub, std::strlen(sub), name);
    }
    const char* debug_dir = platform::debug_directory();
    return debug_dir && platform::is_absolute_path(executable) &&
           join(path, capacity, debug_dir, std::strlen(debug_dir), executable, dir_length, name);
}

bool build_id_path(const std::uint8_t* id, std::uint32_t length, char* path, std::size_t capacity) {
    // "/.build-id/", two digits, "/", the other digits, ".debug".
    const char* debug_dir = platform::debug_directory();
    if (!debug_dir || length < 2) return false;
    char name[11 + 2 * max_build_id + 1 + 7];
    std::size_t at = 0;
    std::memcpy(name, "/.build-id/", 11);
    at = 11;
    for (std::uint32_t i = 0; i < length; ++i) {
        name[at++] = "0123456789abcdef"[id[i] >> 4];
        name[at++] = "0123456789abcdef"[id[i] & 0xF];
        if (i == 0) name[at++] = '/';
    }
    return join(path, capacity, debug_dir, std::strlen(debug_dir), name, at, ".debug");
}

void find_debug_file(const char* executable, platform::Handle& h, ImageInfo& info) {
    if (info.has_table()) return;
    char path[max_path];

    // By build ID, as the debug file's own build ID says.
    std::uint8_t id[max_build_id];
    std::uint32_t id_length = 0;
    if (read_build_id(h, info, id, id_length) && build_id_path(id, id_length, path, sizeof path) &&
        use_debug_file(path, h, info, id, id_length, 0))
        return;

    // By the debug link's name, as the link's CRC-32 of the file says. The
    // section: a NUL-terminated name, padding to 4 bytes, the CRC-32 in the
    // image's byte order.
    std::uint8_t link[256];
    const std::uint32_t size = info.debuglink.size;
    if (!info.debuglink.present || size < 8 || size > sizeof link) return;
    read_at_or_stop(h, info.debuglink.offset, link, size);
    const void* nul = std::memchr(link, 0, size);
    if (!nul) return;
    const std::uint32_t name_end = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(nul) - link);
    const std::uint32_t crc_at = (name_end + 4) & ~3u;
    if (crc_at + 4 > size) return;
    const std::uint32_t wanted = u32(link + crc_at, info.big_endian);
    for (DebugPlace place : {DebugPlace::beside, DebugPlace::dot_debug, DebugPlace::debug_directory}) {
        if (debug_file_path(executable, reinterpret_cast<const char*>(link), place, path, sizeof path) &&
            use_debug_file(path, h, info, nullptr, 0, wanted))
            return;
    }
}

}  // namespace sys
