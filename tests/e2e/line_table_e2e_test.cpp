#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <regex>
#include <sstream>

#include "process.h"

namespace {

using namespace e2e;

const std::string opening = "\r\n" + first_prompt;
const std::string bare = "  \\$[0-9A-F]{8}\r\n";

// The report of a bad first number: the first line, then its location line.
struct Stop {
    std::string address;   // 8 digits
    std::string location;  // the second line, without its line end
    std::string report;
    std::optional<int> status;
};

Stop stop_of(const std::string& out, std::optional<int> status) {
    Stop s;
    s.status = status;
    const auto start = out.find("Runtime error");
    if (start == std::string::npos) return s;
    s.report = out.substr(start);
    std::smatch m;
    if (std::regex_search(s.report, m, std::regex("^Runtime error \\d+ at \\$([0-9A-F]{8})\r\n([^\r]*)\r\n")))
        s.address = m[1], s.location = m[2];
    return s;
}

Stop stop_at(const std::string& input, const std::string& program = program_path(), const std::string& dir = "") {
    const Result r = run_with_input(input, program, dir);
    return stop_of(r.out, r.status);
}

// The stop at a bad first number, named: status 106, and the report's
// location line names main and its line.
bool named_stop(const Stop& s) {
    return s.status == 106 && s.location == "  $" + s.address + "  main,  line 38 of somma.cpp";
}

// The same stop naming nothing: every location line the address alone.
bool bare_stop(const Stop& s) {
    return s.status == 106 &&
           std::regex_match(s.report, std::regex("Runtime error 106 at \\$[0-9A-F]{8}\r\n(" + bare + "){2}\r\n"));
}

std::string told(const Stop& s) {
    return "status " + (s.status ? std::to_string(*s.status) : std::string("none")) + ", report:\n" + s.report;
}

// A command that runs Python code on the section `section` of the copy
// (patch_section.py says what the code sees).
std::string patch_section(const std::string& section, const std::string& code) {
    std::string quoted = "'";
    for (char c : code) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "python3 " PATCH_SECTION " " + program_name() + " '" + section + "' " + quoted + "'";
}

// The table's loaded copy (an ELF image's .lines) renamed away: what is
// left is the image's .stab and .stabstr, or a debug file's.
std::string hide_loaded_copy() { return patch_section(".lines", "f[at + 1] = ord('x')"); }

class LineTable : public ::testing::Test {
protected:
    TempDir dir;
    std::string copy(const std::string& name) {
        const std::string to = dir.path + "/" + name;
        shell("cp '" + std::string(program_path()) + "' '" + to + "'");
        return to;
    }
};

TEST_F(LineTable, Addr2lineWithoutDwarfAgreesWithReport) {
    const std::string stabs_only = dir.path + "/stabs-only";
    int status = 0;
    shell(std::string(OBJCOPY) + " --strip-debug --keep-section=.stab --keep-section=.stabstr " + program_path() +
              " " + stabs_only,
          &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(shell(std::string(OBJDUMP) + " -h " + stabs_only + " | grep -c debug_"), "0\n");
    const std::pair<std::string, int> cases[] = {{"abc\r\n", 38}, {"1\r\nabc\r\n", 40}};
    for (const auto& [input, line] : cases) {
        const Stop s = stop_at(input, stabs_only);  // the copy reports from its own table
        EXPECT_EQ(s.location, "  $" + s.address + "  main,  line " + std::to_string(line) + " of somma.cpp");
        const std::string named = shell(std::string(ADDR2LINE) + " -e " + stabs_only + " 0x" + s.address);
        EXPECT_NE(named.find("somma.cpp:" + std::to_string(line) + "\n"), std::string::npos) << named;
    }
}

// The program's file deleted, or replaced by another (as a package upgrade
// renames the new one over it), while the program waits at its first prompt:
// the report still names the line from the running program's own table.
TEST_F(LineTable, NamesLineAfterItsFileIsDeletedOrReplaced) {
    if (windows_program()) GTEST_SKIP() << "Windows keeps a running program's file";
    if (emulator()[0] != '\0') GTEST_SKIP() << "qemu-user opens the program's path again for /proc/self/exe";
    for (const std::string change : {"rm -f", "printf 'not a program' > new && mv -f new"}) {
        const std::string program = copy(program_name());
        Pipe in, out;
        Child c = Child::start(in.read, out.write, -1, program);
        in.close_read();
        out.close_write();
        ASSERT_EQ(read_until(out.read, first_prompt), opening);
        int st = 0;
        shell("cd " + dir.path + " && " + change + " " + program_name(), &st);
        ASSERT_EQ(st, 0);
        write_all(in.write, "abc\r\n");
        in.close_write();
        const Stop s = stop_of(read_all(out.read), c.wait());
        EXPECT_TRUE(named_stop(s)) << change << ": " << told(s);
    }
}

// A seccomp filter, installed before the program starts, that refuses statx
// with `error`, as kernels before 4.11 (ENOSYS) and sandboxes whose filters
// predate the call (EPERM) do. What runs under it is of the build machine's
// own kind: the native program, or the emulator that runs another.
template <int error>
void refuse_statx() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_statx, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
    const sock_fprog program{sizeof filter / sizeof filter[0], filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(125);
}

// Where statx is refused, the file's type and size come from fstat. (Under
// qemu-user the refusal reaches the program as EPERM only: qemu answers an
// ENOSYS statx itself.)
TEST(StatxRefused, StillNamesLine) {
    if (windows_program()) GTEST_SKIP() << "the Linux backend's calls";
    for (void (*refuse)() : {refuse_statx<ENOSYS>, refuse_statx<EPERM>}) {
        Pipe in, out;
        Child c = Child::start(in.read, out.write, -1, program_path(), "", refuse);
        in.close_read();
        out.close_write();
        write_all(in.write, "abc\r\n");
        in.close_write();
        const Stop s = stop_of(read_all(out.read), c.wait());
        EXPECT_TRUE(named_stop(s)) << (refuse == refuse_statx<ENOSYS> ? "ENOSYS: " : "EPERM: ") << told(s);
    }
}

// Strip keeps the table's copy in the loaded .lines section (an ELF image's).
TEST_F(LineTable, StrippedProgramNamesLinesFromItsLoadedCopy) {
    const std::string exe = copy(program_name());
    int st = 0;
    shell(std::string(STRIP) + " --strip-all " + exe, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(shell(std::string(OBJDUMP) + " -h " + exe + " | grep -c '\\.stab'"), "0\n");
    const Stop s = stop_at("abc\r\n", exe);
    EXPECT_TRUE(windows_program() ? bare_stop(s) : named_stop(s)) << told(s);
}

class SplitDebug : public LineTable {
protected:
    // A stripped executable in its own directory, linked to `debug_name`,
    // without its table's loaded copy.
    std::string split(const std::string& debug_name) {
        const std::string exe = copy(program_name()), debug = dir.path + "/" + debug_name;
        int st = 0;
        shell(std::string(OBJCOPY) + " --only-keep-debug " + exe + " " + debug, &st);
        EXPECT_EQ(st, 0);
        shell(std::string(STRIP) + " " + exe, &st);
        EXPECT_EQ(st, 0);
        shell("cd " + dir.path + " && " + hide_loaded_copy(), &st);
        EXPECT_EQ(st, 0);
        shell("cd " + dir.path + " && " + OBJCOPY + " --add-gnu-debuglink=" + debug_name + " " + program_name(), &st);
        EXPECT_EQ(st, 0);
        return exe;
    }
};

TEST_F(SplitDebug, NamesLineFromDebugFileFromAnyDirectory) {
    const std::string exe = split("somma.debug");
    for (const std::string& start_in : {dir.path, std::string("/")}) {
        const Stop s = stop_at("abc\r\n", exe, start_in);
        EXPECT_TRUE(named_stop(s)) << told(s);
    }
}

TEST_F(SplitDebug, WrongCrcGivesBareLines) {
    const std::string exe = split("somma.debug");
    shell("printf x >> " + dir.path + "/somma.debug");
    const Stop s = stop_at("abc\r\n", exe);
    EXPECT_TRUE(bare_stop(s)) << told(s);
}

TEST_F(SplitDebug, DebugFileInStartingDirectoryIsNotUsed) {
    const std::string exe = split("somma.debug");
    TempDir elsewhere;
    shell("mv " + dir.path + "/somma.debug " + elsewhere.path + "/");
    const Stop s = stop_at("abc\r\n", exe, elsewhere.path);
    EXPECT_TRUE(bare_stop(s)) << told(s);
}

// A debug file that is no regular file is unusable, as a missing one is: a
// FIFO with no writer, whose open would wait for one, and a directory.
TEST_F(SplitDebug, DebugLinkToNoRegularFileGivesBareLinesAtOnce) {
    for (const std::string make : {"mkfifo", "mkdir"}) {
        const std::string exe = split("somma.debug");
        shell("rm " + dir.path + "/somma.debug && " + make + " " + dir.path + "/somma.debug");
        const Stop s = stop_at("abc\r\n", exe);
        EXPECT_TRUE(bare_stop(s)) << make << ": " << told(s);
        shell("rm -rf " + dir.path + "/somma.debug");
    }
}

// Damaged copies of the program, without the table's loaded copy (which
// would name the lines), still run; the report is complete, with bare lines.
struct Damage {
    const char* name;
    std::string command;  // run in the copy's directory
    bool elf_only;        // damage to ELF headers; a PE image would no longer load
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedCopy : public LineTable, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCopy, GivesCompleteReportWithBareLines) {
    if (GetParam().elf_only && windows_program()) GTEST_SKIP() << "damage to ELF headers";
    const std::string program = copy(program_name());
    int st = 0;
    for (const std::string& command : {hide_loaded_copy(), GetParam().command}) {
        shell("cd " + dir.path + " && " + command, &st);
        ASSERT_EQ(st, 0);
    }
    const Stop s = stop_at("abc\r\n", program);
    EXPECT_TRUE(bare_stop(s)) << told(s);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedCopy, ::testing::Values(
    Damage{"section_table_cut_off", patch_section(".stab", "f = f[:shoff + 100]"), true},
    Damage{"stab_larger_than_file", patch_section(".stab", "struct.pack_into(W, f, h + SIZE, BIG)"), true},
    Damage{"stab_past_end", patch_section(".stab", "struct.pack_into(W, f, h + OFF, len(f) + 12)"), true},
    Damage{"stabstr_past_end", patch_section(".stabstr", "struct.pack_into(W, f, h + OFF, 0xFFFFFFFF)"), true},
    Damage{"stab_without_contents", patch_section(".stab", "struct.pack_into(E + 'I', f, h + 4, 8)"), true},
    Damage{"stab_renamed", patch_section(".stab", "f[at + 4] = ord('x')"), false},
    Damage{"stabstr_renamed", patch_section(".stabstr", "f[at + 4] = ord('x')"), false},
    // main's function record (the table's second) names a text past .stabstr.
    Damage{"function_name_past_stabstr",
           patch_section(".stab", "funs = [r for r in range(o, o + 12 * 30, 12) if f[r + 4] == 36]; "
                                  "struct.pack_into(E + 'I', f, funs[1], 0x7FFFFFF0)"), false}));

TEST_F(LineTable, GarbageRecordsGiveCompleteReport) {
    for (int run = 0; run < 5; ++run) {
        const std::string program = copy(program_name());
        int st = 0;
        shell("cd " + dir.path + " && " + patch_section(".stab", "f[o + 12:o + 288] = os.urandom(276)"), &st);
        ASSERT_EQ(st, 0);
        const Stop s = stop_at("abc\r\n", program);
        EXPECT_TRUE(std::regex_match(
            s.report, std::regex("Runtime error 106 at \\$[0-9A-F]{8}\r\n(  \\$[0-9A-F]{8}[^\r\n]*\r\n){2}\r\n")))
            << s.report;
        EXPECT_EQ(s.status, 106);
    }
}

}  // namespace
