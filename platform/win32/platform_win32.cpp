// Win32 backend of the platform layer: the Windows calls themselves, all of
// them from KERNEL32.dll, with no C runtime between.
#include "platform/platform.h"

#include <windows.h>

namespace platform {
namespace {

DWORD g_last_error = 0;

HANDLE handle_of(Handle h) { return reinterpret_cast<HANDLE>(h); }

bool failed() {
    g_last_error = GetLastError();
    return false;
}

}  // namespace

Handle get_std_handle(StdHandle which) {
    return reinterpret_cast<Handle>(GetStdHandle(static_cast<DWORD>(static_cast<std::int32_t>(which))));
}

bool read_file(Handle h, void* buffer, std::uint32_t count, std::uint32_t& done) {
    DWORD n = 0;
    const BOOL ok = ReadFile(handle_of(h), buffer, count, &n, nullptr);
    done = n;
    return ok ? true : failed();
}

bool write_file(Handle h, const void* bytes, std::uint32_t count, std::uint32_t& done) {
    DWORD n = 0;
    const BOOL ok = WriteFile(handle_of(h), bytes, count, &n, nullptr);
    done = n;
    return ok ? true : failed();
}

std::uint32_t last_error() { return g_last_error; }

bool is_console(Handle h) {
    DWORD mode;
    return GetConsoleMode(handle_of(h), &mode) != 0;
}

std::uint32_t console_output_code_page() { return GetConsoleOutputCP(); }

void prepare_process() {}

void exit_process(std::uint32_t status) { ExitProcess(status); }

bool module_of(std::uintptr_t address, std::uintptr_t& base, char* path, std::size_t capacity) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof info) == 0 || !info.AllocationBase)
        return false;
    const DWORD n = GetModuleFileNameA(static_cast<HMODULE>(info.AllocationBase), path, static_cast<DWORD>(capacity));
    if (n == 0 || n >= capacity) return false;  // none, or cut short
    base = reinterpret_cast<std::uintptr_t>(info.AllocationBase);
    return true;
}

bool executable_path(char* path, std::size_t capacity) {
    const DWORD n = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(capacity));
    return n != 0 && n < capacity;
}

bool open_file(const char* path, Handle& h) {
    const HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return failed();
    h = reinterpret_cast<Handle>(f);
    return true;
}

// A loaded module's file cannot be deleted, so its path still leads to it.
bool open_module_file(const char* path, Handle& h) { return open_file(path, h); }

bool seek_file(Handle h, std::uint32_t offset) {
    LONG high = 0;  // with the high part given, the whole 32-bit offset counts
    const DWORD low = SetFilePointer(handle_of(h), static_cast<LONG>(offset), &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return failed();
    return true;
}

// The offset of the file's end, through the one positioning call the program
// imports; every read positions the file first.
bool file_size(Handle h, std::uint64_t& size) {
    LONG high = 0;
    const DWORD low = SetFilePointer(handle_of(h), 0, &high, FILE_END);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return failed();
    size = static_cast<std::uint64_t>(static_cast<DWORD>(high)) << 32 | low;
    return true;
}

void close_file(Handle h) { CloseHandle(handle_of(h)); }

std::size_t directory_length(const char* path) {
    std::size_t end = 0;
    for (std::size_t i = 0; path[i] != '\0'; ++i)
        if (path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':')) end = i + 1;
    return end;
}

bool is_absolute_path(const char* path) {
    const bool drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':';
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    return separator(path[0]) || (drive && separator(path[2]));
}

// Windows has no common place for programs' debug files.
const char* debug_directory() { return nullptr; }

}  // namespace platform
