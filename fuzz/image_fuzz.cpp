// Both image readers and the line-table lookup on arbitrary file contents.
// Every offset is checked before use: a read past the file, which would stop
// the program with code 100, or past a buffer, is a finding.
#include <cstdint>
#include <string>

#include "console/text_rec.h"
#include "platform/fake/fake_platform.h"
#include "runtime/image.h"
#include "runtime/line_table.h"
#include "runtime/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::fake::reset();
    auto& fake = platform::fake::state();
    const std::string file(reinterpret_cast<const char*>(data), size);
    fake.files["/bin/prog"] = file;
    fake.modules = {{0, UINTPTR_MAX, 0x400000, "/bin/prog"}};

    for (auto* read_image : {sys::read_elf_image, sys::read_pe_image}) {
        platform::Handle h;
        platform::open_file("/bin/prog", h);
        sys::ImageInfo info;
        if (read_image(h, size, info)) {
            for (const sys::FileSection* s : {&info.stab, &info.stabstr, &info.debuglink, &info.lines, &info.build_id})
                if (s->present && !sys::within(s->offset, s->size, size)) __builtin_trap();
        }
        platform::close_file(h);
    }

    // The lookup, for an address taken from the input.
    sys::ResetUnits();
    std::uint32_t address = 0x401000;
    for (std::size_t i = 0; i < 4 && i < size; ++i) address ^= static_cast<std::uint32_t>(data[size - 1 - i]) << (8 * i);
    sys::ShortString function, source;
    std::int32_t line;
    sys::GetLineInfo(address, function, source, line);
    sys::CloseStabs();
    return 0;
}
