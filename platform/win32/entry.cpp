// Process entry on Windows: the C entry hands the program to Exe_Entry.
#include "dialogue/dialogue.h"
#include "platform/exe_entry.h"

int main() { Exe_Entry(program::main); }
