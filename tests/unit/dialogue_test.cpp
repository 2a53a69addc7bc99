/*
 * Checks the sum routine directly, then the whole dialogue on scripted console input, by its exit
 * status and by the text of each separate write. The dialogue tests share one fake console: input
 * and failures are queued first, run carries the program through to its exit, and the recorded
 * calls are examined afterwards. That state outlasts a run, so a test that runs more than once
 * resets it in between. The last test reads the dialogue's source as text and pins statements to
 * line numbers.
 */
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "harness.h"
#include "platform/exe_entry.h"

namespace {

const std::string first_prompt = "Inserisci il primo numero intero positivo: ";
const std::string second_prompt = "Inserisci il secondo numero intero positivo: ";

TEST(Somma, CountsToTheWrappedSum) {
    struct Case {
        std::int32_t x, y, sum;
    };
    // Sums wrap modulo 2^32: 2147483647 + 1 gives -2147483648. The lowest value is spelled
    // -2147483647 - 1 because 2147483648 does not fit a 32-bit int before the minus applies.
    const Case table[] = {
        {3, 4, 7}, {0, 1, 1}, {-5, 3, -2}, {5, 0, 5},
        {5, -3, 2}, {0, -1, -1}, {-2147483647 - 1, -1, 2147483647},
        {2147483647, 1, -2147483647 - 1}, {2147483647, 2147483647, -2},
        // The longest counts, up and down: the loop ends at the bound.
        {0, 2147483647, 2147483647}, {0, -2147483647 - 1, -2147483647 - 1}};
    for (const Case& c : table) EXPECT_EQ(program::somma(c.x, c.y), c.sum) << c.x << " + " << c.y;
}

class Dialogue : public ::testing::Test {
protected:
    void SetUp() override { test::reset_process(); }
    // Queues the lines, then enters main through Exe_Entry, so startup, runtime error stops and
    // the final exit are exercised too. The result is the exit status.
    std::optional<std::uint32_t> run(const std::vector<std::string>& input) {
        test::script_input(input);
        return test::run_to_exit([] { Exe_Entry(program::main); });
    }
};

TEST_F(Dialogue, WritesEachStatementInOneCall) {
    EXPECT_EQ(run({"3\r\n", "4\r\n", "\r\n"}), 0u);
    // Each element is one write, so the pieces of the sum's line must be gathered and sent
    // together at the statement's end.
    EXPECT_EQ(test::output_calls(),
              (std::vector<std::string>{"\r\n", first_prompt, second_prompt, "3 + 4 = 7"}));
    EXPECT_EQ(test::fake::state().read_calls.size(), 3u);
    EXPECT_TRUE(test::fake::state().reads.empty());  // waited for the last line
}

TEST_F(Dialogue, NegativeAndWrappingSums) {
    EXPECT_EQ(run({"5\r\n", "-3\r\n", "\r\n"}), 0u);
    EXPECT_EQ(test::output_calls().back(), "5 + -3 = 2");
    test::reset_process();
    EXPECT_EQ(run({"2147483647\r\n", "1\r\n", "\r\n"}), 0u);
    EXPECT_EQ(test::output_calls().back(), "2147483647 + 1 = -2147483648");
}

TEST_F(Dialogue, EndOfInputReadsZeros) {
    EXPECT_EQ(run({}), 0u);
    EXPECT_EQ(test::output_calls(),
              (std::vector<std::string>{"\r\n", first_prompt, second_prompt, "0 + 0 = 0"}));
}

TEST_F(Dialogue, RestOfFirstLineIsDiscarded) {
    EXPECT_EQ(run({"3 4\r\n", "10\r\n", "\r\n"}), 0u);
    EXPECT_EQ(test::output_calls().back(), "3 + 10 = 13");
}

TEST_F(Dialogue, NotANumberStopsAtThatPrompt) {
    EXPECT_EQ(run({"abc\r\n"}), 106u);
    const auto calls = test::output_calls();
    // Two dialogue writes, the empty line and the first prompt, then four report writes; a second
    // prompt would shift them.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], first_prompt);
    EXPECT_TRUE(std::regex_match(calls[2], std::regex("Runtime error 106 at \\$[0-9A-F]{8}\r\n")));
    // The text up to and including the dollar sign is 22 characters, so substr(22, 8) is the
    // address, which the location line must repeat.
    EXPECT_EQ(calls[3], "  $" + calls[2].substr(22, 8) + "\r\n");
    EXPECT_EQ(calls[5], "\r\n");
}

// Fault injection: every console step of a normal dialogue fails in turn.
TEST_F(Dialogue, EveryFailedWriteStopsWith101) {
    // A normal dialogue makes four writes. For each n, n default replies precede the failing one,
    // so write n is the one that fails.
    for (std::size_t n = 0; n < 4; ++n) {
        test::reset_process();
        for (std::size_t i = 0; i < n; ++i) test::fake::state().write_replies.push_back({});
        test::fake::state().write_replies.push_back({0, 232});
        EXPECT_EQ(run({"3\r\n", "4\r\n", "\r\n"}), 101u) << n;
        // The report follows on the same handle; nothing else was written.
        EXPECT_EQ(test::fake::state().writes[n].taken, "");
        EXPECT_EQ(test::fake::state().writes[n + 1].taken.substr(0, 18), "Runtime error 101 ");
        // n good writes, the failed one and four report lines: with n = 2 that is 7.
        EXPECT_EQ(test::fake::state().writes.size(), n + 5);
    }
}

TEST_F(Dialogue, EveryFailedReadStopsWithItsCode) {
    for (std::size_t n = 0; n < 3; ++n) {
        test::reset_process();
        std::vector<std::string> lines = {"3\r\n", "4\r\n", "\r\n"};
        // Queued here rather than through run, so that a failing read can follow the good lines.
        for (std::size_t i = 0; i < n; ++i) test::fake::state().reads.push_back({lines[i]});
        test::fake::state().reads.push_back({"", 6});
        EXPECT_EQ(run({}), 6u) << n;
        const auto calls = test::output_calls();
        // Before the failing read: the empty line, and one prompt per read so far.
        const std::size_t dialogue_calls = n < 2 ? 2 + n : 4;
        ASSERT_EQ(calls.size(), dialogue_calls + 4);
        EXPECT_EQ(calls[dialogue_calls].substr(0, 16), "Runtime error 6 ");
    }
}

// The error report names these lines, so the statements must stand on them.
TEST(SourceLayout, StatementsStandOnTheirLines) {
    std::ifstream in(SOMMA_DIALOGUE_SOURCE);
    std::vector<std::string> lines(1);  // 1-based
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GT(lines.size(), 48u);
    const std::pair<int, const char*> statements[] = {
        {19, "somma(std::int32_t X, std::int32_t Y) {"},
        {21, "Z = "},
        {23, "for ("},
        {24, "Z = count_one(Z, step);"},
        {27, "return "},
        {29, "}"},
        {34, "void main() { InitializeUnits();"},
        {36, "writeln_end(f); IOCheck(); }"},
        {37, "first_prompt); IOCheck(); write_end(f); IOCheck(); }"},
        {38, "read_text_sint(f, X); IOCheck(); readln_end(f); IOCheck(); }"},
        {39, "second_prompt); IOCheck(); write_end(f); IOCheck(); }"},
        {40, "read_text_sint(f, Y); IOCheck(); readln_end(f); IOCheck(); }"},
        {42, "Z = somma(X, Y);"},
        {44, "write_text_sint(0, f, Z); IOCheck(); write_end(f); IOCheck(); }"},
        {45, "readln_end(f); IOCheck(); }"},
        {47, "Do_Exit();"},
        {48, "}"}};
    std::vector<bool> statement_line(lines.size(), false);
    for (auto [n, text] : statements) {
        EXPECT_NE(lines[n].find(text), std::string::npos) << "line " << n << ": " << lines[n];
        statement_line[n] = true;
    }
    // Between them, in both routines, nothing but comments and blank lines.
    for (int n = 19; n <= 48; ++n) {
        if (statement_line[n]) continue;
        const auto first = lines[n].find_first_not_of(' ');
        EXPECT_TRUE(first == std::string::npos || lines[n].compare(first, 2, "//") == 0 ||
                    (n == 20 && lines[n].find("std::uint32_t Z;") != std::string::npos))
            << "line " << n << ": " << lines[n];
    }
}

}  // namespace
