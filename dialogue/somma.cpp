// somma: asks for two whole numbers and adds them by counting.
// The error report names the source line of the failing statement, so each
// statement stands on its own fixed line, as CMakeLists.txt lists them for
// the line table; a test checks the layout. Keep every line where it is.
#include "dialogue/dialogue.h"
#include "console/read.h"
#include "console/std_streams.h"
#include "console/write.h"
#include "runtime/error_stop.h"
#include "runtime/startup.h"
namespace program {
using namespace sys;
std::int32_t X = 0, Y = 0, Z = 0;
static std::uint32_t magnitude(std::int32_t v) { return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v); }
// One counting step, kept in a register; the empty asm hides the pattern so
// that the loop is never folded into a single addition.
static inline std::uint32_t count_one(std::uint32_t z, std::uint32_t step) { z += step; asm volatile("" : "+r"(z)); return z; }
static constexpr ShortString first_prompt("Inserisci il primo numero intero positivo: "), second_prompt("Inserisci il secondo numero intero positivo: "), plus(" + "), equals(" = ");
std::int32_t somma(std::int32_t X, std::int32_t Y) {
    std::uint32_t Z;  // 32-bit two's complement: wraps, never traps
    Z = static_cast<std::uint32_t>(X);
    // |Y| steps of one: upwards for a positive Y, downwards for a negative one.
    for (std::uint32_t I = magnitude(Y), step = Y < 0 ? ~0u : 1u; I != 0; --I)
        Z = count_one(Z, step);

    // Z now holds X + Y modulo 2 to the 32nd.
    return static_cast<std::int32_t>(Z);

}

// The dialogue: every console operation is followed at once by IOCheck, which
// ends the program at the first failure. One statement per line; nothing but
// comments and blank lines between them.
[[noreturn]] void main() { InitializeUnits();
    // An empty line first, then the two prompts, each with its answer.
    { TextRec& f = get_output(); writeln_end(f); IOCheck(); }
    { TextRec& f = get_output(); write_text_shortstr(0, f, first_prompt); IOCheck(); write_end(f); IOCheck(); }
    { TextRec& f = get_input(); read_text_sint(f, X); IOCheck(); readln_end(f); IOCheck(); }
    { TextRec& f = get_output(); write_text_shortstr(0, f, second_prompt); IOCheck(); write_end(f); IOCheck(); }
    { TextRec& f = get_input(); read_text_sint(f, Y); IOCheck(); readln_end(f); IOCheck(); }
    // The counted sum.
    Z = somma(X, Y);
    // The equation, without a line end, then the wait for one more line.
    { TextRec& f = get_output(); write_text_sint(0, f, X); IOCheck(); write_text_shortstr(0, f, plus); IOCheck(); write_text_sint(0, f, Y); IOCheck(); write_text_shortstr(0, f, equals); IOCheck(); write_text_sint(0, f, Z); IOCheck(); write_end(f); IOCheck(); }
    { TextRec& f = get_input(); readln_end(f); IOCheck(); }

    Do_Exit();
}

}  // namespace program
