#include <cstring>

#include "console/text_rec.h"
#include "runtime/error_stop.h"
#include "runtime/image.h"

namespace sys {

void read_at(platform::Handle h, std::uint32_t offset, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    if (!platform::seek_file(h, offset)) {
        Errno = static_cast<std::int32_t>(platform::last_error());
        Errno2InOutRes();
    } else if (!platform::read_file(h, buffer, count, done)) {
        Errno = static_cast<std::int32_t>(platform::last_error());
        Errno2InOutRes();
    } else if (done != count) {
        InOutRes = ShortRead;
    }
    IOCheck();
}

SectionName read_section_name(platform::Handle h, std::uint32_t offset, std::uint64_t end) {
    SectionName name;
    if (offset >= end) return name;
    const std::uint64_t left = end - offset;
    read_at(h, offset, name.bytes, left < SectionName::capacity ? static_cast<std::uint32_t>(left) : SectionName::capacity);
    return name;
}

void note_section(ImageInfo& info, const SectionName& name, const FileSection& section) {
    const auto is = [&name](const char* wanted) { return std::memcmp(name.bytes, wanted, std::strlen(wanted) + 1) == 0; };
    if (is(".stab")) info.stab = section;
    else if (is(".stabstr")) info.stabstr = section;
    else if (is(".lines")) info.lines = section;
    else if (is(".gnu_debuglink")) info.debuglink = section;
    else if (is(".note.gnu.build-id")) info.build_id = section;
}

bool take_table_copy(platform::Handle h, ImageInfo& info) {
    constexpr std::uint32_t record_size = 12;
    if (!info.lines.present || info.lines.size < record_size) return false;
    std::uint8_t header[record_size];
    read_at(h, info.lines.offset, header, record_size);
    const std::uint64_t records = std::uint64_t{u16(header + 6, info.big_endian)} + 1;
    const std::uint32_t strings = u32(header + 8, info.big_endian);
    // An empty copy (the build wrote no table in) has neither.
    if (records == 1 || strings == 0 || !within(records * record_size, strings, info.lines.size)) return false;
    const auto stab_size = static_cast<std::uint32_t>(records * record_size);
    info.stab = {true, info.lines.offset, stab_size};
    info.stabstr = {true, info.lines.offset + stab_size, strings};
    return true;
}

}  // namespace sys
