/*
 * Plays the operating system from one in-memory State, so that a test can script input, inspect
 * output and make a chosen call fail. The test resets the state, fills it in and then runs code
 * that calls the platform functions. Reads on handles in open_files come from stored contents,
 * other reads from the script. Opens, reads, writes and seeks go through faulted, which numbers
 * them by the length of its log. A test that expects the process to end must set on_exit first.
 */
#include "platform/fake/fake_platform.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace fake {

State& state() {
    static State s;
    return s;
}

// Assigns into the same object, so references obtained from state() stay valid, but everything
// scripted before is lost.
void reset() { state() = State{}; }

// Logs a call; true when it is the one to fail.
bool faulted(char kind) {
    State& s = state();
    s.io_log.push_back(kind);
    // The call is logged before the comparison, so numbering starts at 1 and a fault_at of 0 never
    // matches.
    return s.io_log.size() == s.fault_at;
}

bool fail_with(std::uint32_t error) {
    state().last_error = error != 0 ? error : win_error::gen_failure;
    return false;
}

std::string taken_by(Handle h) {
    std::string all;
    for (const Write& w : state().writes)
        if (w.handle == h) all += w.taken;
    return all;
}

}  // namespace fake

Handle get_std_handle(StdHandle which) {
    // Maps -10, -11 and -12 to indices 0, 1 and 2, the order of std_handles.
    return fake::state().std_handles[-10 - static_cast<int>(which)];
}

bool read_file(Handle h, void* buffer, std::uint32_t count, std::uint32_t& done) {
    auto& s = fake::state();
    done = 0;
    if (fake::faulted('r')) {
        if (s.fault_error != 0) return fake::fail_with(s.fault_error);
        // Asks for half instead of failing; a count of 1 becomes 0, which looks like end of input.
        count /= 2;
    }
    // File reads neither use up the script nor appear in read_calls.
    if (const auto f = s.open_files.find(h); f != s.open_files.end()) {
        const std::string& bytes = s.files[f->second.path];
        // A position past the end is clamped, so such a read delivers 0 bytes and succeeds.
        const std::uint64_t at = std::min<std::uint64_t>(f->second.position, bytes.size());
        done = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, bytes.size() - at));
        std::memcpy(buffer, bytes.data() + at, done);
        f->second.position = at + done;
        return true;
    }
    s.read_calls.push_back(h);
    if (s.reads.empty()) return true;
    fake::Read r = std::move(s.reads.front());
    s.reads.pop_front();
    // The entry is already off the queue, so a scripted error strikes once and the next read goes
    // on with the following entry.
    if (r.error != 0) {
        s.last_error = r.error;
        return false;
    }
    // A ten-byte entry read with a count of 4 arrives as 4, 4 and 2 bytes.
    if (r.bytes.size() > count) {  // the rest waits for the next call
        s.reads.push_front({r.bytes.substr(count)});
        r.bytes.resize(count);
    }
    std::memcpy(buffer, r.bytes.data(), r.bytes.size());
    done = static_cast<std::uint32_t>(r.bytes.size());
    return true;
}

bool write_file(Handle h, const void* bytes, std::uint32_t count, std::uint32_t& done) {
    auto& s = fake::state();
    fake::WriteReply reply;
    if (!s.write_replies.empty()) {
        reply = s.write_replies.front();
        s.write_replies.pop_front();
    }
    // The scripted reply has been taken from the queue by now, so an injected fault uses it up as
    // well.
    if (fake::faulted('w')) reply = s.fault_error != 0 ? fake::WriteReply{0, s.fault_error} : fake::WriteReply{count / 2, 0};
    const std::string offered(static_cast<const char*>(bytes), count);
    if (reply.error != 0) {
        // The failed attempt is recorded with nothing taken, so taken_by gains no bytes from it.
        s.writes.push_back({h, offered, ""});
        s.last_error = reply.error;
        done = 0;
        return false;
    }
    done = reply.accept < count ? reply.accept : count;
    s.writes.push_back({h, offered, offered.substr(0, done)});
    return true;
}

std::uint32_t last_error() { return fake::state().last_error; }

bool is_console(Handle h) { return fake::state().consoles.count(h) != 0; }

std::uint32_t console_output_code_page() { return fake::state().code_page; }

void prepare_process() {}

void exit_process(std::uint32_t status) {
    auto& s = fake::state();
    // Stored before the jump, because control does not come back here.
    s.exit_status = status;
    if (!s.on_exit) std::abort();  // a test that did not expect the program to end
#if defined(__SANITIZE_ADDRESS__)
    __asan_handle_no_return();  // the frames jumped over leave no poisoned stack behind
#endif
    FAKE_EXIT_LONGJMP(*s.on_exit);
}

}  // namespace platform

namespace platform {

bool module_of(std::uintptr_t address, std::uintptr_t& base, char* path, std::size_t capacity) {
    for (const fake::Module& m : fake::state().modules) {
        if (address < m.start || address >= m.end) continue;
        // The extra byte is the terminating zero. base is left untouched on failure.
        if (m.path.size() + 1 > capacity) return false;
        base = m.base;
        std::memcpy(path, m.path.c_str(), m.path.size() + 1);
        return true;
    }
    return false;
}

bool executable_path(char* path, std::size_t capacity) {
    const std::string& p = fake::state().executable;
    if (p.empty() || p.size() + 1 > capacity) return false;
    std::memcpy(path, p.c_str(), p.size() + 1);
    return true;
}

bool open_file(const char* path, Handle& h) {
    auto& s = fake::state();
    // Recorded before the checks, so failed opens are listed too.
    s.opened.push_back(path);
    if (fake::faulted('o')) return fake::fail_with(s.fault_error);
    // count only looks; indexing with [] would create the missing file.
    if (s.files.count(path) == 0) {
        s.last_error = win_error::file_not_found;
        return false;
    }
    // Numbers are not reused before a reset, so a read on a closed handle finds no file and falls
    // through to the script.
    h = s.next_file++;
    s.open_files[h] = {path};
    return true;
}

bool open_module_file(const char* path, Handle& h) { return open_file(path, h); }

bool seek_file(Handle h, std::uint32_t offset) {
    auto& s = fake::state();
    if (fake::faulted('s')) return fake::fail_with(s.fault_error);
    // at throws for a handle that is not open. An offset past the end is accepted here and clamped
    // by read_file.
    s.open_files.at(h).position = offset;
    return true;
}

bool file_size(Handle h, std::uint64_t& size) {
    auto& s = fake::state();
    // Not logged, so asking for a size does not shift the call that fault_at selects.
    size = s.files.at(s.open_files.at(h).path).size();
    return true;
}

void close_file(Handle h) { fake::state().open_files.erase(h); }

std::size_t directory_length(const char* path) {
    const char* slash = std::strrchr(path, '/');
    // The length includes the slash, so a file name can follow directly: "/bin/prog" gives 5.
    return slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
}

bool is_absolute_path(const char* path) { return path[0] == '/'; }

const char* debug_directory() { return "/usr/lib/debug"; }

}  // namespace platform
