/*
 * Scripts what the input handle returns, runs the number and line-end readers on Input, then
 * checks the stored value, the pending code in InOutRes and the bytes still unread. Two
 * table-driven suites cover single numbers and whole sessions of reads and line ends; the plain
 * tests cover a pending code, refills and the skipping of blanks. All of them share Input,
 * InOutRes and the fake's state, so what one read leaves behind is what the next one starts from.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "console/io_result.h"
#include "console/read.h"
#include "harness.h"

namespace {

class Reading : public test::ProcessTest {};

using sys::Input;
using test::fake::Read;

// The input Input has not consumed: the rest of its buffer, then what the
// handle still holds.
std::string unread() {
    // The end is never taken below BufferPos, since a reversed pointer range would be undefined
    // behaviour in the string's constructor.
    std::string rest(reinterpret_cast<const char*>(Input.BufferData) + Input.BufferPos,
                     reinterpret_cast<const char*>(Input.BufferData) + std::max(Input.BufferPos, Input.BufferEnd));
    // The fake removes what it has handed out, so a read larger than the buffer leaves its tail
    // here: of 300 bytes, 256 go into the buffer and 44 stay.
    for (const Read& r : test::fake::state().reads) rest += r.bytes;
    return rest;
}

struct NumberCase {
    const char* name;
    std::vector<Read> reads;
    std::int32_t value;
    // The code expected in InOutRes; 0 means that the read succeeded, which includes meeting the
    // end of input.
    std::uint16_t code;
    std::string rest;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class ReadNumber : public test::ProcessTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ReadNumber, StoresValueLeavesCodeAndRest) {
    const NumberCase& c = GetParam();
    // Pushed one by one because a Read can carry an error number besides its bytes, as in {"", 6}.
    for (const Read& r : c.reads) test::fake::state().reads.push_back(r);
    // Starts at a value that no case expects, so a stored 0 differs from a variable left
    // untouched.
    std::int32_t v = -1;
    sys::read_text_sint(Input, v);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(sys::InOutRes, c.code);
    EXPECT_EQ(unread(), c.rest);
}

// One token takes at most 255 characters. Of these 300, 255 are consumed, one stays in the buffer
// and 44 with the handle, which gives the 45 expected as rest.
const std::string ones300(300, '1');
// The 255 characters taken are all zeros and so a valid 0; the 7 lies beyond the limit and stays
// unread with the last 44 zeros.
const std::string zeros299_7 = std::string(299, '0') + "7\r\n";

// A bad token is consumed whole, stores 0 and sets 106. Byte 26 ends both blanks and tokens and is
// itself left unread. When a refill fails right after a good token the value is kept along with
// the refill's code (12 with 6), but a bad token's 106 replaces that code. Literals such as "\x1a"
// "5" are split because a hex escape would otherwise swallow the 5, and the NUL case gives its
// length because the literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Cases, ReadNumber, ::testing::Values(
    NumberCase{"line", {{"12\r\n"}}, 12, 0, "\r\n"},
    NumberCase{"blanks_and_sign", {{"  -5\r\n"}}, -5, 0, "\r\n"},
    NumberCase{"plus", {{"+7\n"}}, 7, 0, "\n"},
    NumberCase{"second_on_line_stays", {{"1 2\r\n"}}, 1, 0, " 2\r\n"},
    NumberCase{"tabs", {{"\t7\t8\r\n"}}, 7, 0, "\t8\r\n"},
    NumberCase{"empty_lines_skipped", {{"\r\n"}, {"  \t\r\n"}, {"\n42\r\n"}}, 42, 0, "\r\n"},
    NumberCase{"nul_is_blank", {{std::string("\0 7\n", 4)}}, 7, 0, "\n"},
    NumberCase{"token_split_across_refills", {{"  1"}, {"23\r\n"}}, 123, 0, "\r\n"},
    NumberCase{"last_line_without_end", {{"12"}}, 12, 0, ""},
    NumberCase{"end_of_input", {}, 0, 0, ""},
    NumberCase{"end_after_blanks", {{" \r\n "}}, 0, 0, ""},
    NumberCase{"not_a_number", {{"abc\r\n"}}, 0, 106, "\r\n"},
    NumberCase{"lone_minus", {{"- 5\r\n"}}, 0, 106, " 5\r\n"},
    NumberCase{"out_of_range", {{"2147483648\r\n"}}, 0, 106, "\r\n"},
    NumberCase{"byte_above_127", {{"1\xC3\xA9\r\n"}}, 0, 106, "\r\n"},
    NumberCase{"overlong_token", {{ones300}}, 0, 106, std::string(45, '1')},
    NumberCase{"overlong_zeros", {{zeros299_7}}, 0, 0, std::string(44, '0') + "7\r\n"},
    NumberCase{"end_mark_after_number", {{"12\x1a\r\n"}}, 12, 0, "\x1a\r\n"},
    NumberCase{"end_mark_after_blanks", {{"  \x1a" "5"}}, 0, 0, "\x1a" "5"},
    NumberCase{"end_mark_first", {{"\x1a" "5\r\n"}}, 0, 0, "\x1a" "5\r\n"},
    NumberCase{"end_mark_inside", {{"1\x1a" "2"}}, 1, 0, "\x1a" "2"},
    NumberCase{"refill_fails", {{"", 6}}, 0, 6, ""},
    NumberCase{"broken_pipe_is_end", {{"", 109}}, 0, 0, ""},
    NumberCase{"refill_fails_after_token", {{"12"}, {"", 6}}, 12, 6, ""},
    NumberCase{"bad_token_beats_refill_code", {{"1a"}, {"", 6}}, 0, 106, ""},
    NumberCase{"refill_fails_while_skipping", {{"  "}, {"", 30}}, 0, 161, ""}));

// Sequences of reads ('n') and line ends ('l') over one input.
struct SessionCase {
    const char* name;
    std::vector<std::string> reads;
    std::string ops;
    std::vector<std::int32_t> values;
    std::string rest;
    // How often the handle is asked, calls that return nothing included. It shows whether a line
    // end was found in the buffer or cost another read, which on an interactive input would wait
    // for the user.
    std::size_t read_calls;
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

class ReadSession : public test::ProcessTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(ReadSession, ReadsValuesAndEndsLines) {
    const SessionCase& c = GetParam();
    test::script_input(c.reads);
    std::vector<std::int32_t> values;
    for (char op : c.ops) {
        if (op == 'n') {
            std::int32_t v = -1;
            sys::read_text_sint(Input, v);
            values.push_back(v);
        } else {
            sys::readln_end(Input);
        }
    }
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(sys::InOutRes, 0);
    EXPECT_EQ(unread(), c.rest);
    EXPECT_EQ(test::fake::state().read_calls.size(), c.read_calls);
}

// The end of input is not remembered: for "12" with "nl", the first call brings the digits, the
// second finds no more of the token and the third is the line end asking again, hence 3. An end
// mark does stay in the buffer, so later reads give 0 and line ends do not pass it, without
// another call.
INSTANTIATE_TEST_SUITE_P(Cases, ReadSession, ::testing::Values(
    // CR LF is consumed from the buffer without asking the handle again.
    SessionCase{"crlf_no_extra_read", {"12\r\n", "7\r\n"}, "nl", {12}, "7\r\n", 1},
    SessionCase{"rest_of_line_discarded", {"1 2\r\n", "3\r\n"}, "nlnl", {1, 3}, "", 2},
    SessionCase{"lf_alone", {"1\n2\n"}, "nlnl", {1, 2}, "", 1},
    SessionCase{"cr_cr_lf", {"12\r\r\n"}, "nln", {12, 0}, "", 2},
    SessionCase{"lf_cr", {"12\n\r34\r\n"}, "nlnl", {12, 34}, "", 1},
    SessionCase{"cr_alone_keeps_next", {"12\r", "\r5\r\n"}, "nlnl", {12, 5}, "", 2},
    SessionCase{"cr_alone_keeps_next_digit", {"12\r34\r\n"}, "nlnl", {12, 34}, "", 1},
    SessionCase{"cr_then_lf_in_next_refill", {"12\r", "\n5\r\n"}, "nlnl", {12, 5}, "", 2},
    SessionCase{"line_in_pieces", {"abc", "def\r\n", "9\r\n"}, "lnl", {9}, "", 3},
    SessionCase{"overlong_zeros_line_discarded", {std::string(299, '0') + "7\r\n", "8\r\n"},
                "nlnl", {0, 8}, "", 3},
    SessionCase{"end_of_input_asks_each_time", {}, "nlnl", {0, 0}, "", 4},
    SessionCase{"end_after_one_line", {"5\r\n"}, "nlnl", {5, 0}, "", 3},
    SessionCase{"last_line_without_end", {"12"}, "nl", {12}, "", 3},
    SessionCase{"end_mark_stays", {"12\x1a\r\n", "9\r\n"}, "nlnlnl", {12, 0, 0}, "\x1a\r\n9\r\n", 1},
    SessionCase{"end_mark_inside_discarded_line", {"1 2\x1a\r\n34\r\n\r\n"}, "nlnl", {1, 0}, "\x1a\r\n34\r\n\r\n", 1}));

// With a code pending the variable is still set, to 0 and not left at -1, while the input is not
// touched and the first code survives.
TEST_F(Reading, PendingCodeMakesReadsDoNothing) {
    test::script_input({"12\r\n"});
    sys::InOutRes = 101;
    std::int32_t v = -1;
    sys::read_text_sint(Input, v);
    EXPECT_EQ(v, 0);
    sys::readln_end(Input);
    EXPECT_EQ(sys::InOutRes, 101);
    EXPECT_TRUE(test::fake::state().read_calls.empty());
}

TEST_F(Reading, RefillAsksForWholeBufferFromInputHandle) {
    test::fake::state().std_handles[0] = 42;
    // Start-up runs again after the handle is changed, because that is when Input takes its
    // handle.
    sys::InitializeUnits();
    test::script_input({std::string(600, ' ') + "5\r\n"});
    std::int32_t v = 0;
    sys::read_text_sint(Input, v);
    EXPECT_EQ(v, 5);
    // 256 + 256 + 91 bytes: three calls, all on the input handle.
    EXPECT_EQ(test::fake::state().read_calls, (std::vector<platform::Handle>{42, 42, 42}));
}

// Blanks are skipped a block at a time; every byte value, at every place in a
// block and in the bytes after the last whole block, stops the skip exactly
// where a byte-by-byte reading stops it, through a refill too.
TEST_F(Reading, SkippingStopsAtTheFirstNonBlankByteWhereverItStands) {
    for (int c = 0; c < 256; ++c) {
        // Control characters count as blanks too, line ends and NUL among them; only the end mark,
        // 26, is excepted.
        const bool blank = c <= 32 && c != 26;
        for (std::size_t at = 0; at < 21; ++at) {
            // Each round needs an empty buffer and position 0, as the expected position is counted
            // from there.
            test::reset_process();
            sys::InitializeUnits();
            std::string bytes(21, ' ');
            bytes[at] = static_cast<char>(c);
            bytes += "\t\r\n!";  // blank bytes again, then a stop
            test::fake::state().reads.push_back({bytes});
            sys::CheckRead(Input);
            // An end mark first gives false; it is not consumed either way.
            ASSERT_EQ(sys::IgnoreSpaces(Input), !(c == 26 && at == 0)) << "byte " << c << " at " << at;
            // The 21 bytes and the three blanks after them put the "!" at index 24, where the skip
            // ends if the byte under test is a blank; otherwise it ends on that byte, at its own
            // index.
            ASSERT_EQ(Input.BufferPos, blank ? 24 : static_cast<std::int32_t>(at)) << "byte " << c << " at " << at;
        }
    }
}

}  // namespace
