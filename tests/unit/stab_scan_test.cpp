// The lookup's rules on their own, record by record.
#include <gtest/gtest.h>

#include "runtime/stab_scan.h"

namespace {

using namespace sys;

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
