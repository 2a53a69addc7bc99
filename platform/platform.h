// The operating-system calls of the runtime, in the runtime's own terms.
//
// The console and runtime layers call only these functions. Each backend
// (linux/, win32/, and the scripted fake/ used by the unit tests) defines
// all of them; the build links exactly one. Failures are reported the Windows
// way: a false result, and the error number through last_error(), already
// translated into a Windows error number by backends of other systems.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// An open handle: a file descriptor on POSIX, a HANDLE on Windows.
using Handle = std::uintptr_t;

// Which standard handle to fetch, with the values Windows gives them.
enum class StdHandle : std::int32_t { Input = -10, Output = -11, Error = -12 };

// Windows error numbers that the runtime and the backends name.
namespace win_error {
inline constexpr std::uint32_t file_not_found = 2;
inline constexpr std::uint32_t access_denied = 5;
inline constexpr std::uint32_t invalid_handle = 6;
inline constexpr std::uint32_t write_fault = 29;
inline constexpr std::uint32_t read_fault = 30;
inline constexpr std::uint32_t gen_failure = 31;
inline constexpr std::uint32_t invalid_parameter = 87;
inline constexpr std::uint32_t broken_pipe = 109;
inline constexpr std::uint32_t disk_full = 112;
inline constexpr std::uint32_t no_data = 232;
}  // namespace win_error

// The handle for standard input, output or error, as it is; never tested.
Handle get_std_handle(StdHandle which);

// One read of at most `count` bytes. On success `done` is the count read
// (0 at end of input); on failure it is 0 and last_error() says why.
bool read_file(Handle h, void* buffer, std::uint32_t count, std::uint32_t& done);

// One write of `count` bytes. `done` is the count the handle took, which may
// be short; on failure it is 0 and last_error() says why.
bool write_file(Handle h, const void* bytes, std::uint32_t count, std::uint32_t& done);

// The Windows error number of the last failed call of this interface.
std::uint32_t last_error();

// True when the handle is a console (a terminal on POSIX).
bool is_console(Handle h);

// The console's output code page; a terminal here is UTF-8, 65001.
std::uint32_t console_output_code_page();

// Readies the process before the program runs (on POSIX: a reader that goes
// away, or a limit on the size of the output file, fails a write with code
// 101 instead of killing the process).
void prepare_process();

// Ends the process at once with the exit status; flushes nothing.
[[noreturn]] void exit_process(std::uint32_t status);

// The module (executable or shared library) that holds a code address: where
// it is loaded and the path of its file, NUL-terminated. False when no module
// holds the address or the path does not fit.
bool module_of(std::uintptr_t address, std::uintptr_t& base, char* path, std::size_t capacity);
// The path of the running program's own executable file.
bool executable_path(char* path, std::size_t capacity);

// Paths, in the system's own form: where the directory part of `path` ends
// (just past its last separator; 0 when it has none), and whether a path is
// absolute.
std::size_t directory_length(const char* path);
bool is_absolute_path(const char* path);
// Where the system keeps programs' separate debug files ("/usr/lib/debug"),
// without a separator at its end; nullptr where it has no such place.
const char* debug_directory();

// Opens an existing file for reading; others may go on reading and writing it.
bool open_file(const char* path, Handle& h);
// Opens the file of a module that module_of or executable_path named. Where
// the system reaches the running program's own file directly (Linux), that
// is what opens, even once its path has been deleted or replaced.
bool open_module_file(const char* path, Handle& h);
// Moves the file position to `offset` bytes from the start.
bool seek_file(Handle h, std::uint32_t offset);
bool file_size(Handle h, std::uint64_t& size);
void close_file(Handle h);

}  // namespace platform
