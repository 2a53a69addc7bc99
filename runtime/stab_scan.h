// The record rules of the line-table lookup: which function, source file and
// line a stabs table gives for one address.
#pragma once

#include <cstdint>

namespace sys {

struct StabRecord {
    std::uint32_t strx;  // offset of the text in .stabstr
    std::uint8_t type;
    std::uint8_t other;
    std::uint16_t desc;  // a line record's source line
    std::uint32_t value;
};

inline constexpr std::uint8_t N_FUN = 36, N_SLINE = 68, N_DSLINE = 70, N_BSLINE = 72, N_SO = 100,
                              N_SOL = 132;

class StabScan {
public:
    // `address` as it would be at the image's preferred base.
    explicit StabScan(std::uint32_t address) : address_(address) {}

    // Applies one record, in file order.
    void feed(StabRecord r);
    bool exact_hit() const { return exact_hit_; }

    struct Chosen {
        bool present = false;
        StabRecord record{};  // a text line record's value already made absolute
        std::uint32_t value() const { return present ? record.value : 0; }
        std::uint8_t type() const { return present ? record.type : 0; }
    };
    Chosen line, function, file, directory;

private:
    std::uint32_t address_;
    Chosen function_met_last_;
    bool exact_hit_ = false;
};

}  // namespace sys
