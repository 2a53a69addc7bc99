/*
 * Places numbers, strings and blanks in Output's 256-byte buffer and checks which calls reach the
 * handle and what stays behind. Items only fill the buffer, which is sent when a further byte
 * finds it full or when write_end or writeln_end closes the statement. Replies scripted in the
 * fake make a transfer fail or fall short, to show the code left in InOutRes and what becomes of
 * the buffer.
 */
#include <string>
#include <vector>

#include "console/io_result.h"
#include "console/write.h"
#include "harness.h"

namespace {

class Writing : public test::ProcessTest {};

using sys::Output;
using test::fake::WriteReply;

struct NumberText {
    // 64 bits wide so that one table can hold both INT32_MIN and 4294967295.
    std::int64_t value;  // unsigned when above the signed range
    std::int32_t width;
    std::string text;
};

void PrintTo(const NumberText& c, std::ostream* os) { *os << c.value << " width " << c.width; }

class WriteNumber : public test::ProcessTest, public ::testing::WithParamInterface<NumberText> {};

TEST_P(WriteNumber, WritesDecimalTextAfterBlanks) {
    const NumberText& c = GetParam();
    // Values above INT32_MAX fit only the unsigned writer; all others, negative ones included,
    // take the signed one.
    if (c.value > INT32_MAX)
        sys::write_text_uint(c.width, Output, static_cast<std::uint32_t>(c.value));
    else
        sys::write_text_sint(c.width, Output, static_cast<std::int32_t>(c.value));
    sys::write_end(Output);
    EXPECT_EQ(test::output_calls(), std::vector<std::string>{c.text});
}

// The width is a minimum: 42 in 5 gets three blanks, 12345 in 2 is not cut, and a negative width
// adds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, WriteNumber, ::testing::Values(
    NumberText{0, 0, "0"}, NumberText{-5, 0, "-5"}, NumberText{2147483647, 0, "2147483647"},
    NumberText{INT32_MIN, 0, "-2147483648"}, NumberText{4294967295, 0, "4294967295"},
    NumberText{42, 5, "   42"}, NumberText{12345, 2, "12345"}, NumberText{-7, -3, "-7"}));

// The empty string in width 3 gives three blanks and "xy" in width 4 two more, hence five between
// "ab" and "xy".
TEST_F(Writing, StringWidths) {
    sys::write_text_shortstr(-3, Output, "ab");
    sys::write_text_shortstr(3, Output, "");
    sys::write_text_shortstr(4, Output, "xy");
    sys::write_end(Output);
    EXPECT_EQ(test::output_calls(), std::vector<std::string>{"ab     xy"});
}

// Width 1000 means 999 blanks and the digit. Three full buffers take 768 blanks, and the other 231
// with the "5" make the 232 bytes still waiting.
TEST_F(Writing, WideFieldEmptiesBufferAsItFills) {
    sys::write_text_sint(1000, Output, 5);
    const std::string blanks(256, ' ');
    EXPECT_EQ(test::output_calls(), (std::vector<std::string>{blanks, blanks, blanks}));
    EXPECT_EQ(Output.BufferPos, 232);
    sys::write_end(Output);
    EXPECT_EQ(test::output_calls().back(), std::string(231, ' ') + "5");
}

// 200 + 255 = 455 bytes: the first 56 of the "b"s complete a buffer of 256, which is sent, and 199
// wait.
TEST_F(Writing, LongStringOverflowsOnce) {
    sys::WriteBuffer(Output, reinterpret_cast<const std::uint8_t*>(std::string(200, 'a').data()), 200);
    sys::write_text_shortstr(0, Output, std::string(255, 'b'));
    EXPECT_EQ(test::output_calls(), std::vector<std::string>{std::string(200, 'a') + std::string(56, 'b')});
    EXPECT_EQ(Output.BufferPos, 199);
}

// A full buffer is legal between items, so BufferPos may equal the buffer's size; code that places
// a byte has to make room first.
TEST_F(Writing, ExactlyFullBufferWaitsUntilNextByte) {
    sys::WriteBlanks(Output, 256);
    EXPECT_TRUE(test::output_calls().empty());
    EXPECT_EQ(Output.BufferPos, 256);
    sys::write_text_shortstr(0, Output, "x");
    EXPECT_EQ(test::output_calls(), std::vector<std::string>{std::string(256, ' ')});
    EXPECT_EQ(Output.BufferPos, 1);
}

TEST_F(Writing, LineEndIsCrLfInOneCall) {
    sys::writeln_end(Output);
    EXPECT_EQ(test::output_calls(), std::vector<std::string>{"\r\n"});
    EXPECT_EQ(Output.BufferPos, 0);
}

TEST_F(Writing, EmptyStatementMakesNoCall) {
    sys::write_end(Output);
    EXPECT_TRUE(test::fake::state().writes.empty());
}

// While a code is pending, items and writeln_end place and send nothing, so the position stays at
// the 7 bytes of "waiting". write_end still sends them and leaves the code as it was.
TEST_F(Writing, PendingCodeStopsItemsButNotStatementEnd) {
    sys::write_text_shortstr(0, Output, "waiting");
    sys::InOutRes = 106;
    sys::write_text_shortstr(0, Output, "x");
    sys::write_text_sint(0, Output, 1);
    sys::write_text_uint(0, Output, 1);
    sys::writeln_end(Output);
    EXPECT_EQ(Output.BufferPos, 7);
    EXPECT_TRUE(test::fake::state().writes.empty());
    sys::write_end(Output);  // empties the buffer anyway
    EXPECT_EQ(test::output_calls(), std::vector<std::string>{"waiting"});
    EXPECT_EQ(sys::InOutRes, 106);
}

struct TransferCase {
    const char* name;
    WriteReply reply;
    // Whether handle 1, the one Output writes to, counts as a console.
    bool console;
    std::uint32_t code_page;
    std::uint16_t code;
};

void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

class Transfer : public test::ProcessTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(Transfer, LeavesCodeAndEmptiesBuffer) {
    const TransferCase& c = GetParam();
    auto& s = test::fake::state();
    s.write_replies.push_back(c.reply);
    if (c.console) s.consoles.insert(1);
    s.code_page = c.code_page;
    sys::write_text_shortstr(0, Output, "Inserisci");
    sys::write_end(Output);
    EXPECT_EQ(sys::InOutRes, c.code);
    EXPECT_EQ(sys::Errno, 0);
    // The buffer is emptied even after a failure, so bytes that were not taken are dropped rather
    // than sent again by the next statement.
    EXPECT_EQ(Output.BufferPos, 0);
    EXPECT_EQ(s.writes.size(), 1u);  // no retry
}

// "Inserisci" has 9 bytes, so a reply of 4 is short. That is an error on a pipe whatever the code
// page, and on a console with page 850, but it is accepted on a console with 65001, 1200 or 65000.
// Taking nothing gives 101 even without an error number.
INSTANTIATE_TEST_SUITE_P(Cases, Transfer, ::testing::Values(
    TransferCase{"complete", {}, false, 0, 0},
    TransferCase{"fails", {0, 6}, false, 0, 101},
    TransferCase{"disk_full", {0, 112}, false, 0, 101},
    TransferCase{"fails_on_console", {0, 232}, true, 65001, 101},
    TransferCase{"short_on_pipe", {4, 0}, false, 65001, 101},
    TransferCase{"short_on_console_utf8", {4, 0}, true, 65001, 0},
    TransferCase{"short_on_console_utf16", {4, 0}, true, 1200, 0},
    TransferCase{"short_on_console_utf7", {4, 0}, true, 65000, 0},
    TransferCase{"short_on_console_oem", {4, 0}, true, 850, 101},
    TransferCase{"nothing_taken", {0, 0}, false, 0, 101}));

// The code is not looked at between blocks of one item: the first 256 blanks are lost with the
// failed call, the next 256 are sent although 101 is already pending, and 600 - 512 = 88 remain.
TEST_F(Writing, FailedTransferInsideLongItemGoesOnPlacing) {
    test::fake::state().write_replies.push_back({0, 6});
    sys::WriteBlanks(Output, 600);
    EXPECT_EQ(sys::InOutRes, 101);
    const auto& writes = test::fake::state().writes;
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].taken, "");
    EXPECT_EQ(writes[1].taken, std::string(256, ' '));
    EXPECT_EQ(Output.BufferPos, 88);
}

}  // namespace
