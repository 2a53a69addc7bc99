// The table in a separate debug file: found by the debug link or the build
// ID, checked by its CRC, and where it is looked for.
#include <cstring>
#include <string>
#include <vector>

#include "line_table_fixture.h"

namespace {

using namespace line_table_test;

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

}  // namespace
