#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "image_builder.h"
#include "runtime/debug_link.h"
#include "runtime/image.h"
#include "runtime/stab_scan.h"

namespace {

using namespace sys;
using test::Section;
using test::Stab;

// The shape of the program's own table: a directory and file pair, then each
// routine with its included-file record and line records, then the end mark.
const std::vector<Stab> program_table = {
    {N_SO, "/src/", 0, 0x401000},     {N_SO, "prog.c", 0, 0x401000},
    {N_FUN, "SOMMA:F1", 0, 0x401000}, {N_SOL, "prog.c", 0, 0x401000},
    {N_SLINE, "", 19, 0x0},           {N_SLINE, "", 21, 0x4},
    {N_SLINE, "", 23, 0x8},           {N_FUN, "main:F2", 0, 0x401100},
    {N_SOL, "prog.c", 0, 0x401100},   {N_SLINE, "", 34, 0x0},
    {N_SLINE, "", 36, 0x10},          {N_SLINE, "", 37, 0x20},
    {N_SO, "", 0, 0x401200}};

const char* const program = "/bin/prog";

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

struct LineCase {
    const char* name;
    std::vector<Stab> records;
    CodeAddr address;
    std::string line;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LocationLine : public Lookup, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LocationLine, NamesFunctionLineAndFile) {
    const LineCase& c = GetParam();
    install(c.records);
    EXPECT_EQ(line_for(c.address), c.line);
    EXPECT_EQ(BackTraceStrFunc, StabBackTraceStr);  // restored after a success
    EXPECT_TRUE(test::fake::state().open_files.empty());  // closed after a success
}

const std::string long_name(300, 'n');

INSTANTIATE_TEST_SUITE_P(Cases, LocationLine, ::testing::Values(
    LineCase{"inside_statement", program_table, 0x401115, "  $00401115  main,  line 36 of prog.c"},
    // The return point of a statement's last call is the next one's start.
    LineCase{"next_statement_start", program_table, 0x401120, "  $00401120  main,  line 36 of prog.c"},
    LineCase{"last_statement", program_table, 0x4011F0, "  $004011F0  main,  line 37 of prog.c"},
    LineCase{"function_start", program_table, 0x401100, "  $00401100  main,  of prog.c"},
    LineCase{"first_routine", program_table, 0x401005, "  $00401005  SOMMA,  line 21 of prog.c"},
    LineCase{"below_every_record", program_table, 0x400FFF, "  $00400FFF"},
    LineCase{"at_end_mark", program_table, 0x401200, "  $00401200"},
    LineCase{"past_end_mark", program_table, 0x405000, "  $00405000"},
    LineCase{"name_without_colon", {{N_FUN, "plain", 0, 0x401000}, {N_SLINE, "", 7, 0}}, 0x401010,
             "  $00401010  plain"},
    LineCase{"directory_pair", {{N_SO, "/src/", 0, 0x401000}, {N_SO, "prog.c", 0, 0x401000},
                                {N_FUN, "f:F1", 0, 0x401000}, {N_SLINE, "", 3, 0}},
             0x401001, "  $00401001  f,  line 3 of /src/prog.c"},
    // A statement without code of its own starts where the next one does:
    // the first of them is named.
    LineCase{"two_lines_at_one_address", {{N_FUN, "f:F1", 0, 0x401000}, {N_SOL, "p.c", 0, 0x401000},
                                          {N_SLINE, "", 3, 0}, {N_SLINE, "", 4, 8}, {N_SLINE, "", 5, 8}},
             0x401009, "  $00401009  f,  line 4 of p.c"},
    // A new function, or a new included file, clears the line chosen before
    // it: what lies before the new one's first line record names no line.
    LineCase{"function_clears_line", {{N_FUN, "f:F1", 0, 0x401000}, {N_SOL, "p.c", 0, 0x401000},
                                      {N_SLINE, "", 3, 0}, {N_FUN, "g:F2", 0, 0x401100}, {N_SLINE, "", 7, 0x10}},
             0x401108, "  $00401108  g,  of p.c"},
    // A line record counts from the function met last, even where that one
    // lies past the address and another is chosen.
    LineCase{"line_of_a_later_function", {{N_FUN, "f:F1", 0, 0x401000}, {N_SOL, "p.c", 0, 0x401000},
                                          {N_SLINE, "", 3, 0x10}, {N_FUN, "g:F2", 0, 0x401100}, {N_SLINE, "", 99, 0x14}},
             0x401018, "  $00401018  f,  line 3 of p.c"},
    LineCase{"included_file_clears_line", {{N_FUN, "f:F1", 0, 0x401000}, {N_SOL, "p.c", 0, 0x401000},
                                           {N_SLINE, "", 3, 0}, {N_SOL, "b.h", 0, 0x401010}, {N_SLINE, "", 9, 0x18}},
             0x401014, "  $00401014  f,  of b.h"},
    LineCase{"data_line_records", {{N_SOL, "d.c", 0, 0x401000}, {N_DSLINE, "", 5, 0x401000},
                                   {N_BSLINE, "", 6, 0x401008}},
             0x401009, "  $00401009 line 6 of d.c"},
    LineCase{"longest_line_is_cut", {{N_FUN, long_name + ":F1", 0, 0x401000}, {N_SOL, long_name, 0, 0x401000},
                                     {N_SLINE, "", 9, 0}},
             0x401001, "  $00401001  " + std::string(255 - 13, 'n')}));

// An exact hit ends the scan after the block of 40 records that holds it:
// the records after it in that block still count, the next block's do not.
TEST_F(Lookup, ExactHitEndsTheScanAfterItsBlock) {
    for (const bool hit_ends_block : {true, false}) {
        SetUp();
        // After the header, record 39 is the hit, the last of the first block.
        std::vector<Stab> records = {{N_SOL, "p.c", 0, 0x401000}};
        records.resize(hit_ends_block ? 36 : 35, Stab{0x80, "", 0, 0});
        for (const Stab& r : {Stab{N_FUN, "f:F1", 0, 0x401000}, Stab{N_SLINE, "", 3, 0}, Stab{N_SLINE, "", 4, 0x10},
                              Stab{N_SOL, "late.c", 0, 0x401008}})
            records.push_back(r);
        install(records);
        EXPECT_EQ(line_for(0x401010), hit_ends_block ? "  $00401010  f,  line 3 of p.c" : "  $00401010  f,  of late.c");
    }
}

// Each text of the table is read with at most 254 bytes.
TEST_F(Lookup, TextsAreReadWithAtMost254Bytes) {
    install({{N_FUN, long_name + ":F1", 0, 0x401000}, {N_SOL, long_name, 0, 0x401000}, {N_SLINE, "", 9, 0}});
    ShortString function, source;
    std::int32_t line = 0;
    ASSERT_TRUE(GetLineInfo(0x401001, function, source, line));
    EXPECT_EQ(function.view(), long_name.substr(0, 254));
    EXPECT_EQ(source.view(), long_name.substr(0, 254));
}

TEST_F(Lookup, FollowsTheLoadedBase) {
    install(program_table, 0x10400000);  // the loader moved the image
    EXPECT_EQ(line_for(0x10401115), "  $10401115  main,  line 36 of prog.c");
}

TEST_F(Lookup, TwoLookupsOpenTheFileTwice) {
    install(program_table);
    line_for(0x401115);
    line_for(0x401005);
    EXPECT_EQ(test::fake::state().opened, (std::vector<std::string>{program, program}));
}

TEST_F(Lookup, UnreadableFileIsTriedOnce) {
    test::fake::state().modules = {{0x400000, 0x500000, 0x400000, "/bin/missing"}};
    EXPECT_EQ(line_for(0x401115), "  $00401115");
    EXPECT_EQ(line_for(0x401116), "  $00401116");
    EXPECT_EQ(BackTraceStrFunc, SysBackTraceStr);  // plain for the rest of the run
    EXPECT_EQ(test::fake::state().opened.size(), 1u);
    EXPECT_FALSE(StabErr);
}

TEST_F(Lookup, NoLineTableSetsStabErr) {
    install(std::vector<Section>{{".text", "code"}});
    EXPECT_EQ(line_for(0x401115), "  $00401115");
    EXPECT_TRUE(StabErr);
    ShortString f, s;
    std::int32_t l;
    EXPECT_FALSE(GetLineInfo(0x401115, f, s, l));
    EXPECT_EQ(test::fake::state().opened.size(), 1u);
}

TEST_F(Lookup, PendingCodeFailsTheOpenAndIsTaken) {
    install(program_table);
    InOutRes = 101;
    EXPECT_EQ(line_for(0x401115), "  $00401115");
    EXPECT_EQ(InOutRes, 0);
    EXPECT_TRUE(test::fake::state().opened.empty());
}

TEST_F(Lookup, PendingCodeIsTakenWhenNoFileIsFound) {
    // Neither a module for the address nor the program's own file (on Linux:
    // no /proc).
    InOutRes = 101;
    EXPECT_EQ(line_for(0x401115), "  $00401115");
    EXPECT_EQ(InOutRes, 0);
}

TEST_F(Lookup, WithoutModuleUsesOwnFileAtItsPreferredBase) {
    install(program_table);
    test::fake::state().modules.clear();
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");
}

TEST_F(Lookup, FailedReadOfOpenFileStopsWithItsCode) {
    install(program_table);
    // The lookup's third call, after the open and the seek, is its first read.
    test::fake::state().fault_at = 3;
    test::fake::state().fault_error = 30;  // read fault
    EXPECT_EQ(test::run_to_exit([] { StabBackTraceStr(0x401115); }), 161u);
}

// Damaged files: the lookup fails, the line is the address alone, no read
// leaves the file or a buffer.
struct DamageCase {
    const char* name;
    void (*damage)(std::string& file);
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public Lookup, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, GivesBareLine) {
    install(program_table);
    GetParam().damage(test::fake::state().files[program]);
    EXPECT_EQ(line_for(0x401115), "  $00401115");
}

// Offsets into a built image: the section table's place, and a header's field.
std::uint64_t get(const std::string& f, std::size_t at, std::size_t bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(f[at + i])} << (8 * i);
    return v;
}
void set(std::string& f, std::size_t at, std::uint64_t v, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
}
std::uint64_t shoff(const std::string& f) { return get(f, 40, 8); }
std::size_t section_field(const std::string& f, int section, int field) { return shoff(f) + 64 * section + field; }

// Damage to ELF headers: where the lookup reads PE (the Windows builds), the
// PE reader's own tests damage PE files instead. (No skipped tests there:
// GoogleTest hands a skip's message to OutputDebugString, which wine32 on
// qemu-i386 does not survive.)
const std::vector<DamageCase> elf_damage = {
    DamageCase{"empty", [](std::string& f) { f.clear(); }},
    DamageCase{"shorter_than_header", [](std::string& f) { f.resize(40); }},
    DamageCase{"not_elf", [](std::string& f) { f[1] = 'X'; }},
    DamageCase{"section_table_cut_off", [](std::string& f) { f.resize(shoff(f) + 10); }},
    DamageCase{"section_table_far_away", [](std::string& f) { set(f, 40, 0xFFFFFFFFFFFFFF00ull, 8); }},
    DamageCase{"stab_larger_than_file", [](std::string& f) { set(f, section_field(f, 1, 32), 1ull << 40, 8); }},
    DamageCase{"stab_offset_past_end", [](std::string& f) { set(f, section_field(f, 1, 24), f.size(), 8); }},
    DamageCase{"string_offset_past_end", [](std::string& f) {
        // Every record's text far beyond .stabstr.
        const std::size_t stab = get(f, section_field(f, 1, 24), 8);
        for (std::size_t r = 1; r <= program_table.size(); ++r)
            for (int i = 0; i < 4; ++i) f[stab + 12 * r + i] = '\xF0';
    }},
    // A function's name that starts at .stabstr's size: refused like one
    // far past it (one byte before, the last NUL, is an empty name).
    DamageCase{"function_name_at_end_of_strings", [](std::string& f) {
        const std::size_t stab = get(f, section_field(f, 1, 24), 8);
        const std::uint64_t strings = get(f, section_field(f, 2, 32), 8);
        const std::size_t main_record = 1 + 7;  // after the header record
        for (int i = 0; i < 4; ++i) f[stab + 12 * main_record + i] = static_cast<char>(strings >> (8 * i));
    }},
    // Line and file are found before the function's name fails: none of
    // them is shown.
    DamageCase{"function_name_past_end", [](std::string& f) {
        const std::size_t stab = get(f, section_field(f, 1, 24), 8);
        const std::size_t main_record = 1 + 7;  // after the header record
        for (int i = 0; i < 4; ++i) f[stab + 12 * main_record + i] = '\xF0';
    }}};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::ValuesIn(test::native_is_elf ? elf_damage : std::vector<DamageCase>{}));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DamagedFile);

// .stab's size counts whole records: the bytes of a record cut by its end
// are never read (here they and .stabstr's first byte would make a line
// record for 0x401112, line 999).
TEST_F(Lookup, RecordCutByTheEndOfItsSectionIsNotRead) {
    auto sections = test::stab_sections(program_table);
    sections[0].bytes += std::string("\0\0\0\0\x44\0\xE7\x03\x12\0\0", 11);
    install(sections);
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");
}

TEST_F(Lookup, StringsWithoutNulAreCut) {
    auto sections = test::stab_sections({{N_FUN, "f:F1", 0, 0x401000}});
    sections[1].bytes = std::string(600, 'x');  // .stabstr with no NUL at all
    install(sections);
    const std::string line = line_for(0x401001);
    EXPECT_EQ(line, "  $00401001  " + std::string(254, 'x').substr(0, 255 - 13));
}

// The table's copy in the loaded .lines section: .stab's bytes, then
// .stabstr's, then room to spare; the header record says where each ends.
std::string loaded_copy(const std::vector<Stab>& records, std::size_t room = 64) {
    const auto sections = test::stab_sections(records);
    return sections[0].bytes + sections[1].bytes + std::string(room, '\0');
}

// Sets the header record's count of records (at 6) or size of strings (at 8).
std::string with_header_field(std::string copy, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < (at == 6 ? 2u : 4u); ++i) copy[at + i] = static_cast<char>(v >> (8 * i));
    return copy;
}

const std::vector<Stab> other_table = {
    {N_SO, "/src/", 0, 0x401000}, {N_SO, "other.c", 0, 0x401000}, {N_FUN, "f:F1", 0, 0x401100},
    {N_SLINE, "", 7, 0x0}, {N_SO, "", 0, 0x401200}};

struct CopyCase {
    const char* name;
    std::vector<Section> sections;
    std::string line;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class LoadedCopy : public Lookup, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(LoadedCopy, IsTheTableWhereTheImageHasNoOther) {
    install(GetParam().sections);
    EXPECT_EQ(line_for(0x401115), GetParam().line);
}

const std::string copy_bytes = loaded_copy(program_table);
const std::size_t copy_records = program_table.size() + 1;

INSTANTIATE_TEST_SUITE_P(Cases, LoadedCopy, ::testing::Values(
    CopyCase{"alone", {{".text", "code"}, {".lines", copy_bytes}}, "  $00401115  main,  line 36 of prog.c"},
    CopyCase{"exactly_as_long_as_its_table", {{".lines", loaded_copy(program_table, 0)}},
             "  $00401115  main,  line 36 of prog.c"},
    CopyCase{"beside_stab_which_is_taken",
             {{".lines", loaded_copy(other_table)}, test::stab_sections(program_table)[0],
              test::stab_sections(program_table)[1]},
             "  $00401115  main,  line 36 of prog.c"},
    CopyCase{"beside_stab_without_stabstr",
             {{".lines", copy_bytes}, test::stab_sections(other_table)[0]}, "  $00401115  main,  line 36 of prog.c"},
    CopyCase{"empty", {{".lines", std::string(1024, '\0')}}, "  $00401115"},
    CopyCase{"shorter_than_a_record", {{".lines", copy_bytes.substr(0, 11)}}, "  $00401115"},
    CopyCase{"more_records_than_it_holds",
             {{".lines", with_header_field(copy_bytes, 6, static_cast<std::uint32_t>(copy_bytes.size() / 12))}},
             "  $00401115"},
    CopyCase{"strings_past_its_end",
             {{".lines", with_header_field(copy_bytes, 8, static_cast<std::uint32_t>(copy_bytes.size() - 12 * copy_records + 1))}},
             "  $00401115"},
    CopyCase{"strings_far_past_its_end", {{".lines", with_header_field(copy_bytes, 8, 0xFFFFFFF0u)}}, "  $00401115"},
    CopyCase{"no_strings", {{".lines", with_header_field(copy_bytes, 8, 0)}}, "  $00401115"}));

// A separate debug file named by .gnu_debuglink.
std::string debuglink(const std::string& name, std::uint32_t crc, bool big_endian = false) {
    std::string s = name + '\0';
    while (s.size() % 4) s.push_back('\0');
    test::put(s, crc, 4, big_endian);
    return s;
}

std::uint32_t crc_of(const std::string& bytes) {
    return crc32_update(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
}

TEST(Crc32, StandardCheckValue) { EXPECT_EQ(crc_of("123456789"), 0xCBF43926u); }

// Where a debug link's file is looked for: beside the executable (or as
// named, when absolute), in .debug beside it, under the debug directory at
// the executable's directory; never relative to the current directory.
TEST(DebugFilePath, ThreePlacesNeverTheCurrentDirectory) {
    struct Case {
        const char* executable;
        std::string name;
        DebugPlace place;
        std::string path;  // empty: no such place
    };
    using P = DebugPlace;
    const std::string fits(54, 'x'), too_long(55, 'x');  // "/opt/app/", the name, its NUL: 64 bytes
    for (const Case& c : std::vector<Case>{
             {"/opt/app/prog", "prog.debug", P::beside, "/opt/app/prog.debug"},
             {"/opt/app/prog", "prog.debug", P::dot_debug, "/opt/app/.debug/prog.debug"},
             {"/opt/app/prog", "prog.debug", P::debug_directory, "/usr/lib/debug/opt/app/prog.debug"},
             {"/opt/app/prog", "dbg/prog.debug", P::beside, "/opt/app/dbg/prog.debug"},
             {"/opt/app/prog", "/srv/prog.debug", P::beside, "/srv/prog.debug"},
             {"/opt/app/prog", "/srv/prog.debug", P::dot_debug, ""},
             {"/opt/app/prog", "/srv/prog.debug", P::debug_directory, ""},
             {"prog", "prog.debug", P::beside, ""},
             {"prog", "prog.debug", P::dot_debug, ""},
             {"prog", "prog.debug", P::debug_directory, ""},
             {"bin/prog", "prog.debug", P::debug_directory, ""},
             {"/opt/app/prog", "", P::beside, ""},
             {"/opt/app/prog", fits, P::beside, "/opt/app/" + fits},
             {"/opt/app/prog", too_long, P::beside, ""}}) {
        char path[64];
        const bool found = debug_file_path(c.executable, c.name.c_str(), c.place, path, sizeof path);
        EXPECT_EQ(found ? std::string(path) : std::string(), c.path)
            << c.executable << " " << c.name << " " << static_cast<int>(c.place);
    }
}

TEST(BuildIdPath, UnderTheDebugDirectory) {
    const std::uint8_t id[] = {0x94, 0x82, 0x1a, 0x0f};
    char path[64];
    ASSERT_TRUE(build_id_path(id, sizeof id, path, sizeof path));
    EXPECT_STREQ(path, "/usr/lib/debug/.build-id/94/821a0f.debug");
    EXPECT_FALSE(build_id_path(id, sizeof id, path, std::strlen("/usr/lib/debug/.build-id/94/821a0f.debug")));
    EXPECT_FALSE(build_id_path(id, 1, path, sizeof path));
}

class DebugLink : public Lookup {
protected:
    void install_split(const std::string& link_name, const std::string& debug_path, bool right_crc) {
        const std::string debug = test::native_image(0x400000, test::stab_sections(program_table));
        install(std::vector<Section>{{".gnu_debuglink", debuglink(link_name, crc_of(debug) + (right_crc ? 0 : 1))}});
        test::fake::state().files[debug_path] = debug;
    }
};

// The CRC stands at the first multiple of 4 after the name's NUL, for names
// of every length, from the shortest section (8 bytes: "p.d") to the
// longest the lookup reads (256 bytes: a name of 251).
TEST_F(DebugLink, UsesMatchingFileBesideTheExecutable) {
    for (const std::string& name : {std::string("p"), std::string("p.d"), std::string("p.dbg"), std::string("pr.dbg"),
                                   std::string("pro.dbg"), std::string("prog.dbg"), std::string(251, 'p')}) {
        SetUp();
        install_split(name, "/bin/" + name, true);
        EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c") << name;
    }
    SetUp();
    install_split(std::string(252, 'p'), "/bin/" + std::string(252, 'p'), true);  // 260 bytes
    EXPECT_EQ(line_for(0x401115), "  $00401115");
}

// Damaged links, each at its limit, are not followed: one byte more than
// the lookup reads, a CRC cut by one byte, no NUL in the name.
TEST_F(DebugLink, DamagedLinksAreNotFollowed) {
    const std::string debug = test::native_image(0x400000, test::stab_sections(program_table));
    const std::uint32_t crc = crc_of(debug);
    std::string cut = debuglink("prog.dbg", crc);
    cut.pop_back();
    for (const std::string& link : {debuglink(std::string(251, 'p'), crc) + '\0', cut, std::string("prog.dbg"),
                                    std::string(8, '\0')}) {
        SetUp();
        install(std::vector<Section>{{".gnu_debuglink", link}});
        test::fake::state().files["/bin/prog.dbg"] = debug;
        test::fake::state().files["/bin/" + std::string(251, 'p')] = debug;
        EXPECT_EQ(line_for(0x401115), "  $00401115") << link.size() << " bytes";
        EXPECT_EQ(test::fake::state().opened, std::vector<std::string>{program});
    }
}

TEST_F(DebugLink, UsesAbsoluteNameAsNamed) {
    install_split("/usr/lib/debug/prog.debug", "/usr/lib/debug/prog.debug", true);
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");
}

TEST_F(DebugLink, RelativeNameWithDirectoryIsUnderTheExecutablesDirectory) {
    install_split("dbg/prog.debug", "/bin/dbg/prog.debug", true);
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");
    EXPECT_EQ(test::fake::state().opened, (std::vector<std::string>{program, "/bin/dbg/prog.debug"}));
}

TEST_F(DebugLink, IgnoresWrongCrc) {
    install_split("prog.debug", "/bin/prog.debug", false);
    EXPECT_EQ(line_for(0x401115), "  $00401115");
    EXPECT_TRUE(StabErr);  // the executable itself has no table
}

TEST_F(DebugLink, NeverLooksInTheCurrentDirectory) {
    install_split("prog.debug", "prog.debug", true);
    EXPECT_EQ(line_for(0x401115), "  $00401115");
    for (const std::string& p : test::fake::state().opened) EXPECT_NE(p, "prog.debug");
}

// A distribution's debug package: found by the program's build ID under the
// debug directory (Debian's -dbgsym), or by its link's name in .debug
// beside the program or under the debug directory at the program's
// directory (Fedora's -debuginfo); used only where it belongs to the
// program, by the same build ID or the link's CRC.
std::string build_id_note(const std::string& id, bool big_endian = false) {
    std::string s;
    test::put(s, 4, 4, big_endian);
    test::put(s, id.size(), 4, big_endian);
    test::put(s, 3, 4, big_endian);  // NT_GNU_BUILD_ID
    s += std::string("GNU\0", 4) + id;
    return s;
}

TEST_F(DebugLink, FoundByBuildIdUnderTheDebugDirectory) {
    const std::string id("\x94\x82\x1a\x0f\x55", 5), path = "/usr/lib/debug/.build-id/94/821a0f55.debug";
    const auto debug_with = [](const std::string& note) {
        auto sections = test::stab_sections(program_table);
        if (!note.empty()) sections.push_back({".note.gnu.build-id", note});
        return test::native_image(0x400000, sections);
    };
    struct Case {
        const char* name;
        std::string debug_note;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {"its own", build_id_note(id), "  $00401115  main,  line 36 of prog.c"},
             {"another program's", build_id_note(std::string("\x94\x82\x1a\x0f\x56", 5)), "  $00401115"},
             {"a shorter one", build_id_note(id.substr(0, 4)), "  $00401115"},
             {"none", "", "  $00401115"}}) {
        SetUp();
        install(std::vector<Section>{{".note.gnu.build-id", build_id_note(id)}});
        test::fake::state().files[path] = debug_with(c.debug_note);
        EXPECT_EQ(line_for(0x401115), c.line) << c.name;
    }
    // The longest build ID the search takes, 64 bytes (-Wl,--build-id=0x and
    // 128 digits), and one byte more.
    for (const std::size_t length : {std::size_t{64}, std::size_t{65}}) {
        std::string long_id, long_path = "/usr/lib/debug/.build-id/";
        for (std::size_t i = 0; i < length; ++i) {
            long_id.push_back(static_cast<char>(i));
            long_path += "0123456789abcdef"[i >> 4];
            long_path += "0123456789abcdef"[i & 0xF];
            if (i == 0) long_path += '/';
        }
        long_path += ".debug";
        SetUp();
        install(std::vector<Section>{{".note.gnu.build-id", build_id_note(long_id)}});
        test::fake::state().files[long_path] = debug_with(build_id_note(long_id));
        EXPECT_EQ(line_for(0x401115), length == 64 ? "  $00401115  main,  line 36 of prog.c" : "  $00401115")
            << length << " bytes";
    }
    // A note that is no build ID is not looked up.
    SetUp();
    std::string note = build_id_note(id);
    note[8] = 4;
    install(std::vector<Section>{{".note.gnu.build-id", note}});
    test::fake::state().files[path] = debug_with(note);
    EXPECT_EQ(line_for(0x401115), "  $00401115");
    EXPECT_EQ(test::fake::state().opened, std::vector<std::string>{program});
}

TEST_F(DebugLink, FoundByNameInDotDebugOrUnderTheDebugDirectory) {
    for (const char* path : {"/bin/.debug/prog.dbg", "/usr/lib/debug/bin/prog.dbg"}) {
        SetUp();
        install_split("prog.dbg", path, true);
        EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c") << path;
        SetUp();
        install_split("prog.dbg", path, false);
        EXPECT_EQ(line_for(0x401115), "  $00401115") << path;
    }
}

TEST_F(DebugLink, ProgramWithItsOwnTableOpensNoOther) {
    auto sections = test::stab_sections(program_table);
    sections.push_back({".gnu_debuglink", debuglink("prog.dbg", 0)});
    install(sections);
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");
    EXPECT_EQ(test::fake::state().opened, std::vector<std::string>{program});
}

// The image's own table first: its loaded copy, not the debug file that its
// link names (which holds another table).
TEST_F(DebugLink, ProgramWithItsLoadedCopyOpensNoOther) {
    install(program_table);
    const std::string debug = test::native_image(0x400000, test::stab_sections(other_table));
    test::fake::state().files["/bin/prog.dbg"] = debug;
    test::fake::state().files[program] = test::native_image(
        0x400000, {{".gnu_debuglink", debuglink("prog.dbg", crc_of(debug))}, {".lines", loaded_copy(program_table)}});
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");
    EXPECT_EQ(test::fake::state().opened, std::vector<std::string>{program});
}

// A copy whose header counts no record after itself, or no strings, holds
// no table: the debug file that the link names is looked up.
TEST_F(DebugLink, CopyWithoutRecordsOrStringsLeadsToTheDebugFile) {
    for (const std::size_t field : {6, 8}) {
        install(program_table);
        const std::string debug = test::native_image(0x400000, test::stab_sections(program_table));
        test::fake::state().files["/bin/prog.dbg"] = debug;
        test::fake::state().files[program] =
            test::native_image(0x400000, {{".gnu_debuglink", debuglink("prog.dbg", crc_of(debug))},
                                          {".lines", with_header_field(loaded_copy(other_table), field, 0)}});
        EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c") << "header field at " << field;
    }
}

// A big-endian image (s390x) keeps its headers, its table's records and its
// debug link's CRC in that byte order; they are read so, on any machine that
// reads ELF. (Windows images are little-endian; and there no test may skip,
// as the ELF damage cases above say.)
#ifndef _WIN32
TEST_F(DebugLink, BigEndianImageTableAndLink) {
    const auto big_image = [](const std::vector<Section>& sections) {
        return test::elf_image(0x400000, sections, true, true);
    };
    auto& files = test::fake::state().files;
    install(program_table);
    files[program] = big_image(test::stab_sections(program_table, true));
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");

    SetUp();
    install(program_table);
    const std::string debug = big_image(test::stab_sections(program_table, true));
    files[program] = big_image({{".gnu_debuglink", debuglink("prog.dbg", crc_of(debug), true)}});
    files["/bin/prog.dbg"] = debug;
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");

    // Its build ID note too: the descriptor's size in the image's order.
    SetUp();
    install(program_table);
    const std::string id("\x94\x82\x1a\x0f\x55", 5);
    auto sections = test::stab_sections(program_table, true);
    sections.push_back({".note.gnu.build-id", build_id_note(id, true)});
    files[program] = big_image({{".note.gnu.build-id", build_id_note(id, true)}});
    files["/usr/lib/debug/.build-id/94/821a0f55.debug"] = big_image(sections);
    EXPECT_EQ(line_for(0x401115), "  $00401115  main,  line 36 of prog.c");
}
#endif

// Each image reader on its own, on a file of the given bytes.
class ImageReader : public Lookup {
protected:
    using Reader = bool (*)(platform::Handle, std::uint64_t, ImageInfo&);
    bool read(Reader reader, const std::string& bytes, ImageInfo& info) {
        test::fake::state().files["/f"] = bytes;
        platform::Handle h;
        EXPECT_TRUE(platform::open_file("/f", h));
        return reader(h, bytes.size(), info);
    }
};

class ElfReader : public ImageReader {
protected:
    bool read(const std::string& bytes, ImageInfo& info) { return ImageReader::read(read_elf_image, bytes, info); }
};

TEST_F(ElfReader, FindsSectionsByExactNameInBothWidths) {
    for (bool wide : {true, false}) {
        ImageInfo info;
        ASSERT_TRUE(read(test::elf_image(0x8048000, {{".stabx", "a"}, {".stabstr", "bb"}, {".stab", "ccc"}}, wide), info));
        EXPECT_EQ(info.image_base, 0x8048000u);
        EXPECT_TRUE(info.stab.present);
        EXPECT_EQ(info.stab.size, 3u);
        EXPECT_EQ(info.stabstr.size, 2u);
        EXPECT_FALSE(info.debuglink.present);
    }
}

TEST_F(ElfReader, SectionWithoutFileContentsIsAbsent) {
    ImageInfo info;
    ASSERT_TRUE(read(test::elf_image(0x400000, {{".stab", "abc", 8 /* SHT_NOBITS */}}), info));
    EXPECT_FALSE(info.stab.present);
}

// Layouts that the linker here never writes but the format allows, and other
// tools write: segments other than loadable ones around them (the base is
// still the lowest loadable address), the names table anywhere in the
// section table, a section's bytes after the table (as objcopy may add one).
struct ElfLayoutCase {
    const char* name;
    test::ElfLayout layout;
};

void PrintTo(const ElfLayoutCase& c, std::ostream* os) { *os << c.name; }

class ElfLayouts : public ElfReader, public ::testing::WithParamInterface<ElfLayoutCase> {};

TEST_P(ElfLayouts, FindsBaseAndSections) {
    for (bool wide : {true, false}) {
        for (bool big_endian : {false, true}) {
            const std::string f = test::elf_image(
                0x400000,
                {{".stabx", "a"}, {".stabstr", "bb"}, {".gnu_debuglink", "dddd"}, {".gnu_debuglinkX", "x"},
                 {".note.gnu.build-id", "eeeee"},
                 // One byte longer than the longest name looked for.
                 {".note.gnu.build-idX", "y"},
                 // Last in the table where the names come first.
                 {".stab", "ccc"}},
                wide, big_endian, GetParam().layout);
            ImageInfo info;
            ASSERT_TRUE(read(f, info));
            EXPECT_EQ(info.image_base, 0x400000u);
            EXPECT_EQ(f.substr(info.stab.offset, info.stab.size), "ccc");
            EXPECT_EQ(f.substr(info.stabstr.offset, info.stabstr.size), "bb");
            EXPECT_EQ(f.substr(info.debuglink.offset, info.debuglink.size), "dddd");
            EXPECT_EQ(f.substr(info.build_id.offset, info.build_id.size), "eeeee");
        }
    }
}

constexpr std::uint32_t PT_LOAD = 1, PT_NOTE = 4, PT_PHDR = 6, PT_TLS = 7, PT_GNU_STACK = 0x6474e551;

INSTANTIATE_TEST_SUITE_P(Cases, ElfLayouts, ::testing::Values(
    ElfLayoutCase{"headers_segment_first_stack_last",
                  {{{PT_PHDR, 0x400040}, {PT_LOAD, 0x400000}, {PT_LOAD, 0x401000}, {PT_NOTE, 0x400200},
                    {PT_TLS, 0x402000}, {PT_GNU_STACK, 0}}}},
    ElfLayoutCase{"names_table_first", {{}, true}},
    ElfLayoutCase{"contents_after_section_table", {{}, false, true}},
    ElfLayoutCase{"all_of_them", {{{PT_PHDR, 0x400040}, {PT_LOAD, 0x400000}, {PT_LOAD, 0x401000}}, true, true}}));

// Every check of the ELF reader against its limit, at the limit: a table or
// section that ends exactly at the file's end is read, one byte more is
// refused (the reader fails, or the section is absent), in both widths.
struct ElfFields {
    std::size_t header, phoff, shoff, shnum, shstrndx, ph, sh, offset, size, word;
};
constexpr ElfFields elf64_fields{64, 32, 40, 60, 62, 56, 64, 24, 32, 8};
constexpr ElfFields elf32_fields{52, 28, 32, 48, 50, 32, 40, 16, 20, 4};

// The program headers copied to the file's end, where phoff then points.
void program_headers_last(std::string& f, const ElfFields& e) {
    const std::size_t at = get(f, e.phoff, e.word);
    const std::string headers = f.substr(at, e.ph);
    set(f, e.phoff, f.size(), e.word);
    f += headers;
}
// .stab's bytes ("ccc") copied to the file's end, where its header then
// points, with `size` bytes.
void stab_last(std::string& f, const ElfFields& e, std::uint64_t size) {
    const std::size_t header = get(f, e.shoff, e.word) + e.sh;  // section 1
    set(f, header + e.offset, f.size(), e.word);
    set(f, header + e.size, size, e.word);
    f += "ccc";
}

struct ElfBoundaryCase {
    const char* name;
    void (*change)(std::string& f, const ElfFields& e);
    bool read;         // the reader takes the file
    bool stab_present;
};

void PrintTo(const ElfBoundaryCase& c, std::ostream* os) { *os << c.name; }

class ElfBoundary : public ElfReader, public ::testing::WithParamInterface<ElfBoundaryCase> {};

TEST_P(ElfBoundary, ReadsUpToTheLimitAndNoFurther) {
    const ElfBoundaryCase& c = GetParam();
    for (bool wide : {true, false}) {
        std::string f = test::elf_image(0x400000, {{".stab", "ccc"}}, wide);
        c.change(f, wide ? elf64_fields : elf32_fields);
        ImageInfo info;
        EXPECT_EQ(read(f, info), c.read) << (wide ? "ELF64" : "ELF32");
        EXPECT_EQ(info.stab.present, c.stab_present) << (wide ? "ELF64" : "ELF32");
        if (c.read) {
            EXPECT_EQ(info.image_base, 0x400000u);
        }
        // The reader never asks for bytes past the end: that would stop the
        // program with code 100.
        EXPECT_EQ(InOutRes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ElfBoundary, ::testing::Values(
    ElfBoundaryCase{"header_cut_by_one", [](std::string& f, const ElfFields& e) { f.resize(e.header - 1); }, false, false},
    ElfBoundaryCase{"program_headers_end_at_file_end", program_headers_last, true, true},
    ElfBoundaryCase{"program_headers_cut_by_one", [](std::string& f, const ElfFields& e) {
        program_headers_last(f, e);
        f.pop_back();
    }, false, false},
    ElfBoundaryCase{"section_table_ends_at_file_end", [](std::string&, const ElfFields&) {}, true, true},
    ElfBoundaryCase{"section_table_cut_by_one", [](std::string& f, const ElfFields&) { f.pop_back(); }, false, false},
    ElfBoundaryCase{"names_index_past_table", [](std::string& f, const ElfFields& e) {
        set(f, e.shstrndx, get(f, e.shnum, 2), 2);
    }, false, false},
    // A name that starts inside the names table and runs past its end is
    // cut there: ".st" is no ".stab".
    ElfBoundaryCase{"name_runs_past_names_table", [](std::string& f, const ElfFields& e) {
        const std::size_t names = get(f, e.shoff, e.word) + get(f, e.shstrndx, 2) * e.sh;
        set(f, names + e.size, get(f, names + e.size, e.word) - 3, e.word);
    }, true, false},
    ElfBoundaryCase{"section_ends_at_file_end", [](std::string& f, const ElfFields& e) { stab_last(f, e, 3); }, true, true},
    ElfBoundaryCase{"section_one_past_file_end", [](std::string& f, const ElfFields& e) { stab_last(f, e, 4); }, true, false},
    ElfBoundaryCase{"empty_section_at_file_end", [](std::string& f, const ElfFields& e) {
        stab_last(f, e, 0);
        f.resize(f.size() - 3);
    }, true, true}));

class PeReader : public ImageReader {
protected:
    bool read_pe(const std::string& bytes, ImageInfo& info) { return read(read_pe_image, bytes, info); }
};

TEST_F(PeReader, FindsSectionsByExactNameWithLongNamesInBothWidths) {
    for (bool wide : {true, false}) {
        ImageInfo info;
        // ".stabstr" fills its eight bytes with no NUL; ".gnu_debuglink" is a long name.
        ASSERT_TRUE(read_pe(test::pe_image(0x400000, {{".stabx", "a"}, {".stabstr", "bb"}, {".stab", "ccc"},
                                                       {".gnu_debuglink", "dddd"}, {".stab.long", "e"},
                                                       {".gnu_debuglinkX", "x"}},
                                           wide),
                            info));
        EXPECT_EQ(info.image_base, 0x400000u);
        EXPECT_EQ(info.stab.size, 3u);
        EXPECT_EQ(info.stabstr.size, 2u);
        EXPECT_EQ(info.debuglink.size, 4u);
    }
    ImageInfo info;
    ASSERT_TRUE(read_pe(test::pe_image(0x140000000ull, {}, true), info));
    EXPECT_EQ(info.image_base, 0x140000000ull);
}

// A long name's offset in the string table takes up to seven digits after
// its "/", all the eight bytes of the name: "/1000001".
TEST_F(PeReader, LongNameAtASevenDigitOffset) {
    const std::string filler(999'996, 'n');  // after the table's size: 1,000,001 bytes
    ImageInfo info;
    ASSERT_TRUE(read_pe(test::pe_image(0x400000, {{filler, "a"}, {".gnu_debuglink", "dddd"}}, true), info));
    EXPECT_TRUE(info.debuglink.present);
    EXPECT_EQ(info.debuglink.size, 4u);
}

// Layouts that the PE/COFF format allows, whatever mingw-w64's linker
// writes: the signature anywhere e_lfanew points, fewer data directories,
// COFF symbols before the string table, raw data rounded up to the file
// alignment, and a virtual size past the raw data (zeros in memory, not in
// the file: the section's bytes in the file are the smaller of the two).
struct PeLayoutCase {
    const char* name;
    test::PeLayout layout;
};

void PrintTo(const PeLayoutCase& c, std::ostream* os) { *os << c.name; }

class PeLayouts : public PeReader, public ::testing::WithParamInterface<PeLayoutCase> {};

TEST_P(PeLayouts, FindsBaseAndSections) {
    for (bool wide : {true, false}) {
        const std::string f = test::pe_image(
            0x400000,
            {{".stabx", "a"}, {".stabstr", "bb"}, {".stab", "ccc"}, {".gnu_debuglink", "dddd"},
             {".gnu_debuglinkX", "x"}},
            wide, GetParam().layout);
        ImageInfo info;
        ASSERT_TRUE(read_pe(f, info));
        EXPECT_EQ(info.image_base, 0x400000u);
        EXPECT_EQ(f.substr(info.stab.offset, info.stab.size), "ccc");
        EXPECT_EQ(f.substr(info.stabstr.offset, info.stabstr.size), "bb");
        EXPECT_EQ(f.substr(info.debuglink.offset, info.debuglink.size), "dddd");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeLayouts, ::testing::Values(
    PeLayoutCase{"signature_after_dos_header", {0x40}},
    PeLayoutCase{"six_data_directories", {0x80, 6}},
    PeLayoutCase{"symbols_before_strings", {0x80, 16, 3}},
    PeLayoutCase{"raw_data_file_aligned", {0x80, 16, 0, 0x200}},
    PeLayoutCase{"virtual_size_past_raw_data", {0x80, 16, 0, 1, 0x100}},
    PeLayoutCase{"all_but_the_virtual_size", {0xF8, 2, 5, 0x200}}));

// A section with no bytes in the file (uninitialized data) is absent; one
// whose virtual size is not set (as in object files) has its raw size.
TEST_F(PeReader, SectionsByTheirRawData) {
    constexpr std::size_t stab_header = 0x80 + 24 + 240;
    std::string f = test::pe_image(0x400000, {{".stab", "ccc"}});
    set(f, stab_header + 20, 0, 4);
    ImageInfo info;
    ASSERT_TRUE(read_pe(f, info));
    EXPECT_FALSE(info.stab.present);
    f = test::pe_image(0x400000, {{".stab", "ccc"}});
    set(f, stab_header + 8, 0, 4);
    ASSERT_TRUE(read_pe(f, info));
    EXPECT_EQ(f.substr(info.stab.offset, info.stab.size), "ccc");
}

// Damage to a PE file: not an image, or sections left out; never a read
// outside the file.
TEST_F(PeReader, DamagedFiles) {
    const std::string good = test::pe_image(0x400000, {{".stab", "ccc"}, {".gnu_debuglink", "dddd"}});
    const auto damaged = [&](void (*damage)(std::string&)) {
        std::string f = good;
        damage(f);
        return f;
    };
    ImageInfo info;
    EXPECT_FALSE(read_pe(good.substr(0, 63), info));
    EXPECT_FALSE(read_pe(damaged([](std::string& f) { f[0x81] = 'X'; }), info));  // no signature
    EXPECT_FALSE(read_pe(damaged([](std::string& f) { f[0x3F] = '\x7F'; }), info));  // signature past the end
    EXPECT_FALSE(read_pe(damaged([](std::string& f) { f[0x98] = 0x07; f[0x99] = 0x01; }), info));  // unknown magic
    EXPECT_FALSE(read_pe(damaged([](std::string& f) { f[0x86] = '\xFF'; f[0x87] = '\xFF'; }), info));  // table past end
    // A section larger than the file, and a long name past the string table.
    ASSERT_TRUE(read_pe(damaged([](std::string& f) { f[0x188 + 8 + 3] = f[0x188 + 16 + 3] = 0x7F; }), info));
    EXPECT_FALSE(info.stab.present);
    ASSERT_TRUE(read_pe(damaged([](std::string& f) { f[0x1B0 + 1] = '9'; f[0x1B0 + 2] = '9'; f[0x1B0 + 3] = '9'; }), info));
    EXPECT_TRUE(info.stab.present);
    EXPECT_FALSE(info.debuglink.present);
}

// Every check of the PE reader against its limit, at the limit: what ends
// exactly at the file's end is read, one byte more is refused, and no read
// ever goes past the end (it would stop the program with code 100).
TEST_F(PeReader, ReadsUpToTheLimitAndNoFurther) {
    constexpr std::size_t optional_at = 0x80 + 24, table_at = optional_at + 240;
    const auto read_checked = [&](const std::string& f, ImageInfo& info) {
        const bool read = read_pe(f, info);
        EXPECT_EQ(InOutRes, 0);
        return read;
    };
    ImageInfo info;
    // The signature and file header, the optional header's fields: cut by one.
    std::string f = test::pe_image(0x400000, {});
    set(f, 0x3C, f.size() - 23, 4);
    EXPECT_FALSE(read_checked(f, info));
    EXPECT_FALSE(read_checked(test::pe_image(0x400000, {}).substr(0, optional_at + 31), info));
    f = test::pe_image(0x400000, {});
    set(f, 0x80 + 20, 31, 2);  // an optional header too short for the base
    EXPECT_FALSE(read_checked(f, info));
    // The section table ending at the file's end (a section without bytes,
    // no string table), then cut by one.
    f = test::pe_image(0x400000, {{".stab", ""}}).substr(0, table_at + 40);
    ASSERT_TRUE(read_checked(f, info));
    EXPECT_TRUE(info.stab.present);
    EXPECT_FALSE(read_checked(f.substr(0, f.size() - 1), info));
    // A section's bytes ending at the file's end, then one past it.
    f = test::pe_image(0x400000, {{".stab", "ccc"}});
    f.resize(f.size() - 4);  // no string table
    ASSERT_TRUE(read_checked(f, info));
    EXPECT_TRUE(info.stab.present);
    ASSERT_TRUE(read_checked(f.substr(0, f.size() - 1), info));
    EXPECT_FALSE(info.stab.present);
    // A long name ending at the file's end without its NUL is read up to
    // the end.
    f = test::pe_image(0x400000, {{".gnu_debuglink", "dddd"}});
    f.pop_back();
    ASSERT_TRUE(read_checked(f, info));
    EXPECT_TRUE(info.debuglink.present);
}

// The rules on their own, record by record.
TEST(StabScan, ExactHitKeepsEarlierLineAndIsReported) {
    StabScan scan(0x1010);
    scan.feed({0, N_FUN, 0, 0, 0x1000});
    scan.feed({0, N_SLINE, 0, 5, 0x4});
    EXPECT_FALSE(scan.exact_hit());
    scan.feed({0, N_SLINE, 0, 6, 0x10});
    EXPECT_TRUE(scan.exact_hit());
    EXPECT_EQ(scan.line.record.desc, 5);
}

}  // namespace
