#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "console/io_result.h"
#include "console/write.h"
#include "harness.h"
#include "platform/exe_entry.h"
#include "frame_record.h"

namespace {

using namespace sys;

std::string hex(CodeAddr a) { return std::string(HexStr(a).view()); }

bool within(CodeAddr a, void (*f)(), std::uintptr_t size) {
    const auto start = reinterpret_cast<std::uintptr_t>(f);
    return a > start && a < start + size;
}

// The stops run as the program does: called from Exe_Entry, so their frame
// is the outermost one and the walk has exactly one line.
[[noreturn]] __attribute__((noinline)) void stop_with_106() {
    InOutRes = 106;
    IOCheck();
    std::abort();
}

// Fails the location lookup on its n-th call with code 100.
int hook_calls;
int hook_fails_on;
ShortString failing_hook(CodeAddr a) {
    if (++hook_calls == hook_fails_on) {
        InOutRes = 100;
        IOCheck();
    }
    return SysBackTraceStr(a);
}

class Stop : public test::ProcessTest {
protected:
    std::optional<std::uint32_t> run_stop() {
        return test::run_to_exit([] { Exe_Entry(stop_with_106); });
    }
};

TEST_F(Stop, CheckWithoutCodeChangesNothing) {
    IOCheck();
    EXPECT_EQ(InOutRes, 0);
    EXPECT_EQ(ErrorAddr, 0u);
    EXPECT_TRUE(test::fake::state().writes.empty());
}

TEST_F(Stop, WritesReportLineByLineAndExitsWithCode) {
    EXPECT_EQ(run_stop(), 106u);
    EXPECT_EQ(InOutRes, 0);
    EXPECT_TRUE(within(ErrorAddr, stop_with_106, 64)) << hex(ErrorAddr);
    const auto calls = test::output_calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "Runtime error 106 at $" + hex(ErrorAddr) + "\r\n");
    EXPECT_EQ(calls[1], "  $" + hex(ErrorAddr) + "\r\n");
    // The walk: the return point of the stopped routine, inside Exe_Entry.
    ASSERT_TRUE(std::regex_match(calls[2], std::regex("  \\$[0-9A-F]{8}\r\n")));
    const CodeAddr back = std::stoul(calls[2].substr(3, 8), nullptr, 16);
    EXPECT_TRUE(within(back, reinterpret_cast<void (*)()>(Exe_Entry), 40)) << calls[2];
    EXPECT_EQ(calls[3], "\r\n");
    for (const auto& w : test::fake::state().writes) EXPECT_EQ(w.handle, 1u);
}

TEST_F(Stop, LocationLinesComeFromTheHook) {
    BackTraceStrFunc = [](CodeAddr) { return ShortString("where"); };
    EXPECT_EQ(run_stop(), 106u);
    const auto calls = test::output_calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1], "where\r\n");
    EXPECT_EQ(calls[2], "where\r\n");
}

TEST_F(Stop, StopInsideWalkEndsWalkAndKeepsFirstStatus) {
    hook_calls = 0;
    hook_fails_on = 2;  // the first walk line
    BackTraceStrFunc = failing_hook;
    EXPECT_EQ(run_stop(), 106u);
    const auto calls = test::output_calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].substr(0, 18), "Runtime error 106 ");
    EXPECT_EQ(calls[2], "\r\n");
    EXPECT_EQ(ErrorCode, 100);
}

TEST_F(Stop, StopDuringReportStartsReportAnew) {
    hook_calls = 0;
    hook_fails_on = 1;  // the first report's location line
    BackTraceStrFunc = failing_hook;
    EXPECT_EQ(run_stop(), 100u);
    const auto calls = test::output_calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].substr(0, 18), "Runtime error 106 ");
    EXPECT_EQ(calls[1], "Runtime error 100 at $" + hex(ErrorAddr) + "\r\n");
    EXPECT_EQ(calls[2], "  $" + hex(ErrorAddr) + "\r\n");
    EXPECT_EQ(calls.back(), "\r\n");
    EXPECT_LE(calls.size(), 3u + 9u + 1u);
}

// A failed report write leaves 101; the line-table lookup takes it (here it
// finds no file at all), so the next line is tried. After that the hook is
// the plain form, and a code left pending silences the rest.
TEST_F(Stop, FailedReportWriteIsTakenOnceByTheLookup) {
    test::fake::state().write_replies.push_back({0, 6});
    EXPECT_EQ(run_stop(), 106u);
    EXPECT_EQ(test::fake::state().writes.size(), 4u);  // the whole report
    EXPECT_EQ(InOutRes, 0);

    test::reset_process();
    sys::InitializeUnits();
    for (int i = 0; i < 4; ++i) test::fake::state().write_replies.push_back({0, 6});
    EXPECT_EQ(run_stop(), 106u);
    EXPECT_EQ(test::fake::state().writes.size(), 2u);  // the first line, and one more
    EXPECT_EQ(InOutRes, 101);
}

// The report is written first; what the dialogue's output still holds goes
// to the handle after it, with the exit's flush.
TEST_F(Stop, OutputStillWaitingGoesAfterTheReport) {
    write_text_shortstr(0, Output, "abc");  // no statement end: it waits
    EXPECT_EQ(run_stop(), 106u);
    const auto calls = test::output_calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].substr(0, 18), "Runtime error 106 ");
    EXPECT_EQ(calls[4], "abc");
}

TEST_F(Stop, NormalEndFlushesAndExitsWithZero) {
    write_text_shortstr(0, Output, "abc");
    EXPECT_EQ(test::run_to_exit([] { Do_Exit(); }), 0u);
    EXPECT_EQ(test::output_calls(), std::vector<std::string>{"abc"});
}

TEST(HexStr, EightUpperCaseDigits) {
    EXPECT_EQ(hex(0), "00000000");
    EXPECT_EQ(hex(0x401A3C), "00401A3C");
    EXPECT_EQ(hex(0xDEADBEEF), "DEADBEEF");
    EXPECT_EQ(std::string(SysBackTraceStr(0x1234).view()), "  $00001234");
}

// A synthetic chain of frames in the machine's frame layout, frame i's
// return address 0x1000 + i. On back-chain machines a frame's return address
// lies in its caller's frame, so the chain ends in one more frame, as in
// Exe_Entry's, that links to null.
struct Chain {
    static constexpr int link = platform::frame::caller_frame_slot, ret = platform::frame::return_address_slot;
    static constexpr bool in_caller = platform::frame::return_address_in_caller_frame;
    static constexpr int lowest = std::min({link, ret, 0});
    static constexpr std::size_t stride = std::max(link, ret) - lowest + 1;  // words per frame
    static constexpr std::size_t origin = -lowest;  // frame i is at word stride * i + origin
    std::vector<std::uintptr_t> words;
    explicit Chain(std::size_t n) : words(stride * (n + 2) + 4, 0) {
        const std::size_t frames = n + (in_caller && n ? 1 : 0);
        for (std::size_t i = 0; i < frames; ++i) word(i, link) = i + 1 < frames ? frame(i + 1) : 0;
        for (std::size_t i = 0; i < n; ++i) return_address(i) = 0x1000 + i;
    }
    std::uintptr_t frame(std::size_t i) { return reinterpret_cast<std::uintptr_t>(&words[stride * i + origin]); }
    std::uintptr_t& word(std::size_t i, int slot) { return words[stride * i + origin + slot]; }
    std::uintptr_t& return_address(std::size_t i) { return in_caller ? word(i + 1, ret) : word(i, ret); }
};

struct WalkCase {
    const char* name;
    std::size_t frames;
    bool standard_handle;
    void (*damage)(Chain&);
    std::size_t lines;
    bool breaks_link = false;  // a back-chain machine then loses that frame's line too
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class Walk : public test::ProcessTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walk, WritesOneLinePerFrameWithinLimits) {
    const WalkCase& c = GetParam();
    Chain chain(c.frames);
    if (c.damage) c.damage(chain);
    TextRec other;
    OpenStdIO(other, ModeOutput, 77);  // not a standard handle: no limit of 9
    TextRec& t = c.standard_handle ? StdOut : other;
    Dump_Stack(t, c.frames ? chain.frame(0) : 0);
    Flush(t);
    const std::string out = test::fake::taken_by(c.standard_handle ? 1 : 77);
    std::string expected;
    const std::size_t lines = c.lines - (Chain::in_caller && c.breaks_link ? 1 : 0);
    for (std::size_t i = 0; i < lines; ++i) expected += std::string(SysBackTraceStr(0x1000 + i).view()) + "\r\n";
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Walk, ::testing::Values(
    WalkCase{"null_frame", 0, true, nullptr, 0},
    WalkCase{"chain_to_null", 3, true, nullptr, 3},
    WalkCase{"nine_lines_on_standard_handle", 20, true, nullptr, 9},
    WalkCase{"257_lines_elsewhere", 300, false, nullptr, 257},
    WalkCase{"null_return_address", 3, true, [](Chain& c) { c.return_address(0) = 0; }, 0},
    WalkCase{"self_link", 3, true, [](Chain& c) { c.word(0, Chain::link) = c.frame(0); }, 1, true},
    WalkCase{"lower_link", 3, true, [](Chain& c) { c.word(1, Chain::link) = c.frame(0); }, 2, true},
    WalkCase{"misaligned_link", 3, true, [](Chain& c) { c.word(0, Chain::link) = c.frame(1) + 1; }, 1, true},
    WalkCase{"far_link", 3, true, [](Chain& c) { c.word(0, Chain::link) = c.frame(0) + (64u << 20); }, 1, true}));

}  // namespace
