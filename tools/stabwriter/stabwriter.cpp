// stabwriter: writes the stabs line table of the routines named on the
// command line, from the DWARF line rows of a linked image (ELF or PE).
//
//   stabwriter [--copy=COPY_OUT] IMAGE SOURCE STAB_OUT STABSTR_OUT ROUTINE...
//   stabwriter --dwarf-lines IMAGE SYMBOL...
//
// With --copy it also writes the contents of the image's .lines section,
// loaded room for a copy of the table that strip tools keep: the two
// sections one after the other, then zeros. A table that does not fit
// leaves the copy empty, with a warning.
// ROUTINE is SYMBOL=STABNAME:LINE,LINE,... with the routine's linkage name,
// its name in the table (e.g. main:F2) and the source lines of its
// statements. SOURCE is the source's path as the image's DWARF gives it, its
// directory entry and name (from the source tree where the build maps its
// directories away, as ours does); it becomes the table's directory and file
// records. Each line's record stands at the lowest address where a DWARF
// row of SOURCE marks the start of a statement of that line within the
// routine; rows.cpp has the rules for statements without such a row, and
// for the order of records that stand at one address. Routines must be
// whole (one address range), follow each other in the image, in the order
// given, with no other function between.
//
// --dwarf-lines prints what DWARF says of each routine's code, for the test
// that holds the table's lookup against it: "routine SYMBOL LOW HIGH", then
// "ADDRESS LINE" wherever the line it names changes (hexadecimal addresses;
// line 0 for code of no line).
#include <llvm/DebugInfo/DWARF/DWARFCompileUnit.h>
#include <llvm/DebugInfo/DWARF/DWARFContext.h>
#include <llvm/Object/ObjectFile.h>
#include <llvm/Support/Format.h>
#include <llvm/Support/Path.h>
#include <llvm/Support/raw_ostream.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rows.h"
#include "stab_table.h"

namespace {

using rows::fail;
using rows::Routine;

Routine parse_routine(const std::string& arg) {
    Routine r;
    const auto eq = arg.find('=');
    const auto colon = arg.rfind(':');
    if (eq == std::string::npos || colon == std::string::npos || colon < eq)
        fail("bad routine argument '" + arg + "': expected SYMBOL=STABNAME:LINE,...");
    r.symbol = arg.substr(0, eq);
    r.stab_name = arg.substr(eq + 1, colon - eq - 1);
    std::istringstream lines(arg.substr(colon + 1));
    for (std::string n; std::getline(lines, n, ',');) {
        if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
            fail("bad routine argument '" + arg + "': '" + n + "' is no line number");
        const unsigned long line = std::stoul(n);
        // A line record holds its line in 16 bits.
        if (line == 0 || line > 65535)
            fail("routine " + r.symbol + ": line " + n + " lies outside 1 to 65535, the lines a record can hold");
        r.lines.push_back(static_cast<unsigned>(line));
    }
    if (r.lines.empty()) fail("routine " + r.symbol + " lists no lines");
    return r;
}

// "_name" is how i386 COFF spells a C++ linkage name.
bool same_symbol(std::string_view name, std::string_view wanted) {
    return name == wanted || (name.starts_with('_') && name.substr(1) == wanted);
}

// A path without "." and "x/.." steps ("./dialogue/x.cpp" is "dialogue/x.cpp").
std::string plain_path(llvm::StringRef path) {
    llvm::SmallString<128> p(path);
    llvm::sys::path::remove_dots(p, true);
    return std::string(p.str());
}

// A row's source: its directory entry and name, without the compilation
// directory. A build that maps its directories away names a source from the
// source tree ("./dialogue/x.cpp") and the compilation directory from the
// build tree ("." or "./tests"); joined, they would name no file.
std::string path_of_row(const llvm::DWARFDebugLine::LineTable& table, llvm::DWARFUnit& unit,
                        std::uint64_t file) {
    std::string path;
    table.getFileNameByIndex(file, unit.getCompilationDir(),
                             llvm::DILineInfoSpecifier::FileLineInfoKind::RelativeFilePath, path);
    return plain_path(path);
}

void find_routines(llvm::DWARFContext& dwarf, const std::string& source, std::vector<Routine>& routines) {
    for (const auto& unit : dwarf.compile_units()) {
        for (const auto& entry : unit->dies()) {
            const llvm::DWARFDie die(unit.get(), &entry);
            if (die.getTag() != llvm::dwarf::DW_TAG_subprogram) continue;
            const char* name = die.getLinkageName();
            if (!name) continue;
            for (Routine& r : routines) {
                if (!same_symbol(name, r.symbol)) continue;
                std::uint64_t low, high, section;
                if (die.getLowAndHighPC(low, high, section)) {
                    r.low = low;
                    r.high = high;
                } else if (auto ranges = die.getAddressRanges()) {
                    r.ranges = ranges->size();
                } else {
                    llvm::consumeError(ranges.takeError());
                }
            }
        }
        const auto* table = dwarf.getLineTableForUnit(unit.get());
        if (!table) continue;
        for (const auto& row : table->Rows) {
            if (row.EndSequence) continue;
            const std::uint64_t at = row.Address.Address;
            for (Routine& r : routines) {
                if (at < r.low || at >= r.high) continue;
                if (path_of_row(*table, *unit, row.File) != source) continue;
                if (!r.last_row || at > *r.last_row) r.last_row = at;
                // A statement begins at its first row marked as a statement's
                // start: other rows of its line may lie earlier, where the
                // compiler moved an instruction of it into the statement
                // before. A line with no row so marked begins at one of its
                // other rows (place_rowless_lines).
                for (unsigned line : r.lines) {
                    if (row.Line != line) continue;
                    if (!row.IsStmt) {
                        r.unmarked_rows[line].insert(at);
                        continue;
                    }
                    auto [it, fresh] = r.line_start.try_emplace(line, at);
                    if (!fresh && at < it->second) it->second = at;
                }
            }
        }
    }
}

// The line DWARF names at an address of the routine's own source: through
// any inlined calls, the line of the outermost one.
unsigned named_line(llvm::DWARFContext& dwarf, std::uint64_t at) {
    const llvm::DIInliningInfo frames =
        dwarf.getInliningInfoForAddress({at, llvm::object::SectionedAddress::UndefSection});
    const std::uint32_t count = frames.getNumberOfFrames();
    return count ? frames.getFrame(count - 1).Line : 0;
}

void check(std::vector<Routine>& routines, llvm::DWARFContext& dwarf, const llvm::object::ObjectFile& image) {
    for (Routine& r : routines) {
        if (r.ranges > 1)
            fail("routine " + r.symbol + " is split into " + std::to_string(r.ranges) +
                 " address ranges (hot and cold parts); compile its source with -fno-reorder-blocks-and-partition");
        if (r.high <= r.low) fail("routine " + r.symbol + " not found in the image's DWARF");
        rows::place_rowless_lines(r);
        for (const auto& [line, start] : r.line_start) r.named_at.emplace(start, named_line(dwarf, start));
        std::uint64_t previous = r.low;
        for (unsigned line : r.lines) {
            const std::uint64_t start = r.line_start.at(line);
            if (start < previous)
                fail("line " + std::to_string(line) + " of " + r.symbol + " starts before the line listed before it");
            previous = start;
        }
    }
    for (std::size_t i = 1; i < routines.size(); ++i)
        if (routines[i].low < routines[i - 1].high)
            fail("routine " + routines[i].symbol + " does not follow " + routines[i - 1].symbol);
    // Nothing else may stand between the covered routines.
    const std::uint64_t first = routines.front().low, last = routines.back().high;
    for (const auto& symbol : image.symbols()) {
        auto type = symbol.getType();
        auto address = symbol.getAddress();
        auto name = symbol.getName();
        if (!type || !address || !name) {
            llvm::consumeError(type.takeError());
            llvm::consumeError(address.takeError());
            llvm::consumeError(name.takeError());
            continue;
        }
        if (*type != llvm::object::SymbolRef::ST_Function || *address <= first || *address >= last) continue;
        bool ours = false;
        for (const Routine& r : routines) ours = ours || same_symbol(*name, r.symbol);
        if (!ours) fail("function " + name->str() + " lies between the covered routines");
    }
}

std::uint32_t value32(std::uint64_t v) {
    if (v > 0xFFFFFFFFu) fail("address beyond 32 bits: the line table cannot hold it");
    return static_cast<std::uint32_t>(v);
}

stabs::Table build(const std::vector<Routine>& routines, const std::string& source) {
    const auto slash = source.find_last_of('/');
    // An empty directory record would end the table at once.
    const std::string directory = slash == std::string::npos ? "./" : source.substr(0, slash + 1);
    const std::string file = source.substr(slash + 1);
    stabs::Table t;
    t.add(stabs::N_SO, directory, 0, value32(routines.front().low));
    t.add(stabs::N_SO, file, 0, value32(routines.front().low));
    for (const Routine& r : routines) {
        t.add(stabs::N_FUN, r.stab_name, 0, value32(r.low));
        t.add(stabs::N_SOL, file, 0, value32(r.low));
        for (unsigned line : rows::record_order(r))
            t.add(stabs::N_SLINE, "", static_cast<std::uint16_t>(line),
                  value32(r.line_start.at(line) - r.low));
    }
    t.add(stabs::N_SO, "", 0, value32(routines.back().high));
    return t;
}

// The copy of the table for the image's .lines section, as long as it is.
std::string table_copy(const llvm::object::ObjectFile& image, const std::string& stab, const std::string& stabstr,
                       const std::string& image_path) {
    for (const auto& section : image.sections()) {
        auto name = section.getName();
        if (!name) {
            llvm::consumeError(name.takeError());
            continue;
        }
        if (*name != ".lines") continue;
        const std::uint64_t room = section.getSize();
        if (stab.size() + stabstr.size() > room) {
            llvm::errs() << "stabwriter: " << image_path << ": warning: the line table (" << stab.size() + stabstr.size()
                         << " bytes) does not fit in .lines (" << room
                         << " bytes); stripped, the program names its lines only from a debug file\n";
            return std::string(room, '\0');
        }
        return stab + stabstr + std::string(room - stab.size() - stabstr.size(), '\0');
    }
    fail("the image has no .lines section for the table's copy");
}

void print_dwarf_lines(llvm::DWARFContext& dwarf, const std::vector<Routine>& routines) {
    for (const Routine& r : routines) {
        if (r.high <= r.low) fail("routine " + r.symbol + " not found in the image's DWARF");
        llvm::outs() << "routine " << r.symbol << " " << llvm::format_hex_no_prefix(r.low, 1) << " "
                     << llvm::format_hex_no_prefix(r.high, 1) << "\n";
        std::optional<unsigned> previous;
        for (std::uint64_t at = r.low; at < r.high; ++at) {
            const unsigned line = named_line(dwarf, at);
            if (previous != line) llvm::outs() << llvm::format_hex_no_prefix(at, 1) << " " << line << "\n";
            previous = line;
        }
    }
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path);
}

int dwarf_lines(int argc, char** argv) {
    if (argc < 4) {
        llvm::errs() << "usage: stabwriter --dwarf-lines IMAGE SYMBOL...\n";
        return 2;
    }
    try {
        std::vector<Routine> routines;
        for (int i = 3; i < argc; ++i) routines.emplace_back().symbol = argv[i];
        auto image = llvm::object::ObjectFile::createObjectFile(argv[2]);
        if (!image) fail(std::string("cannot read ") + argv[2] + ": " + llvm::toString(image.takeError()));
        auto dwarf = llvm::DWARFContext::create(*image->getBinary());
        find_routines(*dwarf, "", routines);
        print_dwarf_lines(*dwarf, routines);
    } catch (const std::exception& e) {
        llvm::errs() << "stabwriter: " << argv[2] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--dwarf-lines") return dwarf_lines(argc, argv);
    std::string copy_path;
    if (argc > 1 && std::string_view(argv[1]).starts_with("--copy=")) {
        copy_path = argv[1] + 7;
        --argc;
        ++argv;
    }
    if (argc < 6) {
        llvm::errs() << "usage: stabwriter [--copy=COPY_OUT] IMAGE SOURCE STAB_OUT STABSTR_OUT SYMBOL=STABNAME:LINE,...\n";
        return 2;
    }
    try {
        // Compared with the rows' sources, which are made plain alike.
        const std::string image_path = argv[1], source = plain_path(argv[2]);
        std::vector<Routine> routines;
        for (int i = 5; i < argc; ++i) routines.push_back(parse_routine(argv[i]));

        auto image = llvm::object::ObjectFile::createObjectFile(image_path);
        if (!image) fail("cannot read " + image_path + ": " + llvm::toString(image.takeError()));
        auto dwarf = llvm::DWARFContext::create(*image->getBinary());
        find_routines(*dwarf, source, routines);
        check(routines, *dwarf, *image->getBinary());
        const stabs::Table table = build(routines, source);
        const std::string stab = table.stab(!image->getBinary()->isLittleEndian()), stabstr = table.stabstr();
        write_file(argv[3], stab);
        write_file(argv[4], stabstr);
        if (!copy_path.empty()) write_file(copy_path, table_copy(*image->getBinary(), stab, stabstr, image_path));
    } catch (const std::exception& e) {
        llvm::errs() << "stabwriter: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
