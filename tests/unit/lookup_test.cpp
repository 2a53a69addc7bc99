// The line-table lookup on a program file: location lines, the base it
// follows, when it opens the file and when it gives up, damaged files, and
// the table's loaded copy.
#include <cstring>
#include <string>
#include <vector>

#include "console/io_result.h"
#include "line_table_fixture.h"

namespace {

using namespace line_table_test;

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

}  // namespace
