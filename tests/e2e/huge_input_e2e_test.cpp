// Huge input before the first number: the right result, in constant memory.
// (How the time grows with the input is measured by the benchmarks.)
#include <gtest/gtest.h>

#include <thread>

#include "process.h"

namespace {

using namespace e2e;

struct Streamed {
    std::string out;
    std::optional<int> status;
    long max_rss_kb = 0;
};

// Streams `chunk` `repeats` times, then `tail`, into the program.
Streamed stream(const std::string& chunk, std::size_t repeats, const std::string& tail) {
    Pipe in, out;
    Child c = Child::start(in.read, out.write, -1);
    in.close_read();
    out.close_write();
    std::string collected;
    std::thread reader([&] { collected = read_all(out.read, 300s); });
    std::string block;
    while (block.size() < (1u << 16)) block += chunk;  // whole chunks per write
    const std::size_t per_block = block.size() / chunk.size();
    for (std::size_t done = 0; done < repeats;) {
        const std::size_t n = std::min(per_block, repeats - done);
        write_all(in.write, block.substr(0, n * chunk.size()));
        done += n;
    }
    write_all(in.write, tail);
    in.close_write();
    reader.join();
    Streamed s;
    s.status = c.wait(300s);
    s.out = collected;
    s.max_rss_kb = c.max_rss_kb();
    return s;
}

const std::string both_prompts = "\r\n" + first_prompt + second_prompt;

class HugeInput : public ::testing::Test {
protected:
    // Under wine every read is a round trip to the server: less input there.
    std::size_t scale(std::size_t n) { return windows_program() ? n / 25 : n; }
    long baseline_kb() { return stream(" ", 1, "7\r\n8\r\n\r\n").max_rss_kb; }
};

TEST_F(HugeInput, LineOfBlanksBeforeTheFirstNumber) {
    const Streamed s = stream(" ", scale(100u << 20), "7\r\n8\r\n\r\n");
    EXPECT_EQ(s.out, both_prompts + "7 + 8 = 15");
    EXPECT_EQ(s.status, 0);
    EXPECT_LT(s.max_rss_kb, baseline_kb() + 1024);
}

TEST_F(HugeInput, MillionEmptyLines) {
    const Streamed s = stream("\r\n", scale(1000000), "7\r\n8\r\n\r\n");
    EXPECT_EQ(s.out, both_prompts + "7 + 8 = 15");
    EXPECT_EQ(s.status, 0);
    EXPECT_LT(s.max_rss_kb, baseline_kb() + 1024);
}

}  // namespace
