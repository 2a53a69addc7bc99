// What the line-table lookup's tests share: a program's table and another,
// the fixture that installs a program file, and builders of the table's
// loaded copy, a debug link and an ELF image's fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "image_builder.h"
#include "runtime/debug_file.h"
#include "runtime/image.h"
#include "runtime/stab_scan.h"

namespace line_table_test {

using namespace sys;
using test::Section;
using test::Stab;

// The shape of the program's own table: a directory and file pair, then each
// routine with its included-file record and line records, then the end mark.
inline const std::vector<Stab> program_table = {
    {N_SO, "/src/", 0, 0x401000},     {N_SO, "prog.c", 0, 0x401000},
    {N_FUN, "SOMMA:F1", 0, 0x401000}, {N_SOL, "prog.c", 0, 0x401000},
    {N_SLINE, "", 19, 0x0},           {N_SLINE, "", 21, 0x4},
    {N_SLINE, "", 23, 0x8},           {N_FUN, "main:F2", 0, 0x401100},
    {N_SOL, "prog.c", 0, 0x401100},   {N_SLINE, "", 34, 0x0},
    {N_SLINE, "", 36, 0x10},          {N_SLINE, "", 37, 0x20},
    {N_SO, "", 0, 0x401200}};

inline constexpr const char* program = "/bin/prog";

class Lookup : public test::ProcessTest {
protected:
    // Installs a program file with these sections, loaded at `base` (its image
    // asks for 0x400000).
    void install(const std::vector<Section>& sections, std::uintptr_t base = 0x400000) {
        auto& s = test::fake::state();
        s.files[program] = test::native_image(0x400000, sections);
        s.modules = {{base, base + 0x100000, base, program}};
        s.executable = program;
    }
    void install(const std::vector<Stab>& records, std::uintptr_t base = 0x400000) {
        install(test::stab_sections(records), base);
    }
    std::string line_for(CodeAddr a) { return std::string(BackTraceStrFunc(a).view()); }
};

// Offsets into a built image: the section table's place, and a header's field.
inline std::uint64_t get(const std::string& f, std::size_t at, std::size_t bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(f[at + i])} << (8 * i);
    return v;
}
inline void set(std::string& f, std::size_t at, std::uint64_t v, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
}
inline std::uint64_t shoff(const std::string& f) { return get(f, 40, 8); }
inline std::size_t section_field(const std::string& f, int section, int field) { return shoff(f) + 64 * section + field; }

// The table's copy in the loaded .lines section: .stab's bytes, then
// .stabstr's, then room to spare; the header record says where each ends.
inline std::string loaded_copy(const std::vector<Stab>& records, std::size_t room = 64) {
    const auto sections = test::stab_sections(records);
    return sections[0].bytes + sections[1].bytes + std::string(room, '\0');
}

// Sets the header record's count of records (at 6) or size of strings (at 8).
inline std::string with_header_field(std::string copy, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < (at == 6 ? 2u : 4u); ++i) copy[at + i] = static_cast<char>(v >> (8 * i));
    return copy;
}

inline const std::vector<Stab> other_table = {
    {N_SO, "/src/", 0, 0x401000}, {N_SO, "other.c", 0, 0x401000}, {N_FUN, "f:F1", 0, 0x401100},
    {N_SLINE, "", 7, 0x0}, {N_SO, "", 0, 0x401200}};

// A separate debug file named by .gnu_debuglink.
inline std::string debuglink(const std::string& name, std::uint32_t crc, bool big_endian = false) {
    std::string s = name + '\0';
    while (s.size() % 4) s.push_back('\0');
    test::put(s, crc, 4, big_endian);
    return s;
}

inline std::uint32_t crc_of(const std::string& bytes) {
    return crc32_update(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace line_table_test
