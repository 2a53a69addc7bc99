// The ELF reader: the preferred base from the program headers, the sections
// by exact name from the section table. ELF32 and ELF64, of either byte order.
#include <cstring>

#include "runtime/image.h"

namespace sys {
namespace {

constexpr std::uint32_t PT_LOAD = 1;
constexpr std::uint32_t SHT_NOBITS = 8;

// The record sizes of one ELF class. The file's own entry sizes must equal them, which keeps each
// entry within the fixed buffers below.
struct Layout {
    bool wide;  // ELF64
    std::uint32_t header_size, ph_size, sh_size;
};

constexpr Layout elf32{false, 52, 32, 40};
constexpr Layout elf64{true, 64, 56, 64};

}  // namespace

// A false return can leave info partly filled. True does not promise any sections: an image
// without a section table or section names still gives its base and byte order.
bool read_elf_image(platform::Handle h, std::uint64_t size, ImageInfo& info) {
    info = ImageInfo{};
    std::uint8_t eh[64];
    if (size < elf32.header_size) return false;
    // The class is not known yet, so only the shorter header is read; the full one follows once
    // the file is known to hold it.
    read_at_or_stop(h, 0, eh, elf32.header_size);
    if (std::memcmp(eh, "\x7f" "ELF", 4) != 0 || (eh[5] != 1 && eh[5] != 2)) return false;
    if (eh[4] != 1 && eh[4] != 2) return false;
    const Layout& l = eh[4] == 2 ? elf64 : elf32;
    info.big_endian = eh[5] == 2;
    const bool big = info.big_endian;
    const auto half = [big](const std::uint8_t* p) { return u16(p, big); };
    const auto u32_at = [big](const std::uint8_t* p) { return u32(p, big); };
    // A field of the header's natural width.
    const auto word = [&l, big](const std::uint8_t* p) { return l.wide ? u64(p, big) : u32(p, big); };
    if (size < l.header_size) return false;
    read_at_or_stop(h, 0, eh, l.header_size);

    const std::uint64_t phoff = word(eh + (l.wide ? 32 : 28));
    const std::uint64_t shoff = word(eh + (l.wide ? 40 : 32));
    // Five 16-bit fields stand in a row here in both classes, so one start offset serves them all:
    // entry size and count of the program headers, the same for the sections, then the index of
    // the name section.
    const std::uint8_t* counts = eh + (l.wide ? 54 : 42);
    const std::uint16_t phentsize = half(counts), phnum = half(counts + 2);
    const std::uint16_t shentsize = half(counts + 4), shnum = half(counts + 6), shstrndx = half(counts + 8);

    // The preferred base: the lowest address that a loaded segment asks for.
    if (phentsize != l.ph_size || !within(phoff, std::uint64_t{phnum} * l.ph_size, size)) return false;
    bool loads = false;
    for (std::uint16_t i = 0; i < phnum; ++i) {
        std::uint8_t ph[56];
        read_at_or_stop(h, static_cast<std::uint32_t>(phoff + std::uint64_t{i} * l.ph_size), ph, l.ph_size);
        if (u32_at(ph) != PT_LOAD) continue;
        const std::uint64_t vaddr = word(ph + (l.wide ? 16 : 8));
        // The flag is needed because image_base starts at 0, and no address is below that.
        // Segments at 0x600000 and 0x400000 give 0x400000.
        if (!loads || vaddr < info.image_base) info.image_base = vaddr;
        loads = true;
    }
    if (!loads) return false;

    if (shnum == 0) return true;  // no section table: no sections
    if (shentsize != l.sh_size || shstrndx >= shnum || !within(shoff, std::uint64_t{shnum} * l.sh_size, size))
        return false;
    const auto section = [&](std::uint16_t i, std::uint32_t& name, FileSection& s) {
        std::uint8_t sh[64];
        read_at_or_stop(h, static_cast<std::uint32_t>(shoff + std::uint64_t{i} * l.sh_size), sh, l.sh_size);
        name = u32_at(sh);
        const std::uint64_t offset = word(sh + (l.wide ? 24 : 16));
        const std::uint64_t bytes = word(sh + (l.wide ? 32 : 20));
        // A NOBITS section takes no room in the file, so its offset and size describe no bytes to
        // read. It counts as absent, like one that reaches past the file's end.
        s.present = u32_at(sh + 4) != SHT_NOBITS && within(offset, bytes, size);
        s.offset = s.present ? static_cast<std::uint32_t>(offset) : 0;
        s.size = s.present ? static_cast<std::uint32_t>(bytes) : 0;
    };
    std::uint32_t ignored;
    FileSection names;
    section(shstrndx, ignored, names);
    if (!names.present) return true;  // no names: nothing can be found by name
    for (std::uint16_t i = 0; i < shnum; ++i) {
        std::uint32_t name;
        FileSection s;
        section(i, name, s);
        if (!s.present || name >= names.size) continue;
        // The name field is an offset into the name section: with names at 0x1000 of size 0x80,
        // name 0x11 is read at 0x1011 and never beyond 0x1080.
        note_section(info, read_section_name(h, names.offset + name, std::uint64_t{names.offset} + names.size), s);
    }
    return true;
}

}  // namespace sys
