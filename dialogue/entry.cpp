// The process entry of the program: somma_start readies the process and hands
// the dialogue to Exe_Entry, which calls it with no caller frame. The image's
// own entry calls it: _start of platform/machine/MACHINE/start_linux.S on
// Linux, the image's entry point itself on Windows; a build with a C library
// (the sanitizers') calls it from the C library's main.
#include "dialogue/dialogue.h"
#include "platform/exe_entry.h"
#include "platform/platform.h"

extern "C" [[noreturn]] void somma_start() {
    platform::prepare_process();
    Exe_Entry(program::main);
}
