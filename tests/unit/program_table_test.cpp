// The lookup on the built program's own table: the return point of every
// check in main names the statement that the check belongs to, also for the
// last check of a statement, whose return point is the next statement's start.
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "runtime/image.h"

namespace {

// The return points of the calls of IOCheck in main, in address order, from
// the program's disassembly (objdump -d, written by the build), whatever the
// machine's name for a call. i386 COFF spells the names with one more
// underscore.
std::vector<sys::CodeAddr> check_return_points() {
    std::ifstream listing(SOMMA_DISASSEMBLY);
    std::vector<sys::CodeAddr> points;
    bool in_main = false, after_call = false;
    const std::regex insn("^\\s*([0-9a-f]+):\\s+(.*)$");
    const std::regex call("^(callq?|bl|jalr?|brasl)\\s");  // x86, aarch64, arm, ppc64, LoongArch, riscv, s390x
    // ppc64 calls a function in its own module at its local entry point, +8.
    const std::regex io_check("_ZN3sys7IOCheckEv(\\+0x[0-9a-f]+)?>");
    for (std::string line; std::getline(listing, line);) {
        if (line.find("_ZN7program4mainEv>:") != std::string::npos) in_main = true;
        else if (line.find(">:") != std::string::npos) in_main = false;
        std::smatch m;
        if (!in_main || !std::regex_match(line, m, insn)) continue;
        if (after_call) points.push_back(std::stoul(m[1], nullptr, 16));
        after_call = std::regex_search(m[2].str(), io_check) && std::regex_search(m[2].str(), call);
    }
    return points;
}

TEST(ProgramTable, EveryCheckInMainNamesItsStatement) {
    test::reset_process();
    sys::InitializeUnits();
    std::ifstream in(SOMMA_EXE, std::ios::binary);
    auto& fake = test::fake::state();
    fake.files["/somma"] = std::string(std::istreambuf_iterator<char>(in), {});
    // Not position-independent: loaded where its headers ask.
    platform::Handle h = 0;
    std::uint64_t size = 0;
    sys::ImageInfo image;
    ASSERT_TRUE(platform::open_file("/somma", h) && platform::file_size(h, size) &&
                sys::read_native_image(h, size, image));
    platform::close_file(h);
    const auto base = static_cast<std::uintptr_t>(image.image_base);
    fake.modules = {{base, base + 0x40000000, base, "/somma"}};

    const std::vector<int> statement_of_check = {36, 37, 37, 38, 38, 39, 39, 40, 40, 44, 44, 44, 44, 44, 44, 45};
    const auto points = check_return_points();
    ASSERT_EQ(points.size(), statement_of_check.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        sys::ShortString function, source;
        std::int32_t line = 0;
        ASSERT_TRUE(sys::GetLineInfo(points[i], function, source, line));
        EXPECT_EQ(function.view(), "main");
        EXPECT_EQ(source.view(), "somma.cpp");
        EXPECT_EQ(line, statement_of_check[i]) << "check " << i << " at " << std::hex << points[i];
    }
}

}  // namespace
