#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

#include "tests/e2e/process.h"

namespace {

using namespace e2e;

// On a terminal, as a person would use it: each prompt is on the screen
// before anything is typed, and the result stays there until the last Enter.
TEST(Terminal, DialogueAsAPersonSeesIt) {
    Child c = Child::start_on_terminal();
    const int screen = c.terminal();
    EXPECT_NE(read_until(screen, first_prompt).find(first_prompt), std::string::npos);
    write_all(screen, "3\r");
    EXPECT_NE(read_until(screen, second_prompt).find(second_prompt), std::string::npos);
    write_all(screen, "4\r");
    EXPECT_NE(read_until(screen, "3 + 4 = 7").find("3 + 4 = 7"), std::string::npos);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(c.running());
    write_all(screen, "\r");
    EXPECT_EQ(c.wait(), 0);
}

TEST(Terminal, NotANumberGivesReportOnScreen) {
    Child c = Child::start_on_terminal();
    const int screen = c.terminal();
    read_until(screen, first_prompt);
    write_all(screen, "abc\r");
    const std::string shown = read_until(screen, "Runtime error 106 at $");
    EXPECT_NE(shown.find("Runtime error 106 at $"), std::string::npos) << shown;
    EXPECT_EQ(c.wait(), 106);
}

}  // namespace
