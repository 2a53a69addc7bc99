// Process entry on POSIX: the C entry hands the program to Exe_Entry.
#include <csignal>

#include "dialogue/dialogue.h"
#include "platform/exe_entry.h"

int main() {
    // A reader that goes away must fail the write (code 101), not kill us.
    std::signal(SIGPIPE, SIG_IGN);
    Exe_Entry(program::main);
}
