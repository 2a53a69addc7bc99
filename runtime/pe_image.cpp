// The PE/COFF reader: the preferred base from the optional header (PE32 or
// PE32+), the sections by exact name from the section table, long names
// ("/" and a decimal offset) from the COFF string table.
#include <cstring>

#include "runtime/image.h"

namespace sys {
namespace {

constexpr std::uint32_t section_header_size = 40;
constexpr std::uint32_t symbol_size = 18;

}  // namespace

bool read_pe_image(platform::Handle h, std::uint64_t size, ImageInfo& info) {
    info = ImageInfo{};
    std::uint8_t dos[64];
    if (size < sizeof dos) return false;
    read_at_or_stop(h, 0, dos, sizeof dos);
    const std::uint32_t pe = le32(dos + 0x3C);
    std::uint8_t coff[24];  // signature and file header
    if (!within(pe, sizeof coff, size)) return false;
    read_at_or_stop(h, pe, coff, sizeof coff);
    if (std::memcmp(coff, "PE\0\0", 4) != 0) return false;
    const std::uint16_t sections = le16(coff + 6);
    const std::uint32_t symbols_at = le32(coff + 12), symbols = le32(coff + 16);
    const std::uint16_t optional_size = le16(coff + 20);

    const std::uint64_t optional_at = std::uint64_t{pe} + sizeof coff;
    std::uint8_t optional[32];
    if (optional_size < sizeof optional || !within(optional_at, sizeof optional, size)) return false;
    read_at_or_stop(h, static_cast<std::uint32_t>(optional_at), optional, sizeof optional);
    const std::uint16_t magic = le16(optional);
    if (magic == 0x10B) info.image_base = le32(optional + 28);       // PE32
    else if (magic == 0x20B) info.image_base = le64(optional + 24);  // PE32+
    else return false;

    const std::uint64_t table_at = optional_at + optional_size;
    if (!within(table_at, std::uint64_t{sections} * section_header_size, size)) return false;
    // Long names live in the string table, right after the symbols.
    const std::uint64_t strings_at = std::uint64_t{symbols_at} + std::uint64_t{symbols} * symbol_size;
    for (std::uint16_t i = 0; i < sections; ++i) {
        std::uint8_t sh[section_header_size];
        read_at_or_stop(h, static_cast<std::uint32_t>(table_at + std::uint64_t{i} * section_header_size), sh, sizeof sh);
        FileSection s;
        // The file holds the smaller of the virtual size and the raw size,
        // which is rounded up to the file alignment; past it, memory is
        // zeros. No raw data: uninitialized, nothing in the file.
        const std::uint32_t virtual_size = le32(sh + 8), raw_size = le32(sh + 16), raw_at = le32(sh + 20);
        const std::uint32_t in_file = virtual_size != 0 && virtual_size < raw_size ? virtual_size : raw_size;
        s.present = raw_at != 0 && within(raw_at, in_file, size);
        if (!s.present) continue;
        s.offset = raw_at;
        s.size = in_file;

        SectionName name;
        if (sh[0] == '/') {
            std::uint64_t offset = 0;
            int digits = 0;
            for (int k = 1; k < 8 && sh[k] >= '0' && sh[k] <= '9'; ++k, ++digits) offset = offset * 10 + (sh[k] - '0');
            if (digits == 0 || symbols_at == 0 || !within(strings_at + offset, 1, size)) continue;
            name = read_section_name(h, static_cast<std::uint32_t>(strings_at + offset), size);
        } else {
            std::memcpy(name.bytes, sh, 8);  // eight bytes, NUL-padded, or all eight used
        }
        note_section(info, name, s);
    }
    return true;
}

}  // namespace sys
