// Reading numbers and ending lines on arbitrary input cut into arbitrary
// refills, with the stream's invariants checked after every operation.
//
// Input: one byte of operations (bit k set: the k-th operation reads a
// number, clear: it ends a line); refill sizes, one byte each (0 counts as 1,
// 255 as 256), ended by a 0xFF byte; then the bytes that the handle delivers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/io_result.h"
#include "console/read.h"
#include "console/std_streams.h"
#include "platform/fake/fake_platform.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

std::size_t still_at_handle() {
    std::size_t n = 0;
    for (const auto& r : platform::fake::state().reads) n += r.bytes.size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return -1;
    const std::uint8_t ops = data[0];
    std::size_t at = 1;
    std::vector<std::size_t> sizes;
    for (; at < size && data[at] != 0xFF; ++at) sizes.push_back(data[at] == 0xFE ? 256 : std::max<std::size_t>(1, data[at]));
    if (at < size) ++at;
    const std::string input(reinterpret_cast<const char*>(data) + at, size - at);

    platform::fake::reset();
    for (std::size_t given = 0, i = 0; given < input.size(); ++i) {
        const std::size_t n = std::min(sizes.empty() ? 256 : sizes[i % sizes.size()], input.size() - given);
        platform::fake::state().reads.push_back({input.substr(given, n)});
        given += n;
    }
    const std::size_t end_mark = input.find('\x1a');

    sys::InOutRes = 0;
    sys::TextRec t;
    sys::OpenStdIO(t, sys::ModeInput, 0);
    for (int op = 0; op < 8; ++op) {
        if (ops & (1 << op)) {
            std::int32_t v = -1;
            sys::read_text_sint(t, v);
            check(sys::InOutRes == 0 || (sys::InOutRes == sys::InvalidNumber && v == 0));
            sys::InOutRes = 0;
        } else {
            sys::readln_end(t);
            check(sys::InOutRes == 0);
        }
        // The position within the filled part, the filled part within the buffer.
        check(t.BufferSize == 256 && t.BufferEnd >= 0 && t.BufferEnd <= t.BufferSize);
        check(t.BufferPos >= 0 && t.BufferPos <= t.BufferEnd);
        // Every refill asks for a whole buffer.
        const std::size_t delivered = input.size() - still_at_handle();
        const std::size_t consumed = delivered - static_cast<std::size_t>(t.BufferEnd - t.BufferPos);
        // The end mark is never consumed: once reached, it stays in place.
        if (end_mark != std::string::npos) check(consumed <= end_mark);
    }
    return 0;
}
