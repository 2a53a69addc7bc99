// A routine's statements and where each begins, from the DWARF rows of its
// source: the rules for statements whose rows are all unmarked or that have
// none, and the order of the routine's records. Apart from LLVM, so that the
// rules are tested on rows made up for them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rows {

struct Routine {
    std::string symbol;
    std::string stab_name;
    std::vector<unsigned> lines;
    std::uint64_t low = 0, high = 0;
    std::size_t ranges = 0;  // address ranges of a routine split into parts
    std::map<unsigned, std::uint64_t> line_start;               // lowest statement start per listed line
    std::map<unsigned, std::set<std::uint64_t>> unmarked_rows;  // rows not marked as one
    std::optional<std::uint64_t> last_row;                      // of the source, within the routine
    std::set<unsigned> without_rows;                            // listed lines with no row at all
    // The line DWARF names at each statement's start: through any inlined
    // calls, the line of the outermost one (0 for code of no line).
    std::map<std::uint64_t, unsigned> named_at;
};

[[noreturn]] void fail(const std::string& why);

// Gives every listed line of the routine its start (line_start).
void place_rowless_lines(Routine& r);

// The order of a routine's records: as listed, but where several begin at
// one address, the statement whose code begins there comes first.
std::vector<unsigned> record_order(const Routine& r);

}  // namespace rows
