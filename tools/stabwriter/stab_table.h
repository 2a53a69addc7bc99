// The stabs line table: 12-byte records and their string section.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace stabs {

enum Type : std::uint8_t { N_FUN = 36, N_SLINE = 68, N_SO = 100, N_SOL = 132 };

struct Record {
    std::uint32_t strx;
    std::uint8_t type;
    std::uint8_t other;
    std::uint16_t desc;
    std::uint32_t value;
};

class Table {
public:
    Table();
    void add(Type type, const std::string& text, std::uint16_t desc, std::uint32_t value);
    // The two sections, the header record first: its description is the
    // number of records after it, its value the size of the string section,
    // which starts with a NUL byte. The records' fields are in the byte
    // order of the image they go into.
    std::string stab(bool big_endian) const;
    std::string stabstr() const { return strings_; }

private:
    std::uint32_t intern(const std::string& text);
    std::vector<Record> records_;
    std::string strings_;
    std::map<std::string, std::uint32_t> offsets_;
};

}  // namespace stabs
