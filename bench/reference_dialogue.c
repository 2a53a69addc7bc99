/* The reference for a whole dialogue as a process: a minimal static C
   program that writes the same bytes as a dialogue on empty input, one write
   per statement, and ends. */
#include <unistd.h>

static void put(const char* s, unsigned long n) {
    if (write(1, s, n) < 0) _exit(1);
}

int main(void) {
    put("\r\n", 2);
    put("Inserisci il primo numero intero positivo: ", 43);
    put("Inserisci il secondo numero intero positivo: ", 45);
    put("0 + 0 = 0", 9);
    return 0;
}
