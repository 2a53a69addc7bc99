#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

// A limit on the size of the files the program writes (ulimit -f, systemd's
// LimitFSIZE=): the write past it fails, and the program stops with 101
// instead of being killed, keeping what fit.
TEST(Faults, FileSizeLimitOnOutput) {
    if (windows_program()) GTEST_SKIP() << "wine's own processes would meet the limit too";
    TempDir dir;
    const std::string file = dir.path + "/out";
    const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0);
    Pipe in;
    Child c = Child::start(in.read, out, -1, program_path(), "", [] {
        const rlimit ten{10, 10};
        if (setrlimit(RLIMIT_FSIZE, &ten) != 0) _exit(125);
    });
    close(out);
    in.close_read();
    write_all(in.write, "3\r\n4\r\n\r\n");
    in.close_write();
    EXPECT_EQ(c.wait(), 101);
    EXPECT_EQ(shell("cat " + file), opening.substr(0, 10));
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

// Fills a non-blocking descriptor until it takes no more, also after a
// while (a terminal makes room as its line discipline takes bytes in): what
// it took.
std::string fill(int fd) {
    std::string filler;
    char block[4096] = {};
    for (int still = 0; still < 3; ++still) {
        for (ssize_t n; (n = write(fd, block, sizeof block)) > 0; still = 0)
            filler.append(static_cast<std::size_t>(n), '\0');
        while (write(fd, "", 1) == 1) filler.push_back('\0'), still = 0;
        std::this_thread::sleep_for(20ms);
    }
    return filler;
}

// The program writes the whole dialogue into `out_write`, a non-blocking
// descriptor full before it starts, and `out_read` receives every byte of it
// behind the filler, read slowly, so that room comes a little at a time.
void expect_whole_dialogue_through(int out_write, int out_read) {
    const std::string filler = fill(out_write);
    const std::string dialogue = opening + second_prompt + "3 + 4 = 7";
    Pipe in;
    Child c = Child::start(in.read, out_write, -1);
    in.close_read();
    write_all(in.write, "3\r\n4\r\n\r\n");
    in.close_write();
    std::this_thread::sleep_for(300ms);  // the program finds no room
    EXPECT_TRUE(c.running());
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (char block[1000]; got.size() < filler.size() + dialogue.size();) {
        // Up to the deadline: an emulated program may take seconds to start.
        pollfd p{out_read, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        ASSERT_EQ(poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0))), 1)
            << "after " << got.size() << " bytes";
        const ssize_t n = read(out_read, block, sizeof block);
        ASSERT_GT(n, 0) << strerror(errno) << " after " << got.size() << " bytes";
        got.append(block, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(1ms);
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    }
    EXPECT_EQ(got.size(), filler.size() + dialogue.size());
    EXPECT_EQ(got.substr(filler.size()), dialogue);
    EXPECT_EQ(c.wait(), 0);
}

TEST(NonBlocking, OutputWaitsForRoomInAFullPipe) {
    Pipe out;
    set_nonblocking(out.write);
    expect_whole_dialogue_through(out.write, out.read);
}

// A terminal and a socket take part of a write when they have room for part
// of it; the rest still arrives, and is never taken for written.
TEST(NonBlocking, OutputToAFullTerminalArrivesWhole) {
    if (windows_program()) GTEST_SKIP() << "wine draws a console of its own on a terminal";
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(terminal, &raw), 0);
    cfmakeraw(&raw);  // bytes pass as they are
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &raw), 0);
    set_nonblocking(terminal);
    expect_whole_dialogue_through(terminal, master);
    close(terminal);
    close(master);
}

TEST(NonBlocking, OutputToAFullSocketArrivesWhole) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int sender = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 4096;  // small buffers fill with little and free a little at a time
    ASSERT_EQ(setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    ASSERT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), length), 0);
    const int receiver = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(receiver, 0);
    close(listener);
    ASSERT_EQ(setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    set_nonblocking(sender);
    expect_whole_dialogue_through(sender, receiver);
    close(sender);
    close(receiver);
}

}  // namespace
