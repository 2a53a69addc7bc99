/*
 * Reads pieces of an open image and sorts its sections into ImageInfo by name. A failed read
 * leaves its code in InOutRes, which IOCheck turns into the program's stop, so callers use the
 * bytes without a test.
 */
#include <cstring>

#include "console/io_result.h"
#include "console/text_rec.h"
#include "runtime/error_stop.h"
#include "runtime/image.h"

namespace sys {

void read_at_or_stop(platform::Handle h, std::uint32_t offset, void* buffer, std::uint32_t count) {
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
    // The name stays all zeros and matches none of those that note_section looks for.
    if (offset >= end) return name;
    const std::uint64_t left = end - offset;
    read_at_or_stop(h, offset, name.bytes,
                    left < SectionName::capacity ? static_cast<std::uint32_t>(left) : SectionName::capacity);
    return name;
}

void note_section(ImageInfo& info, const SectionName& name, const FileSection& section) {
    // Reads one byte more than the wanted name's length, so a name added below may have at most 18
    // characters unless SectionName::capacity grows.
    const auto is = [&name](const char* wanted) { return std::memcmp(name.bytes, wanted, std::strlen(wanted) + 1) == 0; };
    // Of two sections with the same name, the later one stays.
    if (is(".stab")) info.stab = section;
    else if (is(".stabstr")) info.stabstr = section;
    else if (is(".lines")) info.lines = section;
    else if (is(".gnu_debuglink")) info.debuglink = section;
    else if (is(".note.gnu.build-id")) info.build_id = section;
}

}  // namespace sys
