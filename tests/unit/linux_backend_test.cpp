// The Linux backend itself, on real descriptors (native builds only).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace {

using namespace std::chrono_literals;

struct NonBlockingPipe {
    int read = -1, write = -1;
    NonBlockingPipe() {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        read = fds[0];
        write = fds[1];
        EXPECT_EQ(fcntl(write, F_SETFL, O_NONBLOCK), 0);
    }
    ~NonBlockingPipe() {
        close(read);
        close(write);
    }
};

// A pipe takes part of a write larger than its room; the rest waits for room
// and goes after it, as WriteFile takes every byte before it returns. The
// count stops short of the data's end and of any multiple of the pipe's
// room, so a retry that asked for more than the rest would send bytes past
// the count and report them.
TEST(LinuxBackend, WriteTakesEveryByteOfANonBlockingDescriptorWithLittleRoom) {
    NonBlockingPipe pipe;
    std::string bytes(256 * 1024, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    const std::uint32_t count = 100'003;
    std::string got;
    std::thread slow_reader([&] {
        std::this_thread::sleep_for(100ms);  // the writer finds the pipe full first
        for (char block[1000];;) {
            pollfd p{pipe.read, POLLIN, 0};
            if (poll(&p, 1, 2000) != 1) break;  // the writer gave up
            const ssize_t n = ::read(pipe.read, block, sizeof block);
            if (n <= 0) break;  // the writer is done
            got.append(block, static_cast<std::size_t>(n));
        }
    });
    std::uint32_t done = 0;
    const bool written = platform::write_file(static_cast<platform::Handle>(pipe.write), bytes.data(), count, done);
    close(pipe.write);
    pipe.write = -1;
    slow_reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(done, count);
    EXPECT_TRUE(got == bytes.substr(0, count)) << got.size() << " bytes arrived";
}

// A handler installed without SA_RESTART makes a waiting read fail with
// EINTR; the read is made again and returns what then comes. (The handler
// itself brings the byte: no second thread, which qemu-i386 runs badly.)
int g_interrupted_pipe = -1;

TEST(LinuxBackend, InterruptedReadIsMadeAgain) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    g_interrupted_pipe = fds[1];
    struct sigaction interrupt {}, old{};
    interrupt.sa_handler = [](int) { (void)!::write(g_interrupted_pipe, "7", 1); };
    ASSERT_EQ(sigaction(SIGALRM, &interrupt, &old), 0);
    const itimerval once{{0, 0}, {0, 100000}};  // 100 ms: the read waits by then
    ASSERT_EQ(setitimer(ITIMER_REAL, &once, nullptr), 0);
    char byte = 0;
    std::uint32_t done = 0;
    const bool read = platform::read_file(static_cast<platform::Handle>(fds[0]), &byte, 1, done);
    EXPECT_TRUE(read) << platform::last_error();
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(byte, '7');
    sigaction(SIGALRM, &old, nullptr);
    close(fds[0]);
    close(fds[1]);
}

// Only regular files open; a FIFO without a writer is refused at once instead
// of holding the open until one comes.
TEST(LinuxBackend, OpensOnlyRegularFiles) {
    char dir[] = "/tmp/somma-backend-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/fifo", file = std::string(dir) + "/file";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    close(open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    struct Case {
        std::string path;
        bool opens;
    };
    for (const Case& c : {Case{file, true}, Case{fifo, false}, Case{dir, false}, Case{"/dev/null", false}}) {
        platform::Handle h = 0;
        const bool opened = platform::open_file(c.path.c_str(), h);
        EXPECT_EQ(opened, c.opens) << c.path;
        if (opened) platform::close_file(h);
        else EXPECT_EQ(platform::last_error(), platform::win_error::access_denied) << c.path;
    }
    unlink(fifo.c_str());
    unlink(file.c_str());
    rmdir(dir);
}

}  // namespace
