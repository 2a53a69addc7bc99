#include "runtime/stab_scan.h"

namespace sys {

void StabScan::feed(StabRecord r) {
    const std::uint32_t a = address_;
    switch (r.type) {
    case N_SLINE:
        r.value += function_met_last_.value();
        [[fallthrough]];
    case N_DSLINE:
    case N_BSLINE:
        // The highest line start strictly below the address: a return address
        // names the statement that made the call.
        if (r.value <= a && r.value > line.value()) {
            if (r.value == a)
                exact_hit_ = true;
            else
                line = {true, r};
        }
        break;
    case N_FUN:
        function_met_last_ = {true, r};
        if (r.value <= a && r.value > function.value()) {
            function = {true, r};
            line = {};
        }
        break;
    case N_SO:
    case N_SOL:
        if (r.value <= a && r.value >= file.value()) {
            // A directory and its file name come as a pair at one address.
            if (r.value == file.value() && r.type == file.type())
                directory = file;
            else
                directory = {};
            file = {true, r};
            line = {};
            if (r.type == N_SO) {
                function = {};
                function_met_last_ = {};
            }
        }
        break;
    default: break;
    }
}

}  // namespace sys
