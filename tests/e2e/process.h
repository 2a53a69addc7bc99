// Runs the built program as a user does: with chosen standard descriptors,
// input written as it comes, output read as it arrives.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace e2e {

using namespace std::chrono_literals;

// The program under test, and what runs it when it is not native (empty
// otherwise).
const char* program_path();
const char* emulator();
// The binutils of the program's format, and the build type it was built
// with. Only process.cpp is told these, so that the other sources compile
// the same for every target.
extern const char* const OBJCOPY;
extern const char* const OBJDUMP;
extern const char* const STRIP;
extern const char* const ADDR2LINE;
extern const char* const NM;
extern const char* const PROGRAM_BUILD_TYPE;
// Before a source's path in the tree, as the program's debug information
// names it: empty where the build maps the tree's paths away.
extern const char* const SOURCE_NAME_PREFIX;
// True when the program is a Windows executable (run under the emulator).
bool windows_program();
// The program file's name without its directory.
std::string program_name();

// A started program. Descriptors given as -1 are left closed in the child.
class Child {
public:
    // `program` and `directory` choose another copy of the program and the
    // directory it starts in; `before_exec`, when given, runs in the child
    // just before it starts the program (to set a limit, say).
    static Child start(int in, int out, int err, const std::string& program = program_path(),
                       const std::string& directory = "", void (*before_exec)() = nullptr);
    // Starts the program on a new pseudo-terminal as its controlling terminal,
    // with all three standard descriptors on it; `terminal()` is the master.
    static Child start_on_terminal();

    // The exit status, or nothing if it did not end in time (it is then killed).
    // The default limits are generous: an emulated program on a busy machine
    // may take seconds to start, and a working test never waits them out.
    std::optional<int> wait(std::chrono::milliseconds limit = 30s);
    // True while the program runs.
    bool running();
    int terminal() const { return master_; }
    // The peak resident memory of the ended process, in KiB.
    long max_rss_kb() const { return max_rss_kb_; }

private:
    void ended(int wait_status, long max_rss_kb);
    pid_t pid_ = -1;
    int master_ = -1;
    std::optional<int> status_;
    long max_rss_kb_ = 0;
};

// Reads from `fd` until `needle` has arrived, end of file, or the time is up;
// gives everything read.
std::string read_until(int fd, const std::string& needle, std::chrono::milliseconds limit = 30s);
std::string read_all(int fd, std::chrono::milliseconds limit = 30s);
void write_all(int fd, const std::string& bytes);

struct Pipe {
    int read = -1, write = -1;
    Pipe();
    void close_read();
    void close_write();
    ~Pipe();
};

struct Result {
    std::string out, err;
    std::optional<int> status;
};

// Runs with `input` on a pipe that closes after it, collecting both outputs.
Result run_with_input(const std::string& input, const std::string& program = program_path(),
                      const std::string& directory = "");
// Runs with standard input on the given descriptor (-1: closed).
Result run_with_stdin(int in);

// The dialogue's texts.
inline const std::string first_prompt = "Inserisci il primo numero intero positivo: ";
inline const std::string second_prompt = "Inserisci il secondo numero intero positivo: ";

// Where a symbol of the program lies, from its symbol table.
struct Range {
    unsigned long start = 0, size = 0;
    bool contains(unsigned long a) const { return a >= start && a < start + size; }
};
Range symbol_range(const std::string& demangled_name);

// Runs a shell command; gives its standard output, and its status in `status`.
std::string shell(const std::string& command, int* status = nullptr);

// A fresh directory under /tmp, removed with everything in it at the end.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
};

}  // namespace e2e
