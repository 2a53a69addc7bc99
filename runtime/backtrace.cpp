#include "runtime/backtrace.h"

#include "console/std_streams.h"
#include "console/write.h"
#include "frame_record.h"

namespace sys {
namespace {

bool walk_running = false;

// No frame of this program comes near this size; a link further away is
// taken for a broken chain, like one that does not lead upwards.
constexpr FrameAddr max_frame_size = 1 << 20;

bool plausible_link(FrameAddr frame, FrameAddr link) {
    return link % alignof(FrameAddr) == 0 && link - frame <= max_frame_size;
}

}  // namespace

BackTraceStrProc BackTraceStrFunc = SysBackTraceStr;

ShortString HexStr(CodeAddr address) {
    static constexpr char digits[] = "0123456789ABCDEF";
    ShortString s;
    for (int shift = 28; shift >= 0; shift -= 4) s.push_back(digits[(address >> shift) & 0xF]);
    return s;
}

ShortString SysBackTraceStr(CodeAddr address) {
    ShortString s("  $");
    s.append(HexStr(address).view());
    return s;
}

FrameAddr get_caller_frame(FrameAddr frame) {
    return frame ? reinterpret_cast<const FrameAddr*>(frame)[platform::frame::caller_frame_slot] : 0;
}

CodeAddr get_caller_addr(FrameAddr frame) {
    if (!frame) return 0;
    // Back-chain machines keep it in the caller's frame: read only through
    // a link that the walk would follow, so a broken one reads nothing.
    FrameAddr holder = frame;
    if constexpr (platform::frame::return_address_in_caller_frame) {
        holder = get_caller_frame(frame);
        if (!plausible_link(frame, holder)) return 0;
    }
    return reinterpret_cast<const CodeAddr*>(holder)[platform::frame::return_address_slot];
}

__attribute__((noinline)) void Dump_Stack(TextRec& t, FrameAddr frame) {
    FrameAddr previous = frame - 1;  // a null frame wraps above everything: no line
    unsigned count = 0;
    const bool device = do_isdevice(t.OsHandle);
    walk_running = true;
    while (frame > previous) {
        const CodeAddr address = get_caller_addr(frame);
        const FrameAddr link = get_caller_frame(frame);
        if (address == 0) break;
        write_text_shortstr(0, t, BackTraceStrFunc(address));
        writeln_end(t);
        if (link == 0) break;
        ++count;
        if ((count > max_frame_dump && device) || count > 256) break;
        if (!plausible_link(frame, link)) break;
        previous = frame;
        frame = link;
    }
    walk_running = false;
}

bool frame_walk_running() { return walk_running; }

void end_frame_walk() { walk_running = false; }

}  // namespace sys
