// Shared set-up of the unit tests: a fresh process on the fake backend.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/std_streams.h"
#include "platform/fake/fake_platform.h"
#include "runtime/error_stop.h"
#include "runtime/line_table.h"
#include "runtime/startup.h"

namespace test {

namespace fake = platform::fake;

// Every process-wide variable back at its value at load time.
inline void reset_process() {
    sys::ResetUnits();
    fake::reset();
}

// Runs `f`; gives the exit status if it ended the process. The frames that
// the exit jumps over must hold only trivially destructible objects.
template <class F>
std::optional<std::uint32_t> run_to_exit(F&& f) {
    static ExitJump jump;
    auto& s = fake::state();
    s.on_exit = &jump;
    if (FAKE_EXIT_SETJMP(jump) == 0) {
        f();
        s.on_exit = nullptr;
        return std::nullopt;
    }
    s.on_exit = nullptr;
    return s.exit_status;
}

inline void script_input(const std::vector<std::string>& chunks) {
    for (const auto& c : chunks) fake::state().reads.push_back({c});
}

// The bytes of each write call to standard output, in order.
inline std::vector<std::string> output_calls() {
    std::vector<std::string> calls;
    for (const auto& w : fake::state().writes)
        if (w.handle == 1) calls.push_back(w.taken);
    return calls;
}

// A started process: streams open, no code pending.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_process();
        sys::InitializeUnits();
    }
};

}  // namespace test
