// The process entry of the program: the C entry readies the process and
// hands the dialogue to Exe_Entry, which calls it with no caller frame.
#include "dialogue/dialogue.h"
#include "platform/exe_entry.h"
#include "platform/platform.h"

int main() {
    platform::prepare_process();
    Exe_Entry(program::main);
}
