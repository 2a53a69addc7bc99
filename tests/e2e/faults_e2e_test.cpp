#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <regex>

#include "process.h"

namespace {

using namespace e2e;

const std::string opening = "\r\n" + first_prompt;

TEST(Faults, StandardInputClosed) {
    // Invalid handle (6); wine answers the read of a closed standard input
    // with ERROR_INVALID_FUNCTION (1) instead.
    const int code = windows_program() ? 1 : 6;
    const Result r = run_with_stdin(-1);
    EXPECT_TRUE(std::regex_match(r.out, std::regex(std::regex_replace(opening, std::regex("[.+]"), "\\$&") +
                                                   "Runtime error " + std::to_string(code) + " at \\$[0-9A-F]{8}\r\n"
                                                   "  \\$[0-9A-F]{8}  main,  line 38 of somma\\.cpp\r\n"
                                                   "  \\$[0-9A-F]{8}\r\n\r\n")))
        << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, code);
}

TEST(Faults, StandardInputIsADirectory) {
    const int dir = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    const Result r = run_with_stdin(dir);
    close(dir);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Runtime error (\\d+) at "))) << r.out;
    EXPECT_EQ(r.status, std::stoi(m[1]) % 256);
    EXPECT_NE(r.status, 0);
}

TEST(Faults, StandardOutputClosed) {
    Pipe in, err;
    Child c = Child::start(in.read, -1, err.write);
    in.close_read();
    err.close_write();
    write_all(in.write, "3\r\n4\r\n\r\n");
    in.close_write();
    EXPECT_EQ(c.wait(), 101);
    EXPECT_EQ(read_all(err.read, 1s), "");  // nothing anywhere
}

TEST(Faults, StandardOutputFull) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Pipe in, err;
    Child c = Child::start(in.read, full, err.write);
    close(full);
    in.close_read();
    err.close_write();
    write_all(in.write, "3\r\n4\r\n\r\n");
    in.close_write();
    EXPECT_EQ(c.wait(), 101);
    EXPECT_EQ(read_all(err.read, 1s), "");
}

TEST(Faults, ReaderGoesAway) {
    Pipe in, out, err;
    out.close_read();  // nobody will read what the program writes
    Child c = Child::start(in.read, out.write, err.write);
    in.close_read();
    out.close_write();
    err.close_write();
    in.close_write();
    EXPECT_EQ(c.wait(), 101);  // a failed write, not a killed process
    EXPECT_EQ(read_all(err.read, 1s), "");
}

}  // namespace
