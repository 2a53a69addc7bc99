# x86-64: the frame register (rbp) points at the pair {caller's frame, return
# address}, the default. Blank skipping with AVX2 or SSE2, chosen at run time.
set(SOMMA_SKIP_BLANKS console/skip_blanks_x86_64.cpp)
set(SOMMA_DEBIAN_ARCHITECTURE amd64)
