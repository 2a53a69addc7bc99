#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <regex>
#include <thread>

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

// A parent may hand over its pipes non-blocking; the program still waits for
// every byte it reads and for room for every byte it writes.
void set_nonblocking(int fd) { ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0); }

TEST(NonBlocking, InputWaitsForBytesToCome) {
    Pipe in, out;
    set_nonblocking(in.read);
    Child c = Child::start(in.read, out.write, -1);
    in.close_read();
    out.close_write();
    EXPECT_EQ(read_until(out.read, first_prompt), opening);
    std::this_thread::sleep_for(300ms);  // the program finds the pipe empty
    EXPECT_TRUE(c.running());
    write_all(in.write, "3\r\n4\r\n\r\n");
    in.close_write();
    EXPECT_EQ(read_all(out.read), second_prompt + "3 + 4 = 7");
    EXPECT_EQ(c.wait(), 0);
}

TEST(NonBlocking, OutputWaitsForRoomInAFullPipe) {
    Pipe in, out;
    set_nonblocking(out.write);
    std::string filler;  // the pipe full before the program starts
    for (char block[4096] = {}; write(out.write, block, sizeof block) > 0;) filler.append(sizeof block, '\0');
    while (write(out.write, "", 1) == 1) filler.push_back('\0');
    Child c = Child::start(in.read, out.write, -1);
    in.close_read();
    out.close_write();
    write_all(in.write, "3\r\n4\r\n\r\n");
    in.close_write();
    std::this_thread::sleep_for(300ms);  // the program finds no room
    EXPECT_TRUE(c.running());
    std::string got;
    for (char block[1000]; got.size() < filler.size();) {  // a slow reader
        const ssize_t n = read(out.read, block, sizeof block);
        ASSERT_GT(n, 0);
        got.append(block, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(1ms);
    }
    got += read_all(out.read);
    EXPECT_EQ(got, filler + opening + second_prompt + "3 + 4 = 7");
    EXPECT_EQ(c.wait(), 0);
}

}  // namespace
