#include "rows.h"

#include <algorithm>
#include <stdexcept>

namespace rows {

void fail(const std::string& why) { throw std::runtime_error(why); }

// A statement with rows, none marked as a statement's start, begins at its
// first row after the start of the statement listed before it: a record at
// that very start would be hidden behind the earlier statement's (the lookup
// takes the first record at an address), and the code that follows, the
// calls this statement makes among it, would be named after the earlier one.
// Without a row after it, it begins at its row at that start, behind the
// earlier statement's record (mingw-w64 g++ 16 puts a loop's epilogue, line
// 29 of somma, before the other path's return and its own closing brace
// there); without one there either, at its first row. The first statement
// listed may begin at the routine's start itself.
//
// Statements without rows of their own stand where the statement listed
// before them begins (records are written in the listed order, so theirs
// comes second and the lookup never takes it). Those listed first stand at
// the routine's start; if the first statement with rows starts there too,
// its record is written before theirs.
void place_rowless_lines(Routine& r) {
    if (!r.last_row) fail("no DWARF line rows for " + r.symbol + " in its source");
    std::uint64_t listed_before = r.low;
    bool any_before = false;
    for (unsigned line : r.lines) {
        if (const auto marked = r.line_start.find(line); marked != r.line_start.end()) {
            listed_before = marked->second;
            any_before = true;
        } else if (const auto rows = r.unmarked_rows.find(line); rows != r.unmarked_rows.end()) {
            auto at = any_before ? rows->second.upper_bound(listed_before) : rows->second.lower_bound(listed_before);
            if (at == rows->second.end()) at = rows->second.lower_bound(listed_before);
            listed_before = at != rows->second.end() ? *at : *rows->second.begin();
            any_before = true;
            r.line_start.emplace(line, listed_before);
        }
    }
    std::size_t leading = 0;
    while (leading < r.lines.size() && !r.line_start.count(r.lines[leading])) ++leading;
    if (leading < r.lines.size() && r.line_start.at(r.lines[leading]) == r.low) r.leading_rowless = leading;
    std::uint64_t previous = r.low;
    for (unsigned line : r.lines) previous = r.line_start.try_emplace(line, previous).first->second;
}

std::vector<unsigned> record_order(const Routine& r) {
    std::vector<unsigned> order = r.lines;
    if (r.leading_rowless)
        std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(r.leading_rowless),
                    order.begin() + static_cast<std::ptrdiff_t>(r.leading_rowless) + 1);
    return order;
}

}  // namespace rows
