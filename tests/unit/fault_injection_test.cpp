// Every platform call of a whole dialogue, and of a whole report, fails in
// turn: the outcome is always one that the failure rules allow, never a
// crash, a hang or a write that they do not allow.
#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "harness.h"
#include "image_builder.h"
#include "platform/exe_entry.h"
#include "runtime/stab_scan.h"

namespace {

using test::fake::Write;

struct Outcome {
    std::optional<std::uint32_t> status;
    std::vector<Write> writes;
    std::string log;
};

// A line table that covers every address, so that each lookup reads the
// headers, the records and the texts.
void install_program_file() {
    auto& s = test::fake::state();
    s.files["/bin/prog"] = test::native_image(
        0x400000, test::stab_sections({{sys::N_SO, "/src/", 0, 0}, {sys::N_SO, "prog.c", 0, 0},
                                       {sys::N_FUN, "main:F2", 0, 0}, {sys::N_SOL, "prog.c", 0, 0},
                                       {sys::N_SLINE, "", 1, 0}}));
    s.modules = {{0, UINTPTR_MAX, 0x400000, "/bin/prog"}};
}

Outcome run(const std::vector<std::string>& input, bool with_table, std::uint64_t fault_at, std::uint32_t error,
            bool console = false) {
    test::reset_process();
    if (with_table) install_program_file();
    auto& s = test::fake::state();
    if (console) s.consoles.insert(1);  // standard output a console in code page 65001
    s.fault_at = fault_at;
    s.fault_error = error;
    test::script_input(input);
    Outcome r;
    r.status = test::run_to_exit([] { Exe_Entry(program::main); });
    r.writes = s.writes;
    r.log = s.io_log;
    return r;
}

// Once a report has begun, only report lines may follow, all on standard output.
void expect_only_report_after_stop(const Outcome& r) {
    static const std::regex first("Runtime error \\d+ at \\$[0-9A-F]{8}\r\n");
    static const std::regex line("(Runtime error \\d+ at \\$[0-9A-F]{8}|  \\$[0-9A-F]{8}[^\r\n]*|)\r\n");
    bool reporting = false;
    for (const Write& w : r.writes) {
        EXPECT_EQ(w.handle, 1u);
        reporting = reporting || std::regex_match(w.offered, first);
        if (reporting) {
            EXPECT_TRUE(std::regex_match(w.offered, line)) << ::testing::PrintToString(w.offered);
        }
    }
    EXPECT_TRUE(reporting || r.status == 0u);
}

const std::vector<std::string> dialogue_input = {"3\r\n", "4\r\n", "\r\n"};

TEST(FaultInjection, EveryCallOfADialogue) {
    const Outcome clean = run(dialogue_input, false, 0, 0);
    ASSERT_EQ(clean.status, 0u);
    ASSERT_EQ(clean.log, "wwrwrwr");
    for (std::size_t n = 1; n <= clean.log.size(); ++n) {
        for (std::uint32_t error : {6u, 0u}) {
            SCOPED_TRACE("call " + std::to_string(n) + (error ? " fails" : " is cut short"));
            const Outcome r = run(dialogue_input, false, n, error);
            // On a console that counts characters, a short write is complete.
            if (clean.log[n - 1] == 'w' && error == 0) {
                const Outcome on_console = run(dialogue_input, false, n, error, true);
                EXPECT_EQ(on_console.status, 0u);
                EXPECT_EQ(on_console.writes.size(), clean.writes.size());
            }
            // What came before the fault is what a clean run writes.
            const auto writes_before = static_cast<std::size_t>(std::count(clean.log.begin(), clean.log.begin() + n - 1, 'w'));
            ASSERT_GE(r.writes.size(), writes_before);
            for (std::size_t i = 0; i < writes_before; ++i) EXPECT_EQ(r.writes[i].taken, clean.writes[i].taken);
            if (clean.log[n - 1] == 'w') {
                EXPECT_EQ(r.status, 101u);  // a failed or short write on a pipe
            } else if (error != 0) {
                EXPECT_EQ(r.status, 6u);
            } else {  // a short read from the console is just a smaller piece
                EXPECT_EQ(r.status, 0u);
                EXPECT_EQ(r.writes.back().taken, "3 + 4 = 7");
            }
            expect_only_report_after_stop(r);
        }
    }
}

TEST(FaultInjection, EveryCallOfAReport) {
    const Outcome clean = run({"abc\r\n"}, true, 0, 0);
    ASSERT_EQ(clean.status, 106u);
    ASSERT_GT(clean.log.size(), 20u);  // the dialogue's calls, then the lookups'
    // A stop's code (106), a write failure (101), a failed or short read of
    // the executable during the report's location line: its own stop (161 for
    // a read fault, 100 for a short read; 162 for a failed seek).
    const std::set<std::uint32_t> allowed = {100, 101, 106, 161, 162};
    std::set<std::uint32_t> seen;
    for (std::size_t n = 1; n <= clean.log.size(); ++n) {
        for (std::uint32_t error : {30u, 0u}) {
            SCOPED_TRACE("call " + std::to_string(n) + " '" + clean.log[n - 1] + (error ? "' fails" : "' is cut short"));
            const Outcome r = run({"abc\r\n"}, true, n, error);
            ASSERT_TRUE(r.status.has_value());
            EXPECT_TRUE(allowed.count(*r.status)) << *r.status;
            seen.insert(*r.status);
            expect_only_report_after_stop(r);
        }
    }
    EXPECT_EQ(seen, allowed);  // every kind of outcome was reached
}

}  // namespace
