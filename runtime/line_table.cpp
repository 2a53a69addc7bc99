// The line-table lookup. Nothing is cached between lookups: each opens the
// file, reads its headers and scans the records from the first, through
// fixed buffers on the stack.
#include "runtime/line_table.h"

#include "console/io_result.h"
#include "console/text_rec.h"
#include "console/write.h"
#include "runtime/debug_file.h"
#include "runtime/image.h"
#include "runtime/stab_scan.h"

namespace sys {

bool StabErr = false;

namespace {

constexpr std::uint32_t record_size = 12;
constexpr std::uint32_t records_per_read = 40;
constexpr std::uint32_t max_text = 254;

struct OpenTable {
    bool open = false;
    platform::Handle file = 0;
    FileSection stab, stabstr;
    std::uint32_t base_difference = 0;  // running address - address in the table
    bool big_endian = false;            // the records' byte order, the image's
};

OpenTable table;

StabRecord record_at(const std::uint8_t* p, bool big_endian) {
    return {u32(p, big_endian), p[4], p[5], u16(p + 6, big_endian), u32(p + 8, big_endian)};
}

// Where `info` has no .stab and .stabstr: takes them from the table's copy
// in `info.lines`, the two one after the other, where its header record's
// count of records and size of strings say. False when there is no copy, or
// it holds no table or says more than it holds.
bool take_table_copy(platform::Handle h, ImageInfo& info) {
    if (!info.lines.present || info.lines.size < record_size) return false;
    std::uint8_t bytes[record_size];
    read_at_or_stop(h, info.lines.offset, bytes, record_size);
    const StabRecord header = record_at(bytes, info.big_endian);
    const std::uint64_t records = std::uint64_t{header.desc} + 1;
    // An empty copy (the build wrote no table in) has neither.
    if (records == 1 || header.value == 0 || !within(records * record_size, header.value, info.lines.size))
        return false;
    const auto stab_size = static_cast<std::uint32_t>(records * record_size);
    info.stab = {true, info.lines.offset, stab_size};
    info.stabstr = {true, info.lines.offset + stab_size, header.value};
    return true;
}

// The record's text, up to its NUL or max_text bytes; false when its offset
// lies outside .stabstr.
bool read_text(const StabRecord& r, ShortString& text, bool up_to_colon) {
    if (r.strx >= table.stabstr.size) return false;
    const std::uint32_t left = table.stabstr.size - r.strx;
    char bytes[max_text];
    const std::uint32_t n = left < max_text ? left : max_text;
    read_at_or_stop(table.file, table.stabstr.offset + r.strx, bytes, n);
    for (std::uint32_t i = 0; i < n && bytes[i] != '\0'; ++i) {
        if (up_to_colon && bytes[i] == ':') break;
        text.push_back(bytes[i]);
    }
    return true;
}

}  // namespace

bool OpenStabs(CodeAddr address) {
    if (StabErr) return false;
    // A pending code makes the open fail, and is taken: first, so that no
    // path out of here leaves it behind for the report's later writes.
    if (InOutRes != 0) {
        InOutRes = 0;
        return false;
    }
    char path[4096];
    std::uintptr_t base = 0;
    const bool located = platform::module_of(address, base, path, sizeof path);
    // Without a module for the address: our own file, taken to be loaded
    // where it asks to be.
    if (!located && !platform::executable_path(path, sizeof path)) return false;
    if (!platform::open_module_file(path, table.file)) return false;
    table = {true, table.file, {}, {}, 0};
    std::uint64_t size = 0;
    if (!platform::file_size(table.file, size)) return false;
    if (size > UINT32_MAX) size = UINT32_MAX;  // offsets in the table are 32-bit
    ImageInfo info;
    if (!read_native_image(table.file, size, info)) return false;
    // The image's own table, in its sections or in their copy; where it has
    // neither, a separate debug file's.
    if (!info.has_table() && !take_table_copy(table.file, info)) find_debug_file(path, table.file, info);
    table.base_difference = located ? static_cast<std::uint32_t>(base - info.image_base) : 0;
    if (!info.has_table()) {
        StabErr = true;
        return false;
    }
    table.stab = info.stab;
    table.stabstr = info.stabstr;
    table.big_endian = info.big_endian;
    return true;
}

void CloseStabs() {
    if (table.open) platform::close_file(table.file);
    table.open = false;
}

bool GetLineInfo(CodeAddr address, ShortString& function, ShortString& source, std::int32_t& line) {
    function = ShortString();
    source = ShortString();
    line = 0;
    if (StabErr) return false;
    if (!table.open && !OpenStabs(address)) return false;

    StabScan scan(static_cast<std::uint32_t>(address) - table.base_difference);
    const std::uint32_t count = table.stab.size / record_size;
    for (std::uint32_t first = 0; first < count && !scan.exact_hit(); first += records_per_read) {
        const std::uint32_t n = count - first < records_per_read ? count - first : records_per_read;
        std::uint8_t block[records_per_read * record_size];
        read_at_or_stop(table.file, table.stab.offset + first * record_size, block, n * record_size);
        for (std::uint32_t i = 0; i < n; ++i) scan.feed(record_at(block + i * record_size, table.big_endian));
    }

    if (scan.line.present) line = scan.line.record.desc;
    if (scan.directory.present && !read_text(scan.directory.record, source, false)) return false;
    if (scan.file.present && !read_text(scan.file.record, source, false)) return false;
    if (scan.function.present && !read_text(scan.function.record, function, true)) return false;
    CloseStabs();
    return true;
}

ShortString StabBackTraceStr(CodeAddr address) {
    // While a lookup runs, a stop inside it writes plain lines and never
    // enters the lookup again.
    const BackTraceStrProc saved = BackTraceStrFunc;
    BackTraceStrFunc = SysBackTraceStr;
    ShortString function, source;
    std::int32_t line = 0;
    const bool found = GetLineInfo(address, function, source, line);
    ShortString s = SysBackTraceStr(address);
    // A failed lookup may have found part of the answer; it shows none of it.
    if (!found) return s;
    if (function.length != 0) {
        s.append("  ");
        s.append(function.view());
    }
    if (source.length != 0) {
        if (function.length != 0) s.append(", ");
        if (line != 0) {
            s.append(" line ");
            s.append(Int_Str(line).view());
        }
        s.append(" of ");
        s.append(source.view());
    }
    BackTraceStrFunc = saved;
    return s;
}

void InitLineTable() { BackTraceStrFunc = StabBackTraceStr; }

void FinalizeLineTable() { CloseStabs(); }

}  // namespace sys
