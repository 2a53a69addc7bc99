// What the line lookup needs of an executable image file, behind one
// interface for each format. Every offset and size is checked against the
// file before it is used or given out.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace sys {

struct FileSection {
    bool present = false;
    std::uint32_t offset = 0;  // in the file
    std::uint32_t size = 0;    // within the file
};

struct ImageInfo {
    std::uint64_t image_base = 0;  // where the image asks to be loaded
    bool big_endian = false;       // the byte order of its headers and its line table
    FileSection stab, stabstr, debuglink;
    FileSection lines;     // the line table's copy in a loaded section (ELF)
    FileSection build_id;  // the GNU build ID's note (ELF)
    bool has_table() const { return stab.present && stabstr.present; }
};

// Each reads the headers and section table of the open file `h` of `size`
// bytes; false when the file is no image of that format.
bool read_elf_image(platform::Handle h, std::uint64_t size, ImageInfo& info);
bool read_pe_image(platform::Handle h, std::uint64_t size, ImageInfo& info);
// The format of this system's own executables; the build picks it.
bool read_native_image(platform::Handle h, std::uint64_t size, ImageInfo& info);

// True when [offset, offset + count) lies within `size` bytes, without overflow.
constexpr bool within(std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
    return offset <= size && count <= size - offset;
}

// Reads exactly `count` bytes at `offset`. A failed seek or read, or a read
// that delivers fewer bytes (code 100), stops the program through IOCheck.
void read_at_or_stop(platform::Handle h, std::uint32_t offset, void* buffer, std::uint32_t count);

// The first bytes of a section's name: enough for the longest name looked
// for, ".note.gnu.build-id", with its NUL; zeros past what was read.
struct SectionName {
    static constexpr std::uint32_t capacity = 19;
    char bytes[capacity] = {};
};

// Reads a NUL-terminated name at `offset`, never past `end` (a file offset).
SectionName read_section_name(platform::Handle h, std::uint32_t offset, std::uint64_t end);

// Keeps the section in `info` if it is one the lookup needs. Names compare
// with their NUL, so that ".stab" never matches ".stabstr".
void note_section(ImageInfo& info, const SectionName& name, const FileSection& section);

// Little-endian fields of a file's bytes.
inline std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t le64(const std::uint8_t* p) {
    return le32(p) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

// Fields in a file's own byte order: an ELF image says which (s390x's are
// big-endian); a PE image is always little-endian.
inline std::uint16_t u16(const std::uint8_t* p, bool big_endian) {
    return big_endian ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : le16(p);
}
inline std::uint32_t u32(const std::uint8_t* p, bool big_endian) {
    return big_endian ? static_cast<std::uint32_t>(u16(p, true)) << 16 | u16(p + 2, true) : le32(p);
}
inline std::uint64_t u64(const std::uint8_t* p, bool big_endian) {
    return big_endian ? static_cast<std::uint64_t>(u32(p, true)) << 32 | u32(p + 4, true) : le64(p);
}

}  // namespace sys
