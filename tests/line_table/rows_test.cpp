// The line-table tool's rules for where a statement begins, on rows made up
// for them: a routine at 0x100 and the rows of its listed lines.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/stabwriter/rows.h"

namespace {

struct RowsCase {
    const char* name;
    std::vector<unsigned> lines;
    std::map<unsigned, std::uint64_t> marked;                // a line's first row marked as a statement's start
    std::map<unsigned, std::set<std::uint64_t>> unmarked;    // a line's other rows
    std::map<unsigned, std::uint64_t> starts;
    std::vector<unsigned> order;
    std::map<std::uint64_t, unsigned> named = {};  // the line DWARF names at an address
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

class PlaceStatements : public ::testing::TestWithParam<RowsCase> {};

TEST_P(PlaceStatements, StartsAndOrder) {
    const RowsCase& c = GetParam();
    rows::Routine r;
    r.symbol = "f";
    r.lines = c.lines;
    r.low = 0x100;
    r.high = 0x200;
    r.line_start = c.marked;
    r.unmarked_rows = c.unmarked;
    r.last_row = 0x1F0;
    r.named_at = c.named;
    rows::place_rowless_lines(r);
    EXPECT_EQ(r.line_start, c.starts);
    EXPECT_EQ(rows::record_order(r), c.order);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceStatements, ::testing::Values(
    RowsCase{"marked", {2, 3}, {{2, 0x100}, {3, 0x110}}, {}, {{2, 0x100}, {3, 0x110}}, {2, 3}},
    // return g(g(x)): line 3 unmarked throughout, a row of it at line 2's
    // start, where line 2's record hides any other. Its calls follow, and
    // their return points are line 3's.
    RowsCase{"unmarked_with_a_row_at_the_start_before", {2, 3}, {{2, 0x100}}, {{3, {0x100, 0x108, 0x110}}},
             {{2, 0x100}, {3, 0x108}}, {2, 3}},
    // A loop's epilogue (line 29) placed before the other path (line 27).
    RowsCase{"unmarked_with_rows_before_and_after", {23, 27, 29}, {{23, 0x100}, {27, 0x120}},
             {{29, {0x110, 0x130}}}, {{23, 0x100}, {27, 0x120}, {29, 0x130}}, {23, 27, 29}},
    // mingw-w64 g++ 16: the epilogue of the loop before the other path's
    // return (27), and a row of its own closing brace (29) with that return.
    RowsCase{"unmarked_with_rows_before_and_at_the_start_before", {23, 27, 29}, {{23, 0x100}, {27, 0x120}},
             {{29, {0x110, 0x120}}}, {{23, 0x100}, {27, 0x120}, {29, 0x120}}, {23, 27, 29}},
    RowsCase{"unmarked_with_rows_only_before", {2, 3}, {{2, 0x120}}, {{3, {0x104, 0x110}}},
             {{2, 0x120}, {3, 0x104}}, {2, 3}},
    RowsCase{"unmarked_with_a_row_only_at_the_start_before", {2, 3}, {{2, 0x110}}, {{3, {0x110}}},
             {{2, 0x110}, {3, 0x110}}, {2, 3}},
    // Listed first, nothing stands before it: it may begin at the routine's start.
    RowsCase{"first_unmarked_at_the_routine_start", {5, 6}, {{6, 0x110}}, {{5, {0x100, 0x104}}},
             {{5, 0x100}, {6, 0x110}}, {5, 6}},
    // An unmarked first one is a statement before the next, which begins
    // after it, not stacked behind it.
    RowsCase{"two_unmarked_first", {5, 6}, {}, {{5, {0x100, 0x104}}, {6, {0x100, 0x108}}},
             {{5, 0x100}, {6, 0x108}}, {5, 6}},
    RowsCase{"without_rows_between", {6, 7, 8}, {{6, 0x100}, {8, 0x120}}, {},
             {{6, 0x100}, {7, 0x100}, {8, 0x120}}, {6, 7, 8}},
    // Listed first, it stands after the statement that starts the routine.
    RowsCase{"without_rows_first", {4, 5, 6}, {{5, 0x100}, {6, 0x110}}, {},
             {{4, 0x100}, {5, 0x100}, {6, 0x110}}, {5, 4, 6}},
    // Several statements begin at one address: the one whose code is there,
    // as DWARF names it (somma's head and first statements on x86-64, where
    // the loop's is the code; its return and closing brace on riscv64).
    RowsCase{"several_at_the_start", {19, 21, 23, 24}, {{19, 0x100}, {21, 0x100}, {23, 0x100}, {24, 0x110}}, {},
             {{19, 0x100}, {21, 0x100}, {23, 0x100}, {24, 0x110}}, {23, 19, 21, 24}, {{0x100, 23}, {0x110, 24}}},
    RowsCase{"several_further_on", {23, 27, 29}, {{23, 0x100}, {27, 0x120}, {29, 0x120}}, {},
             {{23, 0x100}, {27, 0x120}, {29, 0x120}}, {23, 29, 27}, {{0x100, 23}, {0x120, 29}}},
    // DWARF names none of them there (code of no line, or of a statement
    // moved ahead): the first with rows of its own.
    RowsCase{"several_none_named", {4, 5, 6}, {{5, 0x100}, {6, 0x100}}, {},
             {{4, 0x100}, {5, 0x100}, {6, 0x100}}, {5, 4, 6}, {{0x100, 0}}}));

TEST(PlaceStatements, RoutineWithoutRowsIsRefused) {
    rows::Routine r;
    r.symbol = "f";
    r.lines = {2};
    EXPECT_THROW(rows::place_rowless_lines(r), std::runtime_error);
}

}  // namespace
