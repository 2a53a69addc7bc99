// Where a C library starts the program (the sanitizers' builds, whose
// runtimes need one): its main hands over to the program's own entry.
extern "C" [[noreturn]] void somma_start();

int main() { somma_start(); }
