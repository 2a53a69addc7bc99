#include "runtime/startup.h"

#include <iterator>

#include "console/io_result.h"
#include "console/std_streams.h"
#include "runtime/line_table.h"

namespace sys {
namespace {

struct Unit {
    void (*initialize)();
    void (*finalize)();  // may be absent
};

void init_base() {
    SysInitStdIO();
    InOutRes = 0;
    Errno = 0;
}

constexpr Unit units[] = {
    {init_base, nullptr},
    {InitLineTable, FinalizeLineTable},
};

int units_started = 0;

}  // namespace

void InitializeUnits() {
    for (int i = 0; i < static_cast<int>(std::size(units)); ++i) {
        units[i].initialize();
        units_started = i + 1;
    }
}

void FinalizeUnits() {
    // Counted down before the step runs, so a stop inside a step, which
    // enters the exit sequence again, never repeats it.
    while (units_started > 0) {
        const Unit& u = units[--units_started];
        if (u.finalize) u.finalize();
    }
}

}  // namespace sys
