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
// before them begins; those listed first, at the routine's start.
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
    std::uint64_t previous = r.low;
    for (unsigned line : r.lines) {
        const auto [start, placed] = r.line_start.try_emplace(line, previous);
        if (placed) r.without_rows.insert(line);
        previous = start->second;
    }
}

// The lookup takes the first record at an address for the code from there
// on, so of the records at one address the first is the statement whose
// code begins there: the one DWARF names at that address, or else the first
// listed with rows of its own (the others stand there for want of code).
// Each group of records at one address is a run of the listed order.
std::vector<unsigned> record_order(const Routine& r) {
    std::vector<unsigned> order = r.lines;
    for (auto group = order.begin(); group != order.end();) {
        const std::uint64_t at = r.line_start.at(*group);
        const auto end = std::find_if(group, order.end(), [&](unsigned l) { return r.line_start.at(l) != at; });
        auto first = end;
        if (const auto named = r.named_at.find(at); named != r.named_at.end())
            first = std::find(group, end, named->second);
        if (first == end) first = std::find_if(group, end, [&](unsigned l) { return !r.without_rows.count(l); });
        if (first != end) std::rotate(group, first, first + 1);
        group = end;
    }
    return order;
}

}  // namespace rows
