#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "process.h"

namespace {

using namespace e2e;

// What the terminal shows: the output without its control sequences (a
// console under wine draws with them, and moves the cursor over a trailing
// blank instead of writing it).
std::string shown(const std::string& bytes) {
    return std::regex_replace(bytes, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
}

// Reads until the screen shows `text`, for at most 30 seconds (a console
// under wine on an emulated machine answers a key in seconds).
::testing::AssertionResult shows(int screen, const std::string& text) {
    std::string seen;
    for (int i = 0; i < 300 && shown(seen).find(text) == std::string::npos; ++i) seen += read_until(screen, text, 100ms);
    if (shown(seen).find(text) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen shows only " << ::testing::PrintToString(seen);
}

// Types at the prompt. A console under wine takes the terminal over (no line
// mode, no echo) only when it first reads, and drops what was typed before:
// wait for that, as a person waits for the program to be ready.
void type(int screen, const std::string& keys) {
    for (int i = 0; windows_program() && i < 1000; ++i) {
        termios mode;
        if (tcgetattr(screen, &mode) == 0 && (mode.c_lflag & ICANON) == 0) break;
        std::this_thread::sleep_for(10ms);
    }
    write_all(screen, keys);
}

// The prompts as they look, without their trailing blank.
const std::string first_shown = first_prompt.substr(0, first_prompt.size() - 1);
const std::string second_shown = second_prompt.substr(0, second_prompt.size() - 1);

// On a terminal, as a person would use it: each prompt is on the screen
// before anything is typed, and the result stays there until the last Enter.
TEST(Terminal, DialogueAsAPersonSeesIt) {
    Child c = Child::start_on_terminal();
    const int screen = c.terminal();
    EXPECT_TRUE(shows(screen, first_shown));
    type(screen, "3\r");
    EXPECT_TRUE(shows(screen, second_shown));
    type(screen, "4\r");
    EXPECT_TRUE(shows(screen, "3 + 4 = 7"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(c.running());
    type(screen, "\r");
    EXPECT_EQ(c.wait(), 0);
}

TEST(Terminal, NotANumberGivesReportOnScreen) {
    Child c = Child::start_on_terminal();
    const int screen = c.terminal();
    EXPECT_TRUE(shows(screen, first_shown));
    type(screen, "abc\r");
    EXPECT_TRUE(shows(screen, "Runtime error 106 at $"));
    EXPECT_EQ(c.wait(), 106);
}

}  // namespace
