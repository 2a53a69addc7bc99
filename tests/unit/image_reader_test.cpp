// The ELF and PE readers on their own: sections by exact name, the image
// base, and every limit of the file.
#include <cstring>
#include <string>
#include <vector>

#include "console/io_result.h"
#include "line_table_fixture.h"

namespace {

using namespace line_table_test;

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

}  // namespace
