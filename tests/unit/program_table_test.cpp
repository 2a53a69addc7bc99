// The lookup on the built program's own table: the return point of every
// check in main names the statement that the check belongs to, also for the
// last check of a statement, whose return point is the next statement's start.
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "runtime/image.h"
#include "../shared/return_points.h"

namespace {

TEST(ProgramTable, EveryCheckInMainNamesItsStatement) {
    test::reset_process();
    sys::InitializeUnits();
    std::ifstream in(SOMMA_EXE, std::ios::binary);
    auto& fake = test::fake::state();
    fake.files["/somma"] = std::string(std::istreambuf_iterator<char>(in), {});
    // Not position-independent: loaded where its headers ask.
    platform::Handle h = 0;
    std::uint64_t size = 0;
    sys::ImageInfo image;
    ASSERT_TRUE(platform::open_file("/somma", h) && platform::file_size(h, size) &&
                sys::read_native_image(h, size, image));
    platform::close_file(h);
    const auto base = static_cast<std::uintptr_t>(image.image_base);
    fake.modules = {{base, base + 0x40000000, base, "/somma"}};

    std::ifstream listing(SOMMA_DISASSEMBLY);
    const auto points = test::check_return_points(listing);
    const auto& statement_of_check = test::statement_of_check;
    ASSERT_EQ(points.size(), statement_of_check.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        sys::ShortString function, source;
        std::int32_t line = 0;
        ASSERT_TRUE(sys::GetLineInfo(points[i], function, source, line));
        EXPECT_EQ(function.view(), "main");
        EXPECT_EQ(source.view(), "somma.cpp");
        EXPECT_EQ(line, statement_of_check[i]) << "check " << i << " at " << std::hex << points[i];
    }
}

}  // namespace
