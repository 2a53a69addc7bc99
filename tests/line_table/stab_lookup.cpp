// The program's own lookup, run on any image with a line table: one location
// line per address, as a report would print it. The image is read through the
// fake backend, as a module loaded at the base it asks for.
//
//   stab_lookup IMAGE BASE ADDRESS...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/fake/fake_platform.h"
#include "runtime/line_table.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: stab_lookup IMAGE BASE ADDRESS...\n", stderr);
        return 2;
    }
    std::ifstream image(argv[1], std::ios::binary);
    if (!image) {
        std::fprintf(stderr, "stab_lookup: cannot read %s\n", argv[1]);
        return 1;
    }
    auto& fake = platform::fake::state();
    fake.files["/image"] = std::string(std::istreambuf_iterator<char>(image), {});
    const auto base = static_cast<std::uintptr_t>(std::stoull(argv[2], nullptr, 0));
    fake.modules = {{base, base + 0x40000000, base, "/image"}};
    sys::InitializeUnits();
    for (int i = 3; i < argc; ++i) {
        const sys::ShortString line = sys::StabBackTraceStr(std::stoull(argv[i], nullptr, 0));
        std::printf("%.*s\n", static_cast<int>(line.view().size()), line.view().data());
    }
    return 0;
}
