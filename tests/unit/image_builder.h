// Small synthetic executables and line tables for the lookup's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct Section {
    std::string name;
    std::string bytes;
    std::uint32_t type = 1;  // SHT_PROGBITS
};

inline void put(std::string& out, std::uint64_t v, int bytes, bool big_endian) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * (big_endian ? bytes - 1 - i : i))) & 0xFF));
}
inline void put_le(std::string& out, std::uint64_t v, int bytes) { put(out, v, bytes, false); }

// Where the parts of an ELF file stand. The defaults are what the linker
// here writes; the others are as valid, and other tools write them.
struct ElfLayout {
    struct Segment {
        std::uint32_t type;
        std::uint64_t vaddr;
    };
    std::vector<Segment> segments;      // the program headers; none given: one PT_LOAD at the base
    bool names_first = false;           // the names table first in the section table, not last
    bool contents_after_table = false;  // the sections' bytes after the section table, not before
};

// An ELF file with the given sections: header, program headers, section
// contents and names, section table (or the table before the contents); its
// fields big-endian when asked for, as s390x's are.
inline std::string elf_image(std::uint64_t base, const std::vector<Section>& sections, bool wide = true,
                             bool big_endian = false, const ElfLayout& layout = {}) {
    const auto put_le = [big_endian](std::string& out, std::uint64_t v, int bytes) { put(out, v, bytes, big_endian); };
    const int w = wide ? 8 : 4;
    const std::uint64_t eh = wide ? 64 : 52, ph = wide ? 56 : 32, sh = wide ? 64 : 40;
    const std::vector<ElfLayout::Segment> segments =
        layout.segments.empty() ? std::vector<ElfLayout::Segment>{{1 /* PT_LOAD */, base}} : layout.segments;
    const auto shnum = static_cast<std::uint16_t>(sections.size() + 2);  // null, sections, names
    const std::uint64_t headers_end = eh + ph * segments.size();
    const std::uint64_t contents_at = layout.contents_after_table ? headers_end + sh * shnum : headers_end;
    std::string body, names(1, '\0');
    std::vector<std::uint64_t> offsets, name_at;
    for (const Section& s : sections) {
        offsets.push_back(contents_at + body.size());
        body += s.bytes;
        name_at.push_back(names.size());
        names += s.name + '\0';
    }
    const std::uint64_t names_offset = contents_at + body.size();
    const std::uint64_t shoff = layout.contents_after_table ? headers_end : names_offset + names.size();
    const std::uint16_t shstrndx = layout.names_first ? 1 : shnum - 1;

    std::string f = std::string("\x7f" "ELF", 4);
    f.push_back(wide ? 2 : 1);
    f.push_back(big_endian ? 2 : 1);
    f += std::string("\x01\0\0\0\0\0\0\0\0\0", 10);
    put_le(f, 2, 2);                  // ET_EXEC
    put_le(f, wide ? 62 : 3, 2);      // machine
    put_le(f, 1, 4);                  // version
    put_le(f, base, w);               // entry
    put_le(f, eh, w);                 // phoff
    put_le(f, shoff, w);              // shoff
    put_le(f, 0, 4);                  // flags
    put_le(f, eh, 2);
    put_le(f, ph, 2);
    put_le(f, segments.size(), 2);
    put_le(f, sh, 2);
    put_le(f, shnum, 2);
    put_le(f, shstrndx, 2);
    for (const ElfLayout::Segment& s : segments) {
        put_le(f, s.type, 4);
        if (wide) put_le(f, 5, 4);
        put_le(f, 0, w);              // offset
        put_le(f, s.vaddr, w);        // vaddr
        put_le(f, s.vaddr, w);        // paddr
        put_le(f, 0x1000, w);         // filesz
        put_le(f, 0x1000, w);         // memsz
        if (!wide) put_le(f, 5, 4);
        put_le(f, 0x1000, w);         // align
    }
    if (!layout.contents_after_table) f += body + names;
    const auto section_header = [&](std::uint32_t name, std::uint32_t type, std::uint64_t offset, std::uint64_t size) {
        put_le(f, name, 4);
        put_le(f, type, 4);
        put_le(f, 0, w);              // flags
        put_le(f, 0, w);              // addr
        put_le(f, offset, w);
        put_le(f, size, w);
        put_le(f, 0, 4);              // link
        put_le(f, 0, 4);              // info
        put_le(f, 1, w);              // addralign
        put_le(f, 0, w);              // entsize
    };
    const auto names_header = [&] { section_header(0, 3, names_offset, names.size()); };  // SHT_STRTAB, unnamed
    section_header(0, 0, 0, 0);
    if (layout.names_first) names_header();
    for (std::size_t i = 0; i < sections.size(); ++i)
        section_header(static_cast<std::uint32_t>(name_at[i]), sections[i].type, offsets[i], sections[i].bytes.size());
    if (!layout.names_first) names_header();
    if (layout.contents_after_table) f += body + names;
    return f;
}

// What the PE/COFF format leaves to the linker, for pe_image.
struct PeLayout {
    std::uint32_t pe_at = 0x80;          // where the DOS header's e_lfanew points
    std::uint32_t directories = 16;      // data directories: the optional header's size
    std::uint32_t symbols = 0;           // COFF symbols before the string table, 18 bytes each
    std::uint32_t file_alignment = 1;    // each section's raw size and offset rounded up to it
    std::uint32_t virtual_extra = 0;     // bytes of a section's virtual size past its raw data
};

// A PE file: DOS header, signature, file header, an optional header (PE32+
// when `wide`) with the image base, the section table, section contents, the
// COFF symbols and string table for names longer than 8 bytes ("/" and its
// offset).
inline std::string pe_image(std::uint64_t base, const std::vector<Section>& sections, bool wide = true,
                            const PeLayout& layout = {}) {
    const auto align = [&](std::size_t n) {
        return (n + layout.file_alignment - 1) / layout.file_alignment * layout.file_alignment;
    };
    const std::uint32_t pe_at = layout.pe_at, optional_size = (wide ? 112 : 96) + 8 * layout.directories;
    const std::uint32_t table_at = pe_at + 24 + optional_size;
    const std::size_t data_at = align(table_at + 40 * sections.size());
    std::string strings(4, '\0'), table, data;
    for (const Section& s : sections) {
        std::string name = s.name;
        if (name.size() > 8) {
            name = "/" + std::to_string(strings.size());
            strings += s.name + '\0';
        }
        name.resize(8, '\0');
        table += name;
        put_le(table, s.bytes.size() + layout.virtual_extra, 4);  // virtual size
        put_le(table, 0x1000 * (1 + table.size() / 40), 4);       // virtual address
        put_le(table, align(s.bytes.size()), 4);                   // raw size
        put_le(table, data_at + data.size(), 4);                   // raw data
        table += std::string(16, '\0');
        data += s.bytes;
        data.resize(align(data.size()), '\0');
    }
    const std::size_t symbols_at = data_at + data.size();
    for (int i = 0; i < 4; ++i) strings[i] = static_cast<char>(strings.size() >> (8 * i));

    std::string f = "MZ" + std::string(0x3A, '\0');
    put_le(f, pe_at, 4);
    f.resize(pe_at, '\0');
    f += std::string("PE\0\0", 4);
    put_le(f, wide ? 0x8664 : 0x14C, 2);
    put_le(f, sections.size(), 2);
    put_le(f, 0, 4);
    put_le(f, symbols_at, 4);
    put_le(f, layout.symbols, 4);
    put_le(f, optional_size, 2);
    put_le(f, 0x22, 2);
    std::string optional;
    put_le(optional, wide ? 0x20B : 0x10B, 2);
    optional.resize(wide ? 24 : 28, '\0');
    put_le(optional, base, wide ? 8 : 4);
    optional.resize(optional_size, '\0');
    f += optional + table;
    f.resize(data_at, '\0');
    // Symbols that are no section's name: their bytes are never read as one.
    return f + data + std::string(18 * layout.symbols, '/') + strings;
}

struct Stab {
    std::uint8_t type;
    std::string text;
    std::uint16_t desc;
    std::uint32_t value;
};

// The format that the build's lookup reads: PE on Windows, ELF elsewhere.
#ifdef _WIN32
inline constexpr bool native_is_elf = false;
inline std::string native_image(std::uint64_t base, const std::vector<Section>& sections) {
    return pe_image(base, sections, sizeof(void*) == 8);
}
#else
inline constexpr bool native_is_elf = true;
inline std::string native_image(std::uint64_t base, const std::vector<Section>& sections) {
    return elf_image(base, sections);
}
#endif

// .stab (with its header record first) and .stabstr of the given records.
inline std::vector<Section> stab_sections(const std::vector<Stab>& records, bool big_endian = false) {
    const auto put_le = [big_endian](std::string& out, std::uint64_t v, int bytes) { put(out, v, bytes, big_endian); };
    std::string stab, strings(1, '\0');
    std::vector<std::uint32_t> strx;
    for (const Stab& r : records) {
        if (r.text.empty()) {
            strx.push_back(0);
            continue;
        }
        strx.push_back(static_cast<std::uint32_t>(strings.size()));
        strings += r.text + '\0';
    }
    put_le(stab, 0, 4);
    put_le(stab, 0, 2);
    put_le(stab, records.size(), 2);
    put_le(stab, strings.size(), 4);
    for (std::size_t i = 0; i < records.size(); ++i) {
        put_le(stab, strx[i], 4);
        put_le(stab, records[i].type, 1);
        put_le(stab, 0, 1);
        put_le(stab, records[i].desc, 2);
        put_le(stab, records[i].value, 4);
    }
    return {{".stab", stab}, {".stabstr", strings}};
}

}  // namespace test
