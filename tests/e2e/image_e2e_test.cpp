// The built image inspected with the binutils of its format, without running
// it: the line table as an independent reader sees it, the frames that the
// walk follows, and what a Windows image links and asks of its loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "process.h"
#include "../shared/return_points.h"

namespace {

using namespace e2e;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Image, BinutilsReadsOurRecords) {
    const std::string listing = shell(std::string(OBJDUMP) + " -G " + program_path());
    // Type, description and text of each record, in order.
    std::vector<std::string> records;
    for (const std::string& line : lines_of(listing)) {
        std::istringstream f(line);
        std::string n, type, other, desc, value, strx, text;
        if (!(f >> n >> type >> other >> desc >> value >> strx)) continue;
        if (type != "SO" && type != "FUN" && type != "SOL" && type != "SLINE" && type != "HdrSym") continue;
        f >> text;
        records.push_back(type + " " + desc + " " + text);
    }
    // One line record per listed line; those at one address stand in the
    // order of their code there (table.every_address holds it against
    // DWARF), so each routine's are compared in line order.
    for (auto run = records.begin(); run != records.end();) {
        const auto end = std::find_if(run, records.end(), [](const std::string& r) { return !r.starts_with("SLINE "); });
        std::sort(run, end, [](const std::string& a, const std::string& b) { return std::stoi(a.substr(6)) < std::stoi(b.substr(6)); });
        run = end == records.end() ? end : end + 1;
    }
    // The source's directory from the source tree: the same in every build
    // that maps its paths.
    std::vector<std::string> expected = {"HdrSym 23 ", "SO 0 " + std::string(SOURCE_NAME_PREFIX) + "dialogue/",
                                         "SO 0 somma.cpp", "FUN 0 SOMMA:F1", "SOL 0 somma.cpp"};
    for (int line : {19, 21, 23, 24, 27, 29}) expected.push_back("SLINE " + std::to_string(line) + " ");
    expected.insert(expected.end(), {"FUN 0 main:F2", "SOL 0 somma.cpp"});
    for (int line : {34, 36, 37, 38, 39, 40, 42, 44, 45, 47}) expected.push_back("SLINE " + std::to_string(line) + " ");
    expected.push_back("SO 0 ");
    EXPECT_EQ(records, expected) << listing;
}

// The return point of each call of IOCheck in main, in order.
std::vector<std::uintptr_t> check_return_points() {
    std::istringstream listing(shell(std::string(OBJDUMP) + " -d --no-show-raw-insn " + program_path()));
    return test::check_return_points(listing);
}

// Each call of IOCheck in main, found by the independent reader on a copy
// without DWARF: the call's last byte belongs to the statement that checks.
TEST(Image, Addr2lineNamesTheStatementOfEveryCheck) {
    TempDir dir;
    const std::string stabs_only = dir.path + "/" + program_name();
    int status = 0;
    shell(std::string(OBJCOPY) + " --strip-debug --keep-section=.stab --keep-section=.stabstr " + program_path() +
              " " + stabs_only,
          &status);
    ASSERT_EQ(status, 0);
    std::vector<int> named;
    for (std::uintptr_t point : check_return_points()) {
        std::ostringstream address;
        address << std::hex << point - 1;
        const std::string where = shell(std::string(ADDR2LINE) + " -e " + stabs_only + " 0x" + address.str());
        std::smatch l;
        named.push_back(std::regex_search(where, l, std::regex("somma\\.cpp:(\\d+)")) ? std::stoi(l[1]) : 0);
    }
    EXPECT_EQ(named, test::statement_of_check);
}

// A stop is placed at the return point of the failing check: the report's
// address is that of the instruction right after a call of IOCheck, not a
// byte of the call.
TEST(Image, ReportNamesTheReturnPointOfTheCheck) {
    const std::vector<std::uintptr_t> points = check_return_points();
    for (const std::string input : {"abc\r\n", "1\r\nabc\r\n"}) {
        const Result r = run_with_input(input);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Runtime error 106 at \\$([0-9A-F]{8})"))) << r.out;
        EXPECT_NE(std::find(points.begin(), points.end(), std::stoul(m[1], nullptr, 16)), points.end())
            << "$" << m[1] << " is no return point of a check";
    }
}

// The walk reads a frame as its link, then the return address: every frame
// of our code must set its frame pointer right after saving the caller's,
// before anything else moves the stack or uses the frame pointer.
TEST(Image, FramesOfOurCodeAreClassic) {
    // What mingw's x86-64 compiler may do to a frame, read in x86 prologues;
    // other machines' frame records are shown by the reports' walk lines.
    if (shell(std::string(OBJDUMP) + " -f " + program_path()).find("architecture: i386") == std::string::npos)
        GTEST_SKIP() << "not an x86 image";
    const std::regex ours("^[0-9a-f]+ <_*(_ZN3sys|_ZN7program|_ZN8platform)");
    const std::regex push("push\\s+%[re]bp$"), set_frame("mov\\s+%[re]sp,%[re]bp$");
    const std::regex touches_frame("%[re]sp|%[re]bp|push|pop|call|ret|leave"), argument_taken("call"),
                     any_push("push");
    // Once the frame is set, a push of the frame pointer passes it as an
    // argument (i686 passes arguments on the stack), until the frame ends.
    const std::regex frame_ends("leave|pop\\s+%[re]bp$");
    int functions = 0, pushes = 0, pushes_since = 0;
    // set_once: the function has set its frame at least once.
    bool in = false, expect_frame = false, framed = false, set_once = false;
    std::string function;
    for (const std::string& line : lines_of(shell(std::string(OBJDUMP) + " -d --no-show-raw-insn " + program_path()))) {
        if (line.find(">:") != std::string::npos) {
            in = std::regex_search(line, ours);
            functions += in;
            function = line;
            expect_frame = framed = set_once = false;
            continue;
        }
        if (!in || line.find(':') == std::string::npos) continue;
        const std::string op = line.substr(line.find(':') + 1);
        if (expect_frame && std::regex_search(op, touches_frame)) {
            // Pushes, then a call: the frame pointer was an argument, past an
            // early return's epilogue (clang places IOCheck's rarely taken
            // path after its return), so only once the frame was set before;
            // at the entry a call there (a stack probe, say) would run
            // before the frame is set. Anything else must set the frame at
            // once.
            if (std::regex_search(op, any_push)) {
                ++pushes_since;
                continue;
            }
            if (std::regex_search(op, argument_taken)) {
                EXPECT_TRUE(set_once) << function << op << ": a call before the frame is set";
            } else {
                EXPECT_TRUE(std::regex_search(op, set_frame) && pushes_since == 0) << function << op;
            }
            expect_frame = false;
            framed = set_once = true;
        } else if (std::regex_search(op, frame_ends)) {
            framed = false;
        } else if (!framed && std::regex_search(op, push)) {
            expect_frame = true;
            pushes_since = 0;
            ++pushes;
        }
    }
    EXPECT_GT(functions, 50);
    EXPECT_GT(pushes, 30);
}

// The program brings its own runtime and no C library: stripped of its
// symbols and debug information, the image is a few pages; at most 32 KiB
// once optimised (a Debug build's runtime is not).
TEST(Image, StrippedImageIsAtMost32KiB) {
    if (shell(std::string(OBJDUMP) + " -p " + program_path()).find("NEEDED") != std::string::npos)
        GTEST_SKIP() << "linked with the C library, as the sanitizers' build is";
    TempDir dir;
    const std::string stripped = dir.path + "/" + program_name();
    int status = 0;
    shell(std::string(STRIP) + " -o " + stripped + " " + program_path(), &status);
    ASSERT_EQ(status, 0);
    const long size = std::stol(shell("stat -c %s " + stripped));
    if (std::string(PROGRAM_BUILD_TYPE) != "Debug") {
        EXPECT_LE(size, 32 * 1024);
    }
    EXPECT_GT(size, 4 * 1024);
}

// What a PE image asks of the Windows loader, read from its headers here:
// binutils list imports differently from one version to the next, and 2.40
// lists only the first of an ARM64 image's.
struct PeImage {
    std::vector<std::string> dlls;
    std::set<std::string> functions;
    std::uint64_t image_base = 0;
    unsigned dll_characteristics = 0, subsystem = 0;
};

PeImage read_pe(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u = [&](std::size_t at, int bytes) {
        if (at + bytes > f.size()) throw std::runtime_error("PE header past the end of " + path);
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(f[at + i]);
        return v;
    };
    const std::size_t pe = u(0x3C, 4), optional = pe + 24;
    const bool wide = u(optional, 2) == 0x20B;
    PeImage image;
    image.image_base = wide ? u(optional + 24, 8) : u(optional + 28, 4);
    image.subsystem = static_cast<unsigned>(u(optional + 68, 2));
    image.dll_characteristics = static_cast<unsigned>(u(optional + 70, 2));
    const std::size_t directories = optional + (wide ? 112 : 96);
    const std::size_t sections = optional + u(pe + 20, 2), count = u(pe + 6, 2);
    const auto offset_of = [&](std::uint64_t rva) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t sh = sections + 40 * i;
            const std::uint64_t address = u(sh + 12, 4), size = std::max(u(sh + 8, 4), u(sh + 16, 4));
            if (rva >= address && rva < address + size) return static_cast<std::size_t>(rva - address + u(sh + 20, 4));
        }
        throw std::runtime_error("an import outside every section of " + path);
    };
    const auto name_at = [&](std::uint64_t rva) { return std::string(f.c_str() + offset_of(rva)); };
    const int thunk = wide ? 8 : 4;
    for (std::size_t d = offset_of(u(directories + 8, 4)); u(d + 12, 4) != 0; d += 20) {
        image.dlls.push_back(name_at(u(d + 12, 4)));
        const std::uint64_t lookup = u(d, 4) ? u(d, 4) : u(d + 16, 4);
        for (std::size_t t = offset_of(lookup); const std::uint64_t entry = u(t, thunk); t += thunk) {
            if (entry >> (8 * thunk - 1)) image.functions.insert("#" + std::to_string(entry & 0xFFFF));  // by ordinal
            else image.functions.insert(name_at((entry & 0x7FFFFFFF) + 2));  // past the hint
        }
    }
    return image;
}

TEST(Image, WindowsImageIsSelfContainedConsoleBelow4GiB) {
    if (!windows_program()) GTEST_SKIP() << "not a Windows image";
    const PeImage image = read_pe(program_path());
    // No C runtime: exactly the kernel32 functions the program calls.
    EXPECT_EQ(image.dlls, (std::vector<std::string>{"KERNEL32.dll"}));
    EXPECT_EQ(image.functions, (std::set<std::string>{"CloseHandle", "CreateFileA", "ExitProcess", "GetConsoleMode",
                                                      "GetConsoleOutputCP", "GetLastError", "GetModuleFileNameA",
                                                      "GetStdHandle", "ReadFile", "SetFilePointer", "VirtualQuery",
                                                      "WriteFile"}));
    EXPECT_LT(image.image_base, 1ull << 32);
    EXPECT_EQ(image.dll_characteristics & 0x20, 0u);  // no high-entropy ASLR
    EXPECT_EQ(image.subsystem, 3u);                   // the console (CUI)
}

}  // namespace
