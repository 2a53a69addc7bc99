/*
 * Collects line-table records and their texts and lays them out as the bytes of the two sections.
 * add() stores a record with the offset intern() gives for its text; stab() then writes a header
 * and the records in the order they were added. The header holds the record count and string size,
 * so both sections must be taken after the last add().
 */
#include "stab_table.h"

#include <stdexcept>

namespace stabs {
namespace {

// Appends the low bytes of v in the image's byte order, whatever the host's: 0x0102 in two bytes
// gives 01 02 for big-endian, 02 01 otherwise.
void put(std::string& out, std::uint32_t v, int bytes, bool big_endian) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (big_endian ? bytes - 1 - i : i);
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

}  // namespace

// Offset 0 holds a lone NUL and is entered as the empty text, so records without text share it.
Table::Table() : strings_(1, '\0') { offsets_[""] = 0; }

std::uint32_t Table::intern(const std::string& text) {
    const auto found = offsets_.find(text);
    if (found != offsets_.end()) return found->second;
    // The offset is taken before the text is appended: after the leading NUL, "ab" gets 1 and the
    // next new text 4.
    const auto at = static_cast<std::uint32_t>(strings_.size());
    strings_ += text;
    strings_.push_back('\0');
    offsets_[text] = at;
    return at;
}

void Table::add(Type type, const std::string& text, std::uint16_t desc, std::uint32_t value) {
    records_.push_back({intern(text), type, 0, desc, value});
}

std::string Table::stab(bool big_endian) const {
    // The header keeps the count in its 16-bit desc field, where a larger one would be cut without
    // notice.
    if (records_.size() > 0xFFFF) throw std::runtime_error("too many records for the header");
    std::string out;
    const Record header{records_.empty() ? 0 : records_.front().strx, 0, 0,
                        static_cast<std::uint16_t>(records_.size()),
                        static_cast<std::uint32_t>(strings_.size())};
    const auto write = [&out, big_endian](const Record& r) {
        put(out, r.strx, 4, big_endian);
        put(out, r.type, 1, big_endian);
        put(out, r.other, 1, big_endian);
        put(out, r.desc, 2, big_endian);
        put(out, r.value, 4, big_endian);
    };
    write(header);
    for (const Record& r : records_) write(r);
    return out;
}

}  // namespace stabs
