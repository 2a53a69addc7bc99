#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "process.h"

namespace {

using namespace e2e;

const std::string opening = "\r\n" + first_prompt;
const std::string both_prompts = opening + second_prompt;

struct Case {
    const char* name;
    std::string input;
    std::string result;  // the bytes after the second prompt
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Dialogue : public ::testing::TestWithParam<Case> {};

TEST_P(Dialogue, WritesPromptsAndEquation) {
    const Case& c = GetParam();
    const Result r = run_with_input(c.input);
    EXPECT_EQ(r.out, both_prompts + c.result);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Dialogue, ::testing::Values(
    Case{"console_lines", "3\r\n4\r\n\r\n", "3 + 4 = 7"},
    Case{"lf_lines", "3\n4\n\n", "3 + 4 = 7"},
    Case{"negative_second", "5\r\n-3\r\n\r\n", "5 + -3 = 2"},
    Case{"wraps", "2147483647\r\n1\r\n\r\n", "2147483647 + 1 = -2147483648"},
    Case{"empty_input", "", "0 + 0 = 0"},
    Case{"rest_of_line_discarded", "3 4\r\n10\r\n\r\n", "3 + 10 = 13"},
    Case{"empty_lines_skipped", "\r\n  \r\n\t7\r\n\r\n8\r\n\r\n", "7 + 8 = 15"},
    Case{"prefixes", "$1F\r\n0x10\r\n\r\n", "31 + 16 = 47"},
    Case{"one_line_then_end", "12\r\n", "12 + 0 = 12"},
    Case{"end_mark", "12\x1a\r\n34\r\n", "12 + 0 = 12"}));

// Each refill asks for the whole buffer: from a packet-mode pipe, where a
// read shorter than a packet loses the rest of it, a 256-byte packet arrives
// whole.
TEST(Reading, RefillTakesAWholeBufferPacket) {
    int in[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC | O_DIRECT), 0);
    Pipe out;
    Child c = Child::start(in[0], out.write, -1);
    close(in[0]);
    out.close_write();
    const std::string packet = std::string(253, ' ') + "123";
    for (const std::string& p : {packet, std::string("\r\n4\r\n\r\n")})
        ASSERT_EQ(write(in[1], p.data(), p.size()), static_cast<ssize_t>(p.size()));
    close(in[1]);
    EXPECT_EQ(read_all(out.read), both_prompts + "123 + 4 = 127");
    EXPECT_EQ(c.wait(), 0);
}

// The report of a stop in main: its first line, the failing place with its
// function, source line and file, the walk (one bare line, for main's return
// point in Exe_Entry, which the table does not cover) and an empty line.
struct Report {
    bool parsed = false;
    unsigned long error_addr = 0, walk_addr = 0;
};

Report parse_report(const std::string& text, int code, int line) {
    static const std::regex form(
        "Runtime error (\\d+) at \\$([0-9A-F]{8})\r\n"
        "  \\$([0-9A-F]{8})  main,  line (\\d+) of somma\\.cpp\r\n"
        "  \\$([0-9A-F]{8})\r\n\r\n");
    std::smatch m;
    Report r;
    if (!std::regex_match(text, m, form) || std::stoi(m[1]) != code || m[2] != m[3] || std::stoi(m[4]) != line)
        return r;
    r.parsed = true;
    r.error_addr = std::stoul(m[2], nullptr, 16);
    r.walk_addr = std::stoul(m[5], nullptr, 16);
    return r;
}

TEST(Report, NotANumberAtFirstPromptStopsThere) {
    const Result r = run_with_input("abc\r\n4\r\n\r\n");
    ASSERT_EQ(r.out.substr(0, opening.size()), opening);
    const Report report = parse_report(r.out.substr(opening.size()), 106, 38);
    ASSERT_TRUE(report.parsed) << r.out;
    EXPECT_TRUE(symbol_range("program::main()").contains(report.error_addr));
    EXPECT_TRUE(symbol_range("Exe_Entry").contains(report.walk_addr));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 106);
}

TEST(Report, NotANumberAtSecondPrompt) {
    const Result first = run_with_input("abc\r\n");
    const Result r = run_with_input("12\r\nxyz\r\n\r\n");
    ASSERT_EQ(r.out.substr(0, both_prompts.size()), both_prompts);
    const Report report = parse_report(r.out.substr(both_prompts.size()), 106, 40);
    ASSERT_TRUE(report.parsed) << r.out;
    EXPECT_TRUE(symbol_range("program::main()").contains(report.error_addr));
    // A later statement of main: a later place.
    EXPECT_GT(report.error_addr, parse_report(first.out.substr(opening.size()), 106, 38).error_addr);
    EXPECT_EQ(r.status, 106);
}

TEST(Report, OutOfRangeAndOverlongNumbers) {
    for (const std::string& input : {std::string("2147483648\r\n"), std::string("-2147483649\r\n"),
                                     std::string(300, '7') + "\r\n"}) {
        const Result r = run_with_input(input);
        EXPECT_TRUE(parse_report(r.out.substr(opening.size()), 106, 38).parsed) << r.out;
        EXPECT_EQ(r.status, 106);
    }
}

TEST(Input, FromAFile) {
    char path[] = "/tmp/somma-input-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    write_all(fd, "20\r\n22\r\n\r\n");
    lseek(fd, 0, SEEK_SET);
    const Result r = run_with_stdin(fd);
    close(fd);
    unlink(path);
    EXPECT_EQ(r.out, both_prompts + "20 + 22 = 42");
    EXPECT_EQ(r.status, 0);
}

TEST(Input, TokenSplitAcrossTwoReadsOfAPipe) {
    Pipe in, out;
    Child c = Child::start(in.read, out.write, -1);
    in.close_read();
    out.close_write();
    EXPECT_EQ(read_until(out.read, first_prompt), opening);
    write_all(in.write, "  1");
    std::this_thread::sleep_for(200ms);  // the program reads "  1" alone
    write_all(in.write, "23\r\n4\r\n\r\n");
    in.close_write();
    EXPECT_EQ(read_all(out.read), second_prompt + "123 + 4 = 127");
    EXPECT_EQ(c.wait(), 0);
}

// Each statement's bytes reach the pipe when the statement ends, before the
// program waits for the answer; the result waits for one more line.
TEST(Input, PromptsArriveBeforeEachAnswer) {
    Pipe in, out;
    Child c = Child::start(in.read, out.write, -1);
    in.close_read();
    out.close_write();
    EXPECT_EQ(read_until(out.read, first_prompt), opening);
    write_all(in.write, "3\n");
    EXPECT_EQ(read_until(out.read, second_prompt), second_prompt);
    write_all(in.write, "4\n");
    EXPECT_EQ(read_until(out.read, "= 7"), "3 + 4 = 7");
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(c.running());
    write_all(in.write, "\n");
    EXPECT_EQ(c.wait(), 0);
    EXPECT_EQ(read_all(out.read), "");  // no line end after the result
}

}  // namespace
