// The Win32 backend itself, on real handles (built and run in Windows builds
// only, under wine here).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace {

// platform::Handle is an integer, so the pointer-like HANDLE is carried over bit for bit.
platform::Handle handle(HANDLE h) { return reinterpret_cast<platform::Handle>(h); }

// Owns both ends of a pipe. A test that closes an end itself must set that member to null, or the
// destructor would close the handle a second time, when its number may already belong to something
// else.
struct AnonymousPipe {
    HANDLE read = nullptr, write = nullptr;
    AnonymousPipe() { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 0)); }
    ~AnonymousPipe() {
        if (read) CloseHandle(read);
        if (write) CloseHandle(write);
    }
};

TEST(Win32Backend, ReadsAndWritesThroughAnAnonymousPipe) {
    AnonymousPipe pipe;
    std::uint32_t done = 0;
    // Writer and reader are the same thread: the five bytes must fit the pipe's buffer, or the
    // write would wait for a read that comes only after it.
    ASSERT_TRUE(platform::write_file(handle(pipe.write), "3 + 4", 5, done));
    EXPECT_EQ(done, 5u);
    char buffer[256] = {};
    // Asks for 256 bytes but returns with the 5 that are there, as a pipe read does not wait to
    // fill the buffer. The text's length therefore comes from done.
    ASSERT_TRUE(platform::read_file(handle(pipe.read), buffer, sizeof buffer, done));
    EXPECT_EQ(std::string(buffer, done), "3 + 4");
}

TEST(Win32Backend, FailedTransfersGiveTheWindowsErrorNumber) {
    // Not zero at the start, so the checks for 0 below show that a failed transfer resets the
    // count itself.
    std::uint32_t done = 7;
    char buffer[16];
    {
        AnonymousPipe pipe;
        CloseHandle(pipe.write);  // every writer gone: the read fails
        pipe.write = nullptr;
        EXPECT_FALSE(platform::read_file(handle(pipe.read), buffer, sizeof buffer, done));
        // Read before the pipe goes out of scope, since the destructor's CloseHandle calls could
        // change the thread's last error.
        EXPECT_EQ(platform::last_error(), static_cast<std::uint32_t>(ERROR_BROKEN_PIPE));
        EXPECT_EQ(done, 0u);
    }
    {
        AnonymousPipe pipe;
        CloseHandle(pipe.read);  // the reader gone: the write fails
        pipe.read = nullptr;
        done = 7;
        EXPECT_FALSE(platform::write_file(handle(pipe.write), "x", 1, done));
        EXPECT_NE(platform::last_error(), 0u);
        EXPECT_EQ(done, 0u);
    }
    EXPECT_FALSE(platform::read_file(handle(INVALID_HANDLE_VALUE), buffer, sizeof buffer, done));
    EXPECT_EQ(platform::last_error(), static_cast<std::uint32_t>(ERROR_INVALID_HANDLE));
}

// The answer matters to the stream code, which accepts a short write on a console under some code
// pages but reports it on a pipe.
TEST(Win32Backend, APipeIsNoConsole) {
    AnonymousPipe pipe;
    EXPECT_FALSE(platform::is_console(handle(pipe.read)));
    EXPECT_FALSE(platform::is_console(handle(pipe.write)));
}

TEST(Win32Backend, TheModuleOfAnAddressInsideTheProgramIsItsOwnFile) {
    std::uintptr_t base = 0;
    char path[MAX_PATH], own[MAX_PATH];
    // The address of a function linked into this program stands for any address inside it.
    // GetModuleHandleA(nullptr) gives the base of the running executable to compare with.
    const auto inside = reinterpret_cast<std::uintptr_t>(&platform::module_of);
    ASSERT_TRUE(platform::module_of(inside, base, path, sizeof path));
    EXPECT_EQ(base, reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));
    ASSERT_TRUE(platform::executable_path(own, sizeof own));
    EXPECT_STREQ(path, own);
    // The file opens, and is the image the address lies in.
    platform::Handle file;
    ASSERT_TRUE(platform::open_file(path, file));
    std::uint64_t size = 0;
    EXPECT_TRUE(platform::file_size(file, size));
    EXPECT_GT(size, 1024u);
    char magic[2] = {};
    std::uint32_t done = 0;
    EXPECT_TRUE(platform::seek_file(file, 0));
    EXPECT_TRUE(platform::read_file(file, magic, 2, done));
    // A Windows executable begins with these two letters, so the path names an image file and the
    // read started at offset 0.
    EXPECT_EQ(std::string(magic, 2), "MZ");
    platform::close_file(file);
    EXPECT_FALSE(platform::module_of(0, base, path, sizeof path));  // nothing is loaded at 0
    EXPECT_FALSE(platform::module_of(inside, base, path, 4));      // the path does not fit
}

TEST(Win32Backend, AMissingFileDoesNotOpen) {
    platform::Handle file;
    // The directory is missing, not just the file, which is why the error is ERROR_PATH_NOT_FOUND
    // and not ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(platform::open_file("C:\\no such directory\\somma.exe", file));
    EXPECT_EQ(platform::last_error(), static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
