// The return points of the checks in the program's main, read from its
// disassembly (objdump -d), and the statement each check belongs to.
#pragma once

#include <cstdint>
#include <istream>
#include <regex>
#include <string>
#include <vector>

namespace test {

// The statement of each check in main, in address order; a statement's last
// check returns to the next statement's start.
inline const std::vector<int> statement_of_check = {36, 37, 37, 38, 38, 39, 39, 40, 40, 44, 44, 44, 44, 44, 44, 45};

// The address after each call of IOCheck in main, in order, whatever the
// machine's name for a call.
inline std::vector<std::uintptr_t> check_return_points(std::istream& listing) {
    const std::regex insn("^\\s*([0-9a-f]+):\\s+(.*)$");
    const std::regex call("^(callq?|bl|jalr?|brasl)\\s");  // x86, aarch64, arm, ppc64, LoongArch, riscv, s390x
    // ppc64 calls a function in its own module at its local entry point, +8;
    // i386 COFF spells the names with one more underscore.
    const std::regex io_check("_ZN3sys7IOCheckEv(\\+0x[0-9a-f]+)?>");
    std::vector<std::uintptr_t> points;
    bool in_main = false, after_call = false;
    for (std::string line; std::getline(listing, line);) {
        if (line.find(">:") != std::string::npos) {
            in_main = line.find("_ZN7program4mainEv>:") != std::string::npos;
            after_call = false;
        }
        std::smatch m;
        if (!in_main || !std::regex_match(line, m, insn)) continue;
        if (after_call) points.push_back(std::stoul(m[1], nullptr, 16));
        after_call = std::regex_search(m[2].str(), io_check) && std::regex_search(m[2].str(), call);
    }
    return points;
}

}  // namespace test
